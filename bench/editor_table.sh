#!/usr/bin/env bash
# plok next to vim -u NONE, kakoune, micro and nano (those installed) on the same generated files
# in the same pseudo-terminal set-up: first screen and peak memory on 1, 20 and 200 MB of C and
# on 20 MB of 1 MB lines, key to screen at the top of the 20 MB file and at the end of a 1 MB
# line, and a burst of 50 PageDown keys. Prints a Markdown table; never fails a build.
#
# Usage: bench/editor_table.sh [PLOK_BINARY]
#   Without a binary it builds a release plok in build-bench/.
#   BENCH_RUNS (3) and BENCH_KEYS (15) adjust the repetitions.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
megabytes=1
note() { echo "editor_table: $*"; }

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
use_or_build_plok "${1:-}"
ensure_bench_tools vim kak micro nano
generate_c_file  # sets up the private work directory and home; the table makes its own files
python3 "$root/bench/editor_table.py" --plok "$plok" --work "$work" \
  --runs "${BENCH_RUNS:-3}" --keys "${BENCH_KEYS:-15}" || note "the table could not be completed"
exit 0
