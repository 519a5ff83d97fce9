#!/usr/bin/env bash
# Builds the client and runs it; arguments go to the client (see --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" >/dev/null
exec "$root/build/apps/lunvar" "$@"
