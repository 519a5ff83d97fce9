#!/usr/bin/env bash
# Builds and runs every test: scripts/test.sh [--sanitize | --clang] [ctest arguments...]
# --sanitize runs them built with AddressSanitizer and UBSan, --clang built with clang; the arguments
# after it go to ctest (for example -R StringUtility to run only the tests whose name matches).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
build=()
case "${1:-}" in
    --sanitize)
        dir="$root/build-sanitize"
        build=(--sanitize)
        shift
        ;;
    --clang)
        dir="$root/build-clang"
        build=(--clang)
        shift
        ;;
esac
bash "$root/scripts/build.sh" "${build[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --parallel "$(nproc)" --output-on-failure --timeout 300 "$@"
