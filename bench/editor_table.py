#!/usr/bin/env python3
"""Side-by-side figures of plok and the other terminal editors installed here, measured in the
same run and the same pseudo-terminal set-up, printed as one Markdown table.

  editor_table.py --plok BINARY --work DIR [--runs N] [--keys N] [--rows R] [--cols C]

DIR receives the generated files (C source of 1, 20 and 200 MB; 20 MB of 1 MB lines). Each
editor runs with no user configuration (a private HOME). A figure is the median of the runs;
"—" means the editor is not installed or did not show the expected screen in time. A second
table times `plok --print` against the command-line highlighters installed (highlight, bat,
source-highlight) on the 1 and 20 MB C files, colours forced into a pipe. A third table gives
plok's find figures on the 20 MB C file: from a character typed into the find field to its new
count on screen, and a key typed into the text with the find toolbar open (a frequent and a rare
find text) against the same key with the toolbar closed.
"""
import argparse
import importlib.util
import os
import select
import shutil
import subprocess
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("open_large_file", os.path.join(HERE, "open_large_file.py"))
olf = importlib.util.module_from_spec(spec)
spec.loader.exec_module(olf)

END = b"\x1b[F"
PAGE_DOWN = b"\x1b[6~"
CTRL_F = b"\x06"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Editor:
    """How to start an editor, and the keys that put it into typing at a line's start and end."""

    def __init__(self, name, argv, type_at_start, type_at_end):
        self.name, self.argv, self.type_at_start, self.type_at_end = name, argv, type_at_start, type_at_end


def editors(plok):
    candidates = [
        Editor("plok", [plok, "--headless"], b"", END),
        Editor("vim -u NONE", ["vim", "-u", "NONE", "-n"], b"i", b"A"),
        Editor("kakoune", ["kak", "-n"], b"i", b"gla"),
        Editor("micro", ["micro"], b"", END),
        Editor("nano", ["nano", "--ignorercfiles"], b"", END),
    ]
    return [e for e in candidates if shutil.which(e.argv[0])]


def printers(plok):
    """Command lines that write a file highlighted with terminal colours into a pipe."""
    candidates = [
        ("plok --print", lambda f: ["env", "CLICOLOR_FORCE=1", plok, "--headless", "--print", f]),
        ("highlight", lambda f: ["/usr/bin/highlight", "-O", "xterm256", f]),
        ("bat", lambda f: ["/usr/bin/batcat", "--color=always", "--style=plain", "--paging=never", f]),
        ("source-highlight", lambda f: ["/usr/bin/source-highlight", "-f", "esc", "-i", f, "-o", "STDOUT"]),
    ]
    return [(name, argv) for name, argv in candidates if shutil.which(argv("x")[0]) and
            (name != "plok --print" or os.path.exists(plok))]


def print_seconds(argv, runs):
    times = []
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env={k: v for k, v in os.environ.items() if k != "NO_COLOR"}, check=False)
        times.append(time.monotonic() - start)
    return median(times)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def first_screen(editor, path, args):
    runs = [olf.time_first_screen(editor.argv + [path], args.rows, args.cols, settle=2.0, timeout=120.0,
                                  needle_chars=60) for _ in range(args.runs)]
    seconds = median([r[0] for r in runs])
    peaks = [r[2] for r in runs if r[0] is not None and r[2] is not None]
    return seconds, (max(peaks) if peaks else None)


def keystroke(editor, path, setup, args):
    times = olf.time_keystrokes(editor.argv + [path], args.rows, args.cols, 60, setup, args.keys)
    return median(times)


