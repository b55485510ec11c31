#!/usr/bin/env python3
"""Where a program's start goes, without wall-clock timing.

  start_profile.py memory [--rows R --cols C] -- PROGRAM ARGS... FILE
      starts the program in a pseudo-terminal, waits for the file's first line on the screen and
      prints its resident memory at that moment, split into heap, other anonymous memory, the
      program's own file and each shared library, from /proc/PID/smaps.
  start_profile.py callgrind --out PATH [--rows R --cols C] -- PROGRAM ARGS... FILE
      the same under `valgrind --tool=callgrind`, dumping the profile when the first screen shows;
      prints the instructions each thread executed up to then (thread 1 draws the screen).
"""
import argparse
import os
import re
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import open_large_file as olf  # noqa: E402


def wait_for_first_screen(pid, master, needle, timeout):
    received = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if not ready:
            continue
        try:
            data = os.read(master, 1 << 16)
        except OSError:
            return False
        received += data
        for query, answer in olf.QUERIES.items():
            if query in data:
                os.write(master, answer)
        if needle in olf.squeeze(received):
            return True
    return False


def resident_by_mapping(pid):
    """Resident KiB per mapping name; anonymous mappings other than the heap are "[anon]"."""
    totals = {}
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = head[5] if len(head) > 5 else "[anon]"
            elif head and head[0] == "Rss:":
                totals[name] = totals.get(name, 0) + int(head[1])
    return totals


def memory(args):
    needle = olf.squeeze(olf.first_line_of(args.argv[-1]))
    pid, master = olf.spawn(args.argv, args.rows, args.cols)
    try:
        if not wait_for_first_screen(pid, master, needle, 30):
            print("first screen not seen")
            return 1
        time.sleep(0.2)
        totals = resident_by_mapping(pid)
        program = os.path.realpath(args.argv[0]) if os.path.sep in args.argv[0] else args.argv[0]
        print(f"resident total {sum(totals.values())} KiB")
        for name, kib in sorted(totals.items(), key=lambda item: -item[1]):
            if kib:
                label = "program" if name == program else name
                print(f"  {kib:7d} KiB  {label}")
    finally:
        olf.stop(pid, master)
    return 0


def callgrind(args):
    needle = olf.squeeze(olf.first_line_of(args.argv[-1]))
    argv = ["valgrind", "--tool=callgrind", "--separate-threads=yes", f"--callgrind-out-file={args.out}"] + args.argv
    pid, master = olf.spawn(argv, args.rows, args.cols)
    try:
        if not wait_for_first_screen(pid, master, needle, 120):
            print("first screen not seen")
            return 1
        subprocess.run(["callgrind_control", "--dump", str(pid)], check=True, stdout=subprocess.DEVNULL)
        time.sleep(1)
    finally:
        olf.stop(pid, master)
    dumps = [path for path in os.listdir(os.path.dirname(os.path.abspath(args.out)))
             if os.path.basename(path).startswith(os.path.basename(args.out))]
    for dump in sorted(dumps):
        with open(os.path.join(os.path.dirname(os.path.abspath(args.out)), dump)) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    print(f"{dump}: instructions {int(line.split()[1]):,}")
                    break
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["memory", "callgrind"])
    parser.add_argument("--rows", type=int, default=40)
    parser.add_argument("--cols", type=int, default=120)
    parser.add_argument("--out", default="callgrind.out.start")
    parser.add_argument("argv", nargs="+")
    args = parser.parse_args()
    return memory(args) if args.mode == "memory" else callgrind(args)


if __name__ == "__main__":
    sys.exit(main())
