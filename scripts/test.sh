#!/usr/bin/env bash
# Checks the include layering of src/, then builds and runs every test twice: in a normal build
# and with AddressSanitizer + UBSan; the test programs that run more than one thread run a third
# time under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
python3 "$root/scripts/check_layers.py"
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOK_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPLOK_SANITIZE=ON -DPLOK_BUILD_BENCH=OFF

# Test programs whose code runs on more than one thread.
threaded=(unit_dialogs unit_tui_app unit_tui_term unit_syntax)
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOK_SANITIZE_THREADS=ON \
  -DPLOK_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" --target "${threaded[@]}"
for program in "${threaded[@]}"; do
  TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/$program" --gtest_brief=1
done
