#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize). Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
args=()
if [ "${1:-}" = "--sanitize" ]; then
    dir="$root/build-sanitize"
    args+=(-DLUNVAR_SANITIZE=ON -DLUNVAR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    shift
fi
cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
