#!/usr/bin/env python3
"""Whole-program figures for an editor on a large file inside a git repository.

  git_idle_typing.py [--rows R] [--cols C] [--warmup S] [--idle S] [--typing S] [--start-keys K]
                     [--setup-keys K] -- PROGRAM ARGS... FILE
      starts the program in a pseudo-terminal, waits for the file's first line on the screen,
      types the set-up keys (plok's Ctrl+B: the blame column), lets it settle (the first refresh
      cycles), then reports as key=value pairs:
        idle_cpu_pct   CPU time of the program and its waited-for children (git, diff) over the
                       idle period, in per cent of one core;
        peak_rss_mib   the program's peak resident memory (its children not counted) after idling;
        key_worst_ms / key_median_ms
                       time from writing a key to the terminal until output carrying the typed
                       character arrives, worst and median, typing 10 keys a second.
      The program is killed afterwards.
"""
import argparse
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from open_large_file import QUERIES, first_line_of, spawn, squeeze, stop  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
KEY = b"Q"  # appears nowhere in the generated file


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime, stime, cutime, cstime are fields 14-17 of the file, 12-15 after the name.
    return sum(int(f) for f in fields[11:15]) / TICKS


class Terminal:
    def __init__(self, master):
        self.master = master

    def read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        data = os.read(self.master, 1 << 16)
        for query, answer in QUERIES.items():
            if query in data:
                os.write(self.master, answer)
        return data

    def drain_for(self, seconds):
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            self.read(0.05)


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def run(argv, rows, cols, warmup, idle, typing, start_keys, setup_keys):
    needle = squeeze(first_line_of(argv[-1]))
    pid, master = spawn(argv, rows, cols)
    term = Terminal(master)
    result = {}
    try:
        received = b""
        start = time.monotonic()
        while needle not in squeeze(received):
            if time.monotonic() - start > 300:
                return {"error": "first screen not seen"}
            received += term.read(0.05)
        if setup_keys:
            os.write(master, setup_keys.encode())
        term.drain_for(warmup)
        before = cpu_seconds(pid)
        term.drain_for(idle)
        result["idle_cpu_pct"] = f"{100 * (cpu_seconds(pid) - before) / idle:.2f}"
        result["peak_rss_mib"] = f"{peak_rss_mib(pid):.0f}"

        if start_keys:
            os.write(master, start_keys.encode())
            term.drain_for(0.5)
        latencies = []
        end = time.monotonic() + typing
        while time.monotonic() < end:
            sent = time.monotonic()
            os.write(master, KEY)
            seen = b""
            while KEY not in seen and time.monotonic() - sent < 30:
                seen += term.read(0.01)
            latencies.append((time.monotonic() - sent) * 1000)
            rest = 0.1 - (time.monotonic() - sent)
            if rest > 0:
                term.drain_for(rest)
        result["keys"] = str(len(latencies))
        result["key_worst_ms"] = f"{max(latencies):.1f}"
        result["key_median_ms"] = f"{statistics.median(latencies):.1f}"
        result["keys_over_50ms"] = str(sum(1 for latency in latencies if latency > 50))
    finally:
        stop(pid, master)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=40)
    parser.add_argument("--cols", type=int, default=120)
    parser.add_argument("--warmup", type=float, default=10)
    parser.add_argument("--idle", type=float, default=30)
    parser.add_argument("--typing", type=float, default=10)
    parser.add_argument("--start-keys", default="", help="typed once before typing starts (vim: i)")
    parser.add_argument("--setup-keys", default="", help="typed once after the first screen (plok: Ctrl+B)")
    parser.add_argument("argv", nargs="+")
    args = parser.parse_args()
    result = run(args.argv, args.rows, args.cols, args.warmup, args.idle, args.typing, args.start_keys,
                 args.setup_keys)
    print(" ".join(f"{k}={v}" for k, v in result.items()))


if __name__ == "__main__":
    main()
