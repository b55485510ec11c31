#!/usr/bin/env python3
"""Whole-program timing for opening a large file.

  open_large_file.py generate PATH MEGABYTES
      writes a deterministic, realistic C source file of about that size.
  open_large_file.py time --rows R --cols C [--settle S] [--needle-chars N] -- PROGRAM ARGS... FILE
      starts the program in a pseudo-terminal of R x C cells and reports, as one line of
      key=value pairs, the seconds from spawn until the file's first line (its first N
      characters) appears on the screen and the program's peak resident memory (VmHWM) at
      that moment and after S seconds more. The program is killed afterwards.
  open_large_file.py generate-long PATH MEGABYTES LINE_KIB
      writes minified JavaScript: lines of LINE_KIB kibibytes, about MEGABYTES in all.
  open_large_file.py keys --rows R --cols C --needle-chars N --setup KEYS --count K -- PROGRAM ARGS... FILE
      waits for the first screen, sends KEYS (Python escapes allowed), waits until the screen
      is quiet, then types "@" (which the generated files lack) K times, one at a time, and
      reports the median and the largest time from a key to its character on the screen.
"""
import argparse
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

# --- generator ---------------------------------------------------------------------------

HEADER = """/* bench_first_line: generated C source for the open-file benchmark */
/*
 * This file is machine-written. It imitates ordinary C code: comments, string
 * literals with escapes, macros, structures, loops and nested blocks, indented
 * with spaces and with tabs.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

"""

BLOCK = """/* ---- unit {n}: ring buffer of {kind} values ---- */
#define RING_{n}_CAPACITY {cap}
#define RING_{n}_MASK (RING_{n}_CAPACITY - 1)

struct ring_{n} {{
    {kind} items[RING_{n}_CAPACITY];
    size_t head;   /* next slot to write */
    size_t tail;   /* next slot to read */
    const char *name;
}};

static int ring_{n}_push(struct ring_{n} *ring, {kind} value)
{{
    if (ring->head - ring->tail == RING_{n}_CAPACITY) {{
        fprintf(stderr, "ring %s: full (capacity %d)\\n", ring->name, RING_{n}_CAPACITY);
        return -1;
    }}
    ring->items[ring->head++ & RING_{n}_MASK] = value;
    return 0;
}}

/* Sums every second element; returns {seed} for an empty ring. */
static long ring_{n}_checksum(const struct ring_{n} *ring)
{{
\tlong sum = {seed};
\tfor (size_t i = ring->tail; i < ring->head; i += 2) {{
\t\tsum = sum * 31 + (long)ring->items[i & RING_{n}_MASK];
\t\tif (sum < 0) {{
\t\t\tsum = -sum; // keep it positive, as the tests expect
\t\t}}
\t}}
\treturn sum;
}}

int unit_{n}_main(int argc, char **argv)
{{
    struct ring_{n} ring = {{ .head = 0, .tail = 0, .name = "unit-{n}\\t({kind})" }};
    for (int i = 1; i < argc; ++i) {{
        if (strcmp(argv[i], "--verbose") == 0) {{
            puts("unit {n}: verbose mode");
            continue;
        }}
        if (ring_{n}_push(&ring, ({kind})atoi(argv[i])) != 0) {{
            return EXIT_FAILURE;
        }}
    }}
    printf("checksum of unit %d: %ld\\n", {n}, ring_{n}_checksum(&ring));
    return EXIT_SUCCESS;
}}

"""

KINDS = ["int", "long", "short", "unsigned", "char", "double", "float"]

# Never an "@", so that a typed one is easy to spot on the screen.
MINIFIED = ("function f{n}(a,b){{var c=a+b*{n};if(c>0x1f){{return\"s{n}\\t\"+c}}"
            "for(var i=0;i<b.length;i++){{c+=b[i]||0}}/* todo {n} */return c}}")


def generate_long(path, megabytes, line_kib):
    target = megabytes * 1024 * 1024
    line_bytes = line_kib * 1024
    written = 0
    n = 0
    with open(path, "w", encoding="ascii", newline="\n") as out:
        while written < target:
            parts = []
            size = 0
            while size < line_bytes:
                piece = MINIFIED.format(n=n)
                parts.append(piece)
                size += len(piece)
                n += 1
            out.write("".join(parts) + "\n")
            written += size + 1


def generate(path, megabytes):
    target = megabytes * 1024 * 1024
    written = 0
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(HEADER)
        written += len(HEADER)
        n = 0
        chunk = []
        while written < target:
            text = BLOCK.format(n=n, kind=KINDS[n % len(KINDS)], cap=1 << (4 + n % 8), seed=(n * 7919) % 1000)
            chunk.append(text)
            written += len(text)
            n += 1
            if len(chunk) == 256:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


# --- timing ------------------------------------------------------------------------------

ESCAPES = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|P[^\x1b]*\x1b\\|[()][0-9A-Za-z]|[@-Z\\-_])")
QUERIES = {b"\x1b[6n": b"\x1b[1;1R", b"\x1b[c": b"\x1b[?1;2c", b"\x1b[0c": b"\x1b[?1;2c"}


def first_line_of(path):
    with open(path, "rb") as f:
        return f.readline().rstrip(b"\r\n")


