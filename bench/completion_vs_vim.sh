#!/usr/bin/env bash
# Word completion on the generated 20 MB C file: plok's keystroke-to-frame with the completion
# mode on and off (bench_completion_keystroke) against one Ctrl+N of `vim -u NONE` limited to the
# current buffer, for the same one-letter prefix "c" and for a rare prefix "BUF". vim runs in Ex
# mode and times the Ctrl+N itself with reltime(), so its figure holds no drawing. Reports figures
# only; it never fails a build.
#
# Usage: bench/completion_vs_vim.sh [BUILD_DIR]   (default: build/)
#   BENCH_RUNS (3) sets the number of vim runs per prefix.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${BENCH_RUNS:-3}
bench="$build/bench/bench_completion_keystroke"

work=$(mktemp -d "${TMPDIR:-/tmp}/plok-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work"

if [ -x "$bench" ]; then
  "$bench" --benchmark_filter='Keystroke|FirstReading' 2>/dev/null | tee "$work/plok.txt" | grep '^BM_'
else
  echo "no $bench; build with -DPLOK_BUILD_BENCH=ON"
fi

command -v vim >/dev/null || { echo "vim not installed: no comparison"; exit 0; }

# The same text as bench/generated_c_source.h.
python3 - "$work/large.c" "$root/bench/generated_c_source.h" <<'PY'
import re, sys
header = open(sys.argv[2]).read()
block = "".join(re.findall(r'^\s*"(.*)"\s*;?$', header.split("BLOCK =", 1)[1].split(";\n", 1)[0], re.M))
block = block.encode().decode("unicode_escape")
size, parts, n, total = 20 << 20, [], 0, 0
while total < size:
    piece = block.replace("NN", str(n), 1)
    parts.append(piece)
    total += len(piece.encode())
    n += 1
open(sys.argv[1], "w").write("".join(parts))
PY

vim_ctrl_n() {  # prefix; prints seconds and the completed word
  vim -u NONE -N -i NONE -es -c 'set complete=.' -c 'let t = reltime()' \
      -c "exe \"normal! ggO$1\\<C-n>\\<Esc>\"" -c 'let e = reltimefloat(reltime(t))' \
      -c "call writefile([printf('%.4f', e) . ' ' . getline(1)], '$work/vim.txt')" -c 'q!' "$work/large.c"
  cat "$work/vim.txt"
}

for prefix in c BUF; do
  for ((i = 1; i <= runs; i++)); do echo "vim -u NONE Ctrl+N prefix '$prefix' run $i: $(vim_ctrl_n "$prefix") s"; done
done | tee "$work/vim_runs.txt"

python3 - "$work/plok.txt" "$work/vim_runs.txt" <<'PY'
import re, statistics, sys
plok, vim = open(sys.argv[1]).read(), open(sys.argv[2]).read()
def cpu_ms(name):
    m = re.search(rf"^{name}\S*\s+([0-9.]+) ms\s+([0-9.]+) ms", plok, re.M)
    return float(m.group(2)) if m else None
on, first = cpu_ms("BM_KeystrokeCompletionOn"), cpu_ms("BM_WordIndexFirstReading")
for prefix in ("c", "BUF"):
    times = [float(t) for t in re.findall(rf"prefix '{prefix}' run \d+: ([0-9.]+)", vim)]
    if not times or on is None:
        continue
    v = statistics.median(times) * 1000
    line = f"prefix '{prefix}': vim Ctrl+N median {v:.1f} ms"
    if prefix == "c":
        line += f"; plok keystroke with completion on {on:.2f} ms (vim/plok = {v / on:.0f}x)"
    if first is not None:
        line += f"; plok first Ctrl+Space about {first + on:.0f} ms (vim/plok = {v / (first + on):.1f}x)"
    print(line)
PY
exit 0
