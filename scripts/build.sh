#!/usr/bin/env bash
# Configures and builds into build/, or build-sanitize/ with --sanitize (AddressSanitizer and UBSan), or
# build-clang/ with --clang (clang instead of GCC, without the benchmarks). Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
args=()
case "${1:-}" in
    --sanitize)
        dir="$root/build-sanitize"
        args+=(-DLUNVAR_SANITIZE=ON -DLUNVAR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
        shift
        ;;
    --clang)
        dir="$root/build-clang"
        args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUNVAR_BENCH=OFF)
        shift
        ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
