#!/usr/bin/env bash
# Opens a generated C file of 200 MB in plok and in `vim -u NONE` in the same pseudo-terminal
# set-up and prints, for each, the time until the first screen shows the file's first line,
# plus plok's peak memory. Reports figures only; it never fails a build.
#
# Usage: bench/open_large_file.sh [PLOK_BINARY]
#   Without a binary it builds a release plok in build-bench/.
#   BENCH_MEGABYTES (200), BENCH_RUNS (3), BENCH_ROWS (40), BENCH_COLS (120) adjust the set-up.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
megabytes=${BENCH_MEGABYTES:-200}
runs=${BENCH_RUNS:-3}
rows=${BENCH_ROWS:-40}
cols=${BENCH_COLS:-120}
helper="$root/bench/open_large_file.py"

note() { echo "open_large_file: $*"; }

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
use_or_build_plok "${1:-}"
ensure_bench_tools vim
# Both programs see the same terminal and a private home, so no user configuration applies.
generate_c_file


measure() {  # name, then the command line; prints one line per run
  local name=$1; shift
  for ((i = 1; i <= runs; i++)); do
    rm -f "$work"/.*.swp
    local out
    out=$(python3 "$helper" time --rows "$rows" --cols "$cols" --settle 2 -- "$@" "$file") || out="failed"
    echo "$name run $i: $out"
  done
}

echo "file: $file, $bytes bytes; terminal ${rows}x${cols}; $runs runs each"
plok_lines=$(measure plok "$plok" --headless)
echo "$plok_lines"
vim_lines=""
if command -v vim >/dev/null; then
  vim_lines=$(measure "vim -u NONE" vim -u NONE)
  echo "$vim_lines"
else
  echo "vim not installed: no comparison"
fi

summary() {  # plok's lines, vim's lines: medians, peak memory and the two targets
  python3 - "$1" "$2" "$bytes" <<'PY'
import re, statistics, sys
plok_text, vim_text, size = sys.argv[1], sys.argv[2], int(sys.argv[3])

def median_time(text):
    times = [float(t) for t in re.findall(r"first_screen_s=([0-9.]+)", text)]
    return statistics.median(times) if times else None

def peak_bytes(text):
    rss = [int(k) for k in re.findall(r"peak_rss_settled_kib=([0-9]+)", text)]
    return max(rss) * 1024 if rss else None

for name, text in (("plok", plok_text), ("vim -u NONE", vim_text)):
    if not text:
        continue
    seconds, peak = median_time(text), peak_bytes(text)
    line = f"{name}: first screen median " + (f"{seconds:.3f} s" if seconds is not None else "not seen")
    if peak is not None:
        line += f", peak RSS {peak / 2**20:.1f} MiB = {peak / size:.2f} x file size"
    print(line)
plok_time, vim_time, plok_peak = median_time(plok_text), median_time(vim_text), peak_bytes(plok_text)
if plok_time is not None and vim_time is not None:
    print(f"target first screen <= vim's: {'met' if plok_time <= vim_time else 'NOT met'}")
if plok_peak is not None:
    print(f"target peak memory < 2 x file size: {'met' if plok_peak < 2 * size else 'NOT met'}")
PY
}
echo "---"
summary "$plok_lines" "$vim_lines"
exit 0
