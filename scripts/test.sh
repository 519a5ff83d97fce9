#!/usr/bin/env bash
# Builds and runs every test; --sanitize runs them built with AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
if [ "${1:-}" = "--sanitize" ]; then
    dir="$root/build-sanitize"
fi
bash "$root/scripts/build.sh" "$@"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --parallel "$(nproc)" --output-on-failure --timeout 300
