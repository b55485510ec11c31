#!/usr/bin/env bash
# A generated C file of 200 MB and one of 20 MB, each committed to a fresh git repository, opened
# in plok (with and without its blame column) and in `vim -u NONE` in the same pseudo-terminal
# set-up: the idle CPU over 30 s after the first refresh cycles, the peak memory, and the worst
# keystroke-to-screen time while typing for 10 s.
# Reports figures only; it never fails a build.
#
# Usage: bench/git_idle_typing.sh [PLOK_BINARY]
#   BENCH_SIZES ("200 20"), BENCH_WARMUP (10 s), BENCH_IDLE (30 s), BENCH_TYPING (10 s).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes=${BENCH_SIZES:-200 20}
warmup=${BENCH_WARMUP:-10}
idle=${BENCH_IDLE:-30}
typing=${BENCH_TYPING:-10}
helper="$root/bench/git_idle_typing.py"

note() { echo "git_idle_typing: $*"; }

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
use_or_build_plok "${1:-}"
ensure_bench_tools vim

for megabytes in $sizes; do
  generate_c_file
  (cd "$work" && git init -q && git add large.c &&
     git -c user.name=bench -c user.email=bench@example.org commit -q -m "large file") ||
    { note "could not make the repository"; continue; }
  echo "file: $file, $bytes bytes in a git repository; warm-up ${warmup} s, idle ${idle} s, typing ${typing} s"
  for program in plok plok-blame vim; do
    setup_keys=""
    case $program in
      plok) cmd=("$plok" --headless); start_keys="" ;;
      plok-blame) cmd=("$plok" --headless); start_keys=""; setup_keys=$'\x02' ;;
      vim) command -v vim >/dev/null || { echo "vim not installed: no comparison"; continue; }
           cmd=(vim -u NONE -n); start_keys="i" ;;
    esac
    # A fresh copy of the committed state for each program.
    (cd "$work" && git checkout -q -- large.c)
    out=$(python3 "$helper" --warmup "$warmup" --idle "$idle" --typing "$typing" \
            --start-keys "$start_keys" --setup-keys "$setup_keys" -- "${cmd[@]}" "$file") ||
      out="failed"
    echo "$program: $out"
  done
  rm -rf "$work"
  trap - EXIT
done
exit 0
