#!/usr/bin/env bash
# The remote log listener's benchmark: requests per second and latency of a 100-record range request
# against an archive of 100 000 records, measured with wrk on loopback, and the time of the first range
# request on a cold archive (its index loaded on that request). Runs the listener unpaced and at 60 frames
# per second, and the handshake latency while 1000 idle connections are open (idle_handshake.py).
# Usage: bench/remote/run.sh [seconds per run, default 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="${LUNVAR_BENCH_BUILD:-$root/build-bench}"
seconds="${1:-5}"
command -v wrk >/dev/null || { echo "wrk is missing: bash scripts/install-deps.sh" >&2; exit 1; }
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUNVAR_BENCH=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target RemoteBenchServer >/dev/null

key="bench-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"
records=100000
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
out=$(mktemp)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
    rm -f "$out"
}
trap cleanup EXIT

start_server() {
    "$dir/bench/remote/RemoteBenchServer" "$port" "$key" --records "$records" "$@" >"$out" 2>&1 &
    server=$!
    for _ in $(seq 600); do
        grep -q '^ready ' "$out" && return 0
        kill -0 "$server" 2>/dev/null || { cat "$out" >&2; exit 1; }
        sleep 0.1
    done
    echo "the bench server did not get ready" >&2
    exit 1
}

stop_server() {
    kill "$server" && wait "$server" 2>/dev/null || true
    server=""
}

range_body() {
    printf '{"IsGetLog":true,"LogFileId":%s,"GetLogStartIndex":%s,"GetLogLength":100}' "$1" "$2"
}

timed_request() {
    curl -s -o /dev/null -w '%{time_total}' -X POST -H "Authorization: Bearer $key" \
        -H 'Content-Type: application/json' --data "$(range_body "$1" "$2")" "http://127.0.0.1:$port/"
}

for mode in unpaced 60fps; do
    if [ "$mode" = unpaced ]; then start_server; else start_server --fps 60; fi
    archive=$(sed -n 's/^archive //p' "$out")
    echo "== listener frames: $mode ($(sed -n 's/^filled //p' "$out"))"
    cold=$(timed_request "$archive" 50000)
    warm=$(timed_request "$archive" 50000)
    awk -v c="$cold" -v w="$warm" 'BEGIN { printf "first range request, cold archive (index load): %.1f ms; the same request warm: %.1f ms\n", c * 1000, w * 1000 }'
    LUNVAR_REMOTE_KEY="$key" LUNVAR_BENCH_ARCHIVE="$archive" LUNVAR_BENCH_RECORDS="$records" \
        wrk -t2 -c8 -d"${seconds}s" -s "$root/bench/remote/range.lua" "http://127.0.0.1:$port/" |
        grep -E '^(requests/s|latency ms|non-200)'
    python3 "$root/bench/remote/idle_handshake.py" "$port" 1000 20 20
    stop_server
done
