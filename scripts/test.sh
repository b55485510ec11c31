#!/usr/bin/env bash
# Checks the include layering of src/, then builds and runs every test twice: in a normal build
# and with AddressSanitizer + UBSan, followed by a short soak of the sanitizer build; the test
# programs that run more than one thread run a third time under ThreadSanitizer, and each fuzz
# target runs briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
python3 "$root/scripts/check_layers.py"
jobs=$(nproc)
source "$root/scripts/compiler_cache.sh"

# How long each step took, so that the run's time can be kept well under CI's limit.
began=$SECONDS
step_done() { echo "== $1: $((SECONDS - began)) s"; began=$SECONDS; }

run_suite() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Line tables are all the debug information a failure report needs, and they build much faster.
optimised_lines=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# The benchmarks are built here too (not run), so they keep compiling as the code changes.
run_suite "$root/build-test" "${optimised_lines[@]}" -DPLOK_BUILD_BENCH=ON
step_done "normal build and tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPLOK_SANITIZE=ON \
  -DPLOK_BUILD_BENCH=OFF
step_done "sanitizer build and tests"

# A short soak of the sanitizer build in a pseudo-terminal: random input, then undo all and save.
# Frame times are measured by the long runs; here a frame only has to come at all.
python3 "$root/tests/soak/soak.py" --binary "$root/build-asan/plok" --events 1000 --session-events 400 \
  --seed 20261215 --slow-frame 30
step_done "soak"

# Permission tests skip as the superuser: run their programs once more as an ordinary user.
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && "${as_user[@]}" test -x "$root/build-test/tests/unit_handlers"; then
  for program in unit_util_files unit_util_startup unit_handlers; do
    "${as_user[@]}" "$root/build-test/tests/$program" --gtest_brief=1
  done
fi

# Test programs whose code runs on more than one thread: those whose folder holds a THREADS file,
# as the configure step lists them.
cmake -S "$root" -B "$root/build-tsan" -G Ninja "${optimised_lines[@]}" -DPLOK_SANITIZE_THREADS=ON \
  -DPLOK_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
mapfile -t threaded < "$root/build-tsan/tests/threaded_programs.txt"
[ "${#threaded[@]}" -gt 0 ] || { echo "no threaded test programs listed" >&2; exit 1; }
cmake --build "$root/build-tsan" --target "${threaded[@]}"
for program in "${threaded[@]}"; do
  TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/$program" --gtest_brief=1
done
step_done "thread sanitizer"

# A short run of each fuzz target over its seed corpus, in a clang build of their libraries only.
"$root/scripts/fuzz.sh" 10
step_done "fuzz"
