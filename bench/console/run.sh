#!/usr/bin/env bash
# Builds the console's benchmark (Release) and runs it, then counts its write system calls per record.
# Extra arguments go to the benchmark, e.g. --benchmark_filter=Console.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="${LUNVAR_BENCH_BUILD:-$root/build-bench}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUNVAR_BENCH=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target ClassifiedConsole_bench
bin="$dir/bench/ClassifiedConsole_bench"
"$bin" "$@"
bash "$root/bench/console/syscalls.sh" "$bin"