def page_down_burst(editor, path, args, count=50):
    """Seconds from writing `count` PageDown keys at once to the last byte of screen output."""
    needle = olf.squeeze(olf.first_line_of(path)[:60])
    pid, master = olf.spawn(editor.argv + [path], args.rows, args.cols)
    try:
        if olf.read_until(master, lambda r: needle in olf.squeeze(r), 120.0) is None:
            return None
        olf.drain(master, 1.0)
        start = time.monotonic()
        os.write(master, PAGE_DOWN * count)
        last = None
        while True:
            ready, _, _ = select.select([master], [], [], 0.5)
            if not ready:
                break
            try:
                if not os.read(master, 1 << 16):
                    break
            except OSError:
                break
            last = time.monotonic()
        return None if last is None else last - start
    finally:
        olf.stop(pid, master)


def cpu_seconds_of_tree(root):
    """Processor time (user + system) of a process and all its descendants, from /proc."""
    parents, cpu = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        cpu[int(entry)] = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    total, todo = 0.0, [root]
    while todo:
        pid = todo.pop()
        total += cpu.get(pid, 0.0)
        todo.extend(child for child, parent in parents.items() if parent == pid)
    return total


def cpu_until_idle(editor, path, args, quiet=3.0, timeout=600.0):
    """Processor seconds an editor spends after its first screen until it goes idle (less than
    a twentieth of a second of processor time in `quiet` seconds), reading its output throughout."""
    needle = olf.squeeze(olf.first_line_of(path)[:60])
    pid, master = olf.spawn(editor.argv + [path], args.rows, args.cols)
    try:
        if olf.read_until(master, lambda r: needle in olf.squeeze(r), 120.0) is None:
            return None
        at_screen = last = cpu_seconds_of_tree(pid)
        start = last_change = time.monotonic()
        while time.monotonic() - start < timeout:
            _read_for(master, 0.5)
            now = cpu_seconds_of_tree(pid)
            if now - last >= 0.05:
                last, last_change = now, time.monotonic()
            elif time.monotonic() - last_change >= quiet:
                return last - at_screen
        return None
    finally:
        olf.stop(pid, master)


def _read_for(master, seconds):
    """Reads and drops output for `seconds`, so the program never blocks on a full terminal."""
    until = time.monotonic() + seconds
    while (left := until - time.monotonic()) > 0:
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            try:
                os.read(master, 1 << 16)
            except OSError:
                return


def last_output_after(master, quiet):
    """Seconds until the last output before `quiet` seconds of silence (None if none came)."""
    start, last = time.monotonic(), None
    while True:
        ready, _, _ = select.select([master], [], [], quiet)
        if not ready:
            return None if last is None else last - start
        try:
            if not os.read(master, 1 << 16):
                return None
        except OSError:
            return None
        last = time.monotonic()


def find_field_keystroke(plok, path, find_text, args):
    """Seconds from the last character of `find_text` typed into the find field to the last
    change on screen (the field, the moved cursor and the new count in the status row)."""
    needle = olf.squeeze(olf.first_line_of(path)[:60])
    times = []
    for _ in range(args.runs):
        pid, master = olf.spawn([plok, "--headless", path], args.rows, args.cols)
        try:
            if olf.read_until(master, lambda r: needle in olf.squeeze(r), 120.0) is None:
                return None
            olf.drain(master, 1.0)
            os.write(master, CTRL_F + find_text[:-1].encode())
            olf.drain(master, 2.0)
            os.write(master, find_text[-1].encode())
            times.append(last_output_after(master, 2.0))
        finally:
            olf.stop(pid, master)
    return median(times)


def keystroke_with_find_open(plok, path, find_text, args):
    """A key typed into the text (at the third row, reached by a mouse click) with the find
    toolbar open on `find_text`. The click lands past the line numbers: a click on them would
    leave the focus, and the keys, in the find field."""
    click = b"\x1b[<0;20;3M\x1b[<0;20;3m"
    editor = Editor("plok", [plok, "--headless"], CTRL_F + find_text.encode() + click, END)
    return keystroke(editor, path, editor.type_at_start, args)


def ms(seconds):
    return "—" if seconds is None else f"{seconds * 1000:.1f} ms"


