#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-fuzz and runs each for the
# given number of seconds, starting from its seed corpus in tests/fuzz/corpus (and, for the
# language definitions, a few of the system's definition files). New inputs go to
# a scratch corpus so the committed seeds stay small; a finding stops with the input saved in
# build-fuzz/findings. Usage: scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}; shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(input_decoder style_markup lang_definition paint_file word_pattern)
build=$root/build-fuzz
source "$root/scripts/compiler_cache.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DPLOK_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  scratch=$build/corpus/$target
  mkdir -p "$scratch"
  # Real definitions seed the loader's target; they come from the system, not from this tree.
  if [ "$target" = lang_definition ]; then
    for name in ini diff json; do
      cp -n "/usr/share/gtksourceview-5/language-specs/$name.lang" "$scratch/" 2>/dev/null || true
    done
  fi
  log=$build/findings/$target.log
  if ! nice -n 19 "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=0 \
      -artifact_prefix="$build/findings/$target-" "$scratch" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$target: finding saved in $build/findings" >&2
    exit 1
  fi
  echo "fuzz_$target: $(grep '^Done' "$log")"
done
