#!/usr/bin/env bash
# Builds the client (only what it needs, with the build's progress on stderr) and runs it; arguments go
# to the client (see --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
echo "run.sh: building the client in build/ ..." >&2
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target lunvar >&2
exec "$root/build/apps/lunvar" "$@"
