# Shared set-up of the whole-program benchmarks; sourced after `root`, `megabytes` and `note` exist.

# Sets `plok` to the binary given as $1, or builds a release plok in build-bench/.
use_or_build_plok() {
  plok=${1:-}
  [ -n "$plok" ] && return 0
  plok="$root/build-bench/plok"
  if ! { cmake -S "$root" -B "$root/build-bench" -G Ninja -DPLOK_VERSION=1.0.3 -DCMAKE_BUILD_TYPE=Release \
           -DPLOK_BUILD_TESTS=OFF -DPLOK_BUILD_BENCH=OFF >/dev/null &&
         cmake --build "$root/build-bench" --target plok >/dev/null; }; then
    note "could not build plok; nothing measured"
    exit 0
  fi
}

# Installs the comparison tools unless every named command is already there.
ensure_bench_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { PLOK_WITH_BENCH_TOOLS=1 "$root/scripts/setup.sh" >/dev/null 2>&1 || true; return; }
  done
}

# Makes a private work directory (removed on exit) with a generated C file of `megabytes` in it:
# sets `work`, `file` and `bytes`, and gives the programs a private home and a UTF-8 terminal.
generate_c_file() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/plok-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  file="$work/large.c"
  python3 "$root/bench/open_large_file.py" generate "$file" "$megabytes" || { note "could not generate the file"; exit 0; }
  bytes=$(stat -c %s "$file")
  export HOME="$work" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8
}
