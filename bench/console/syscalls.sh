#!/usr/bin/env bash
# Write system calls per console record: files N records under strace for two values of N and divides
# the difference in write, writev and pwrite64 calls by the difference in records, so that start-up and
# shut-down cancel out. Usage: syscalls.sh <path to ClassifiedConsole_bench>
set -euo pipefail
bin="${1:?usage: syscalls.sh <path to ClassifiedConsole_bench>}"
if ! command -v strace >/dev/null; then
    echo "strace is missing: bash scripts/install-deps.sh installs it" >&2
    exit 1
fi
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# Write calls of one run filing $1 records (extra flags after it).
writes() {
    strace -f -c -o "$tmp" -e trace=write,writev,pwrite64 "$bin" --records="$@" >/dev/null
    awk '$NF == "total" { print $4 }' "$tmp"
}

report() {
    local label=$1 low=$2 high=$3
    shift 3
    local a b
    a=$(writes "$low" "$@")
    b=$(writes "$high" "$@")
    awk -v label="$label" -v low="$low" -v high="$high" -v a="$a" -v b="$b" 'BEGIN {
        printf "%-28s %6d records: %6d writes, %6d records: %6d writes => %.3f writes/record\n",
            label, low, a, high, b, (b - a) / (high - low)
    }'
}

report "no stack (LogWriteLine 0)" 1000 11000
report "captured stack (defaults)" 500 5500 --stack
