#!/usr/bin/env bash
# Long lines in plok and in `vim -u NONE`, in the same pseudo-terminal set-up: the first screen
# of a 20 MB file whose lines are 1 MB long, the first screen of a single minified 1 MB line
# (.js), and the time from a key to the screen inside such a line (at its end, after End).
# Reports figures only; it never fails a build.
#
# Usage: bench/long_lines.sh [PLOK_BINARY]
#   Without a binary it builds a release plok in build-bench/.
#   BENCH_RUNS (3), BENCH_KEYS (15), BENCH_ROWS (40), BENCH_COLS (120) adjust the set-up.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-3}
keys=${BENCH_KEYS:-15}
rows=${BENCH_ROWS:-40}
cols=${BENCH_COLS:-120}
helper="$root/bench/open_large_file.py"
megabytes=0

note() { echo "long_lines: $*"; }

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
use_or_build_plok "${1:-}"
ensure_bench_tools vim

work=$(mktemp -d "${TMPDIR:-/tmp}/plok-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8
python3 "$helper" generate-long "$work/long_lines.txt" 20 1024 || { note "could not generate"; exit 0; }
python3 "$helper" generate-long "$work/minified.js" 1 1024 || { note "could not generate"; exit 0; }

first_screen() {  # file, then the command line: median seconds of the runs
  local file=$1; shift
  local times=()
  for ((i = 1; i <= runs; i++)); do
    rm -f "$work"/.*.swp
    out=$(python3 "$helper" time --rows "$rows" --cols "$cols" --needle-chars 60 -- "$@" "$file")
    times+=("$(sed -n 's/.*first_screen_s=\([0-9.]*\).*/\1/p' <<<"$out")")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR]=$1} END {if (NR && t[1] != "") printf "%.1f ms", 1000 * t[int((NR + 1) / 2)]; else print "not seen"}'
}

keystroke() {  # file, setup keys, then the command line
  local file=$1 setup=$2; shift 2
  rm -f "$work"/.*.swp
  python3 "$helper" keys --rows "$rows" --cols "$cols" --needle-chars 60 --setup "$setup" --count "$keys" \
    -- "$@" "$file" | sed -e 's/keystroke_median_ms=\([^ ]*\) keystroke_max_ms=\(.*\)/median \1 ms, max \2 ms/'
}

echo "terminal ${rows}x${cols}; first screen: median of $runs runs; keystrokes: $keys typed at the end of a 1 MB line"
printf '%-44s %-22s %-22s\n' "figure" "plok" "vim -u NONE"
have_vim=$(command -v vim >/dev/null && echo yes)
row() {  # label, plok figure, vim figure
  printf '%-44s %-22s %-22s\n' "$1" "$2" "${3:-not installed}"
}
row "first screen, 20 MB file with 1 MB lines" "$(first_screen "$work/long_lines.txt" "$plok" --headless)" \
    "$([ -n "$have_vim" ] && first_screen "$work/long_lines.txt" vim -u NONE)"
row "first screen, one 1 MB minified line (.js)" "$(first_screen "$work/minified.js" "$plok" --headless)" \
    "$([ -n "$have_vim" ] && first_screen "$work/minified.js" vim -u NONE)"
row "keystroke to screen inside a 1 MB line (.txt)" "$(keystroke "$work/long_lines.txt" '\x1b[F' "$plok" --headless)" \
    "$([ -n "$have_vim" ] && keystroke "$work/long_lines.txt" 'A' vim -u NONE)"
row "keystroke to screen inside a 1 MB line (.js)" "$(keystroke "$work/minified.js" '\x1b[F' "$plok" --headless)" \
    "$([ -n "$have_vim" ] && keystroke "$work/minified.js" 'A' vim -u NONE)"
exit 0