def mib(kib):
    return "—" if kib is None else f"{kib / 1024:.0f} MiB"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plok", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keys", type=int, default=15)
    parser.add_argument("--rows", type=int, default=40)
    parser.add_argument("--cols", type=int, default=120)
    args = parser.parse_args()

    files = {}
    for megabytes in (1, 20, 200):
        files[f"{megabytes} MB C"] = path = os.path.join(args.work, f"c{megabytes}.c")
        if not os.path.exists(path):
            olf.generate(path, megabytes)
    files["20 MB of 1 MB lines"] = long_lines = os.path.join(args.work, "long_lines.txt")
    if not os.path.exists(long_lines):
        olf.generate_long(long_lines, 20, 1024)

    peers = editors(args.plok)
    rows = {}  # figure -> {editor: text}
    for editor in peers:
        for label, path in files.items():
            seconds, peak = first_screen(editor, path, args)
            size_mib = os.path.getsize(path) / 2**20
            rows.setdefault(f"first screen, {label}", {})[editor.name] = ms(seconds)
            rows.setdefault(f"peak memory, {label} ({size_mib:.0f} MiB)", {})[editor.name] = mib(peak)
        rows.setdefault("key to screen, top of the 20 MB C file", {})[editor.name] = \
            ms(keystroke(editor, files["20 MB C"], editor.type_at_start, args))
        rows.setdefault("key to screen, end of a 1 MB line", {})[editor.name] = \
            ms(keystroke(editor, long_lines, editor.type_at_end, args))
        rows.setdefault("50 x PageDown in one burst, 20 MB C", {})[editor.name] = \
            ms(page_down_burst(editor, files["20 MB C"], args))
        idle = cpu_until_idle(editor, files["200 MB C"], args)
        rows.setdefault("processor time after the first screen until idle, 200 MB C", {})[editor.name] = \
            "—" if idle is None else f"{idle:.1f} s"
        print(f"editor_table: measured {editor.name}", file=sys.stderr, flush=True)

    printed = {}  # file -> {printer: text}
    for name, argv in printers(args.plok):
        for label in ("1 MB C", "20 MB C"):
            printed.setdefault(label, {})[name] = f"{print_seconds(argv(files[label]), args.runs):.2f} s"
        print(f"editor_table: measured {name}", file=sys.stderr, flush=True)

    found = {}  # figure -> text
    if os.path.exists(args.plok):
        twenty = files["20 MB C"]
        with open(twenty, "rb") as f:
            lowered = f.read().lower()
        for find_text in ("i", "include"):  # the most frequent letter; a word found three times
            matches = f"{find_text!r}, {lowered.count(find_text.encode()):,} matches"
            found[f"last character typed into the find field to the last change on screen ({matches})"] = \
                ms(find_field_keystroke(args.plok, twenty, find_text, args))
            found[f"key to screen, top of the text, find toolbar open ({matches})"] = \
                ms(keystroke_with_find_open(args.plok, twenty, find_text, args))
        del lowered
        print("editor_table: measured plok's find", file=sys.stderr, flush=True)

    names = [e.name for e in peers]
    print(f"terminal {args.rows}x{args.cols}; first screen: median of {args.runs} runs; "
          f"keys: median of {args.keys}")
    print("| figure | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for figure, cells in rows.items():
        print(f"| {figure} | " + " | ".join(cells.get(n, "—") for n in names) + " |")
    if printed:
        names = [name for name, _ in printers(args.plok)]
        print(f"\nhighlighted into a pipe with terminal colours: median of {args.runs} runs")
        print("| file | " + " | ".join(names) + " |")
        print("|---|" + "---|" * len(names))
        for label, cells in printed.items():
            print(f"| {label} | " + " | ".join(cells.get(n, "—") for n in names) + " |")
    if found:
        print(f"\nplok's find on the 20 MB C file: median of {args.runs} runs (field) and {args.keys} keys (text)")
        print("| figure | plok |")
        print("|---|---|")
        for figure, cell in found.items():
            print(f"| {figure} | {cell} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
