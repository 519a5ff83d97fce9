#!/usr/bin/env bash
# Builds the client (only what it needs, with the build's progress on stderr) and runs it; arguments go
# to the client (see --help: --window, --capture DIR, --scene NAME, ...). Without arguments it plays the
# whole launch headless: 150 frames of 0.1 s.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
echo "run.sh: building the client in build/ ..." >&2
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target lunvar >&2
if [ "$#" -eq 0 ]; then
    set -- --frames 150 --dt 0.1 --headless
fi
exec "$root/build/apps/lunvar" "$@"
