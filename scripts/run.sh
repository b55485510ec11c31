#!/usr/bin/env bash
# Builds plok (release) and opens the given file in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DPLOK_BUILD_TESTS=OFF -DPLOK_BUILD_BENCH=OFF >&2
exec "$root/build/plok" "$@"
