#!/usr/bin/env bash
# Throughput of `plok --print` on a generated C file, with its colours forced into a pipe, side by
# side in the same run with other command-line highlighters writing 256-colour escapes: bat,
# pygmentize and source-highlight. Reports figures only; it never fails a build.
#
# Usage: bench/print_throughput.sh [PLOK_BINARY]
#   Without a binary it builds a release plok in build-bench/.
#   BENCH_MEGABYTES (20) and BENCH_RUNS (1) adjust the set-up.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
megabytes=${BENCH_MEGABYTES:-20}
runs=${BENCH_RUNS:-1}

note() { echo "print_throughput: $*"; }

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
use_or_build_plok "${1:-}"
ensure_bench_tools source-highlight batcat
generate_c_file
unset NO_COLOR

# Debian's packaged tools, not whatever else the search path may offer first.
first_of() { for p in "$@"; do [ -x "$p" ] && { echo "$p"; return; }; done; }
bat=$(first_of /usr/bin/batcat /usr/bin/bat)
pygmentize=$(first_of /usr/bin/pygmentize)
source_highlight=$(first_of /usr/bin/source-highlight)

measure() {  # name, then the command line; prints one line per run
  local name=$1; shift
  for ((i = 1; i <= runs; i++)); do
    local start end out_bytes
    start=$(date +%s.%N)
    out_bytes=$("$@" < /dev/null 2>/dev/null | wc -c)
    end=$(date +%s.%N)
    python3 - "$name" "$i" "$start" "$end" "$bytes" "$out_bytes" <<'PY'
import sys
name, run, start, end, size, out = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
seconds = end - start
print(f"{name} run {run}: {seconds:.2f} s, {size / seconds / 2**20:.2f} MiB/s, {out} bytes written")
PY
  done
}

echo "file: $file, $bytes bytes; $runs run(s) each; output piped"
measure "plok --print (CLICOLOR_FORCE=1)" env CLICOLOR_FORCE=1 "$plok" --headless --print "$file"
if [ -n "$bat" ]; then measure "bat --color=always --style=plain --paging=never" "$bat" --color=always --style=plain --paging=never "$file"
else note "bat not installed"; fi
if [ -n "$pygmentize" ]; then measure "pygmentize -f terminal256" "$pygmentize" -f terminal256 "$file"
else note "pygmentize not installed"; fi
if [ -n "$source_highlight" ]; then measure "source-highlight -f esc" "$source_highlight" -f esc -i "$file" -o STDOUT
else note "source-highlight not installed"; fi
exit 0