def squeeze(data):
    """Screen text of a byte stream, roughly: escape sequences and all blanks removed, so that
    cursor jumps over blanks and colour changes inside the line do not hide it."""
    return re.sub(rb"\s+", b"", ESCAPES.sub(b"", data))


def peak_rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def spawn(argv, rows, cols):
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    return pid, master


def stop(pid, master):
    """Kills the program started by spawn() and closes its terminal."""
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)


def time_first_screen(argv, rows, cols, settle, timeout=300.0, needle_chars=None):
    needle = squeeze(first_line_of(argv[-1])[:needle_chars])
    start = time.monotonic()
    pid, master = spawn(argv, rows, cols)
    received = b""
    first_screen = None
    try:
        while time.monotonic() - start < timeout:
            ready, _, _ = select.select([master], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(master, 1 << 16)
            except OSError:
                break  # the program closed the terminal
            received += data
            for query, answer in QUERIES.items():
                if query in data:
                    os.write(master, answer)
            if needle in squeeze(received):
                first_screen = time.monotonic() - start
                break
        rss_at_screen = peak_rss_kib(pid)
        if first_screen is not None and settle > 0:
            settle_until = time.monotonic() + settle
            while time.monotonic() < settle_until:  # keep reading so the program never blocks on output
                ready, _, _ = select.select([master], [], [], 0.05)
                if ready:
                    try:
                        os.read(master, 1 << 16)
                    except OSError:
                        break
        rss_settled = peak_rss_kib(pid)
    finally:
        stop(pid, master)
    return first_screen, rss_at_screen, rss_settled


def read_until(master, predicate, timeout):
    """Reads until predicate(all bytes read) holds; returns the seconds it took, or None."""
    start = time.monotonic()
    received = b""
    while time.monotonic() - start < timeout:
        ready, _, _ = select.select([master], [], [], 0.02)
        if not ready:
            continue
        try:
            data = os.read(master, 1 << 16)
        except OSError:
            return None
        received += data
        for query, answer in QUERIES.items():
            if query in data:
                os.write(master, answer)
        if predicate(received):
            return time.monotonic() - start
    return None


def drain(master, quiet):
    """Reads until nothing came for `quiet` seconds."""
    while True:
        ready, _, _ = select.select([master], [], [], quiet)
        if not ready:
            return
        try:
            os.read(master, 1 << 16)
        except OSError:
            return


def time_keystrokes(argv, rows, cols, needle_chars, setup, count, timeout=120.0):
    needle = squeeze(first_line_of(argv[-1])[:needle_chars])
    pid, master = spawn(argv, rows, cols)
    times = []
    try:
        if read_until(master, lambda r: needle in squeeze(r), timeout) is None:
            return None
        drain(master, 1.0)
        os.write(master, setup)
        drain(master, 1.0)
        for _ in range(count):
            letter = b"@"
            start = time.monotonic()
            os.write(master, letter)
            seen = read_until(master, lambda r: letter in ESCAPES.sub(b"", r), timeout)
            if seen is None:
                return None
            times.append(time.monotonic() - start)
            drain(master, 0.2)
    finally:
        stop(pid, master)
    return times


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    gen = sub.add_parser("generate")
    gen.add_argument("path")
    gen.add_argument("megabytes", type=int)
    tim = sub.add_parser("time")
    tim.add_argument("--rows", type=int, default=40)
    tim.add_argument("--cols", type=int, default=120)
    tim.add_argument("--settle", type=float, default=0.0)
    tim.add_argument("--needle-chars", type=int, default=None)
    tim.add_argument("argv", nargs="+")
    gen_long = sub.add_parser("generate-long")
    gen_long.add_argument("path")
    gen_long.add_argument("megabytes", type=int)
    gen_long.add_argument("line_kib", type=int)
    keys = sub.add_parser("keys")
    keys.add_argument("--rows", type=int, default=40)
    keys.add_argument("--cols", type=int, default=120)
    keys.add_argument("--needle-chars", type=int, default=60)
    keys.add_argument("--setup", default="")
    keys.add_argument("--count", type=int, default=10)
    keys.add_argument("argv", nargs="+")
    args = parser.parse_args()
    if args.command == "generate":
        generate(args.path, args.megabytes)
        return 0
    if args.command == "generate-long":
        generate_long(args.path, args.megabytes, args.line_kib)
        return 0
    if args.command == "keys":
        setup = args.setup.encode().decode("unicode_escape").encode("latin-1")
        times = time_keystrokes(args.argv, args.rows, args.cols, args.needle_chars, setup, args.count)
        if not times:
            print("keystroke_ms=not-seen")
            return 0
        times.sort()
        print(f"keystroke_median_ms={1000 * times[len(times) // 2]:.1f} keystroke_max_ms={1000 * times[-1]:.1f}")
        return 0
    seconds, rss, rss_settled = time_first_screen(args.argv, args.rows, args.cols, args.settle,
                                                  needle_chars=args.needle_chars)
    fmt = lambda v: "none" if v is None else str(v)
    print(f"first_screen_s={'not-seen' if seconds is None else f'{seconds:.3f}'} "
          f"peak_rss_kib={fmt(rss)} peak_rss_settled_kib={fmt(rss_settled)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
