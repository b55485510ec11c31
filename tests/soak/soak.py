#!/usr/bin/env python3
"""Soak test: drives the sanitizer build of plok in a pseudo-terminal with long random streams of
keys, mouse events, pastes, resizes and menu and dialog use, then undoes everything and saves.

Each session edits one generated file. It fails on a crash, a sanitizer report, a frame that ends
more than a second after the input that caused it, a terminal left in raw mode or on the
alternate screen, and a saved file that differs from the original once everything is undone.
An early exit (Esc on a saved text, a button of the exit dialog) ends the session: when nothing
can have been saved the file must be untouched. Everything is drawn from one seed, printed at the
start, so `--seed N` replays a failing run.

Usage: soak.py --binary build-asan/plok --events 5000 [--seed N] [--session-events 2000]
"""
import argparse
import fcntl
import os
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata

FRAME_END = b"\x1b[?2026l"
SLOW_FRAME = 1.0          # seconds from an input to the end of the frame it caused
ESCAPE_SETTLE = 0.15      # a lone Esc is decoded once nothing follows it for a while
EXIT_QUESTION = "Unsaved changes"
MESSAGE_CLOSE = "<  Close   >"

KEYS = {
    "up": "\x1b[A", "down": "\x1b[B", "right": "\x1b[C", "left": "\x1b[D",
    "s-up": "\x1b[1;2A", "s-down": "\x1b[1;2B", "s-right": "\x1b[1;2C", "s-left": "\x1b[1;2D",
    "c-up": "\x1b[1;5A", "c-down": "\x1b[1;5B", "c-right": "\x1b[1;5C", "c-left": "\x1b[1;5D",
    "home": "\x1b[H", "end": "\x1b[F", "s-home": "\x1b[1;2H", "s-end": "\x1b[1;2F",
    "c-home": "\x1b[1;5H", "c-end": "\x1b[1;5F",
    "pgup": "\x1b[5~", "pgdn": "\x1b[6~", "s-pgup": "\x1b[5;2~", "s-pgdn": "\x1b[6;2~",
    "enter": "\r", "tab": "\t", "s-tab": "\x1b[Z", "bs": "\x7f", "del": "\x1b[3~",
    "esc": "\x1b", "f7": "\x1b[18~", "f12": "\x1b[24~", "f2": "\x1bOQ", "f3": "\x1bOR",
    "f4": "\x1bOS", "f5": "\x1b[15~",
    "c-z": "\x1a", "c-y": "\x19", "c-x": "\x18", "c-c": "\x03", "c-v": "\x16", "c-a": "\x01",
    "c-w": "\x17", "c-t": "\x14", "c-k": "\x0b", "c-n": "\x0e", "c-space": "\x00", "c-s": "\x13",
    "c-f": "\x06", "c-r": "\x12", "c-g": "\x07", "c-b": "\x02", "c-slash": "\x1f",
}

ALPHABET = ("abcdefghijklmnopqrstuvwxyz" * 4 + "ABCXYZ0123456789" + "     " + "(){}[]\"'<>;:,.=+-*/#_"
            + "éüßçñ" + "中文字" + "😀🎉" + "\u0301")


class Screen:
    """Just enough of a terminal to read back what the renderer draws: cursor moves, clearing and
    text; styles are ignored. Wide characters take two cells, combining marks none."""

    CSI = re.compile(rb"\x1b\[([0-9;?<>]*)([ -/]*)([@-~])")

    def __init__(self, rows, cols):
        self.resize(rows, cols)
        self.pending = b""
        self.bad_utf8 = 0  # bytes that were no whole UTF-8 character where one was expected

    def resize(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.cells = [[" "] * cols for _ in range(rows)]
        self.x = self.y = 0

    def feed(self, data):
        data = self.pending + data
        i, n = 0, len(data)
        skipped = False  # the last step passed over an escape this emulator does not know
        while i < n:
            b = data[i]
            after_skip, skipped = skipped, False
            if b == 0x1b:
                m = self.CSI.match(data, i)
                if not m:
                    if n - i < 32 and not re.match(rb"\x1b[^\[]", data[i:i + 2]):
                        break  # a sequence cut off at the end of this read
                    i += 2
                    skipped = True
                    continue
                params, final = m.group(1), m.group(3)
                if final == b"H" and not params.startswith(b"?"):
                    parts = [int(p) if p else 1 for p in params.split(b";")] if params else [1, 1]
                    self.y, self.x = parts[0] - 1, (parts[1] if len(parts) > 1 else 1) - 1
                elif final == b"J" and params == b"2":
                    self.cells = [[" "] * self.cols for _ in range(self.rows)]
                i = m.end()
                continue
            if b < 0x20:
                i += 1
                continue
            length = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
            if i + length > n:
                break
            try:
                ch = data[i:i + length].decode("utf-8")
            except UnicodeDecodeError:  # not a whole character (say after a skipped escape): one byte on
                ch, length = "\ufffd", 1
                self.bad_utf8 += 0 if after_skip else 1
            i += length
            if unicodedata.combining(ch) or ch == "\u200b":
                continue
            width = 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1
            if 0 <= self.y < self.rows and 0 <= self.x < self.cols:
                self.cells[self.y][self.x] = ch
                if width == 2 and self.x + 1 < self.cols:
                    self.cells[self.y][self.x + 1] = ""
            self.x += width
        self.pending = data[i:]

    def text(self):
        return "\n".join("".join(row) for row in self.cells)


class Finding(Exception):
    pass


# Generated files. None has trailing blanks, every non-empty one ends in a line break, so saving
# the undone text gives the original back (decoded as the editor decodes it, written as UTF-8).
def make_code(rng):
    lines = []
    for i in range(rng.randint(5, 400)):
        indent = "    " * rng.randint(0, 3)
        lines.append(rng.choice([
            f"{indent}int value_{i} = compute({i}, \"text {i}\"); // TODO check",
            f"{indent}if (x_{i} > {i}) {{",
            f"{indent}}}",
            f"{indent}/* block comment {i} */",
            f"{indent}return items[{i}] + 'c';",
            "",
        ]).rstrip())
    return ("\n".join(lines) + "\n").encode()


def make_prose(rng):
    words = ["the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem", "ipsum", "Straße"]
    paras = []
    for _ in range(rng.randint(1, 60)):
        paras.append(" ".join(rng.choice(words) for _ in range(rng.randint(3, 60))))
    return ("\n\n".join(paras) + "\n").encode()


def make_long_lines(rng):
    return ("\n".join("x" * rng.randint(200, 3000) + str(i) for i in range(rng.randint(1, 8))) + "\n").encode()


def make_wide(rng):
    chars = "中文字符日本語한국어😀🎉👍é\u0301a\u200bb"
    return ("\n".join("".join(rng.choice(chars) for _ in range(rng.randint(1, 120)))
                      for _ in range(rng.randint(1, 80))) + "\n").encode()


def make_invalid_utf8(rng):
    text = make_prose(rng)
    cut = rng.randint(0, len(text) - 1)
    return text[:cut] + bytes([rng.choice([0xE9, 0xFF, 0xC3, 0x80, 0xA0])]) + text[cut:]


def make_empty(rng):
    return b""


GENERATORS = [("code.c", make_code, 4), ("prose.txt", make_prose, 3), ("long.txt", make_long_lines, 1),
              ("wide.txt", make_wide, 2), ("latin1.txt", make_invalid_utf8, 1), ("empty.txt", make_empty, 1)]


def as_saved(original):
    try:
        text = original.decode("utf-8")
    except UnicodeDecodeError:
        text = original.decode("latin-1")
    return text.replace("\r\n", "\n").replace("\r", "\n").encode("utf-8")


class Session:
    """One run of the editor on one file."""

    def __init__(self, args, root, rng, number):
        self.args, self.rng, self.number = args, rng, number
        self.dir = os.path.join(root, f"s{number}")
        os.makedirs(os.path.join(self.dir, "tmp"))
        if args.replay:
            name = next(f for f in os.listdir(args.replay) if f not in ("bin", "tmp", "trace.txt", "output_tail.bin"))
            with open(os.path.join(args.replay, name), "rb") as f:
                self.original = f.read()
        else:
            name, make, _ = rng.choices(GENERATORS, weights=[g[2] for g in GENERATORS])[0]
            self.original = make(rng)
        self.path = os.path.join(self.dir, name)
        with open(self.path, "wb") as f:
            f.write(self.original)
        self.rows, self.cols = 24, 80
        self.output = bytearray()
        self.screen = Screen(self.rows, self.cols)
        self.frames_seen = 0
        self.may_have_saved = False
        self.worst_frame = 0.0  # from an input to the end of its frame, less CPU starvation
        self.worst_wall = 0.0
        self.events = 0
        self.trace = []  # every input sent, written next to the file when the session fails
        self.start()

    def start(self):
        self.master, slave = os.openpty()
        self.cooked = termios.tcgetattr(slave)
        self.set_size(self.rows, self.cols, fd=slave)
        bindir = os.path.join(self.dir, "bin")
        os.makedirs(bindir)
        for tool in ("sh", "diff"):  # no xclip and no git: the clipboard file and no git features
            if shutil.which(tool):
                os.symlink(shutil.which(tool), os.path.join(bindir, tool))
        self.san_log = os.path.join(self.dir, "sanitizer")
        env = {
            "PATH": bindir, "HOME": self.dir, "TMPDIR": os.path.join(self.dir, "tmp"), "USER": "soak",
            "TERM": "xterm-256color", "LANG": "C.UTF-8",
            "ASAN_OPTIONS": f"detect_leaks=1:log_path={self.san_log}",
            "UBSAN_OPTIONS": f"print_stacktrace=1:halt_on_error=1:log_path={self.san_log}",
        }
        self.proc = subprocess.Popen([self.args.binary, "--headless", os.path.basename(self.path)],
                                     cwd=self.dir, env=env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.read_until(lambda: self.frames_seen > 0, 30, "first frame")

    def set_size(self, rows, cols, fd=None):
        fcntl.ioctl(self.master if fd is None else fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.rows, self.cols = rows, cols
        if hasattr(self, "screen"):
            self.screen.resize(rows, cols)  # the program redraws everything after a resize
        if hasattr(self, "trace"):
            self.trace.append(("resize", rows, cols))  # so that a replay sees the same sizes

    def fail(self, what):
        raise Finding(f"session {self.number} ({os.path.basename(self.path)}, event {self.events}): {what}")

    # ---- reading output --------------------------------------------------------------------------
    def pump(self, timeout):
        """Reads what is there within `timeout`; returns the number of frame ends read, None at EOF."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return 0
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return None
        if not data:
            return None
        tail = bytes(self.output[-len(FRAME_END):])
        self.output += data
        self.screen.feed(data)
        ends = (tail + data).count(FRAME_END)
        self.frames_seen += ends
        return ends

    def read_until(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"no {what} within {timeout} s")
            if self.pump(0.05) is None:
                self.fail(f"the program ended while waiting for {what}")

    def main_thread_busy(self):
        try:
            with open(f"/proc/{self.proc.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] not in ("S", "D", "T", "t")
        except OSError:
            return False

    def save_backtrace(self):
        """Where a busy program is, next to the kept file (when gdb is there)."""
        if shutil.which("gdb"):
            result = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt 40"],
                                    capture_output=True, text=True, timeout=120)
            with open(os.path.join(self.dir, "backtrace.txt"), "w") as f:
                f.write(result.stdout)

    def run_queue_wait(self):
        """Seconds the main thread has spent ready to run but waiting for a CPU."""
        try:
            with open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/schedstat") as f:
                return int(f.read().split()[1]) / 1e9
        except (OSError, IndexError, ValueError):
            return 0.0

    def settle(self, sent_at, minimum=0.003):
        """Waits until the input sent at `sent_at` has been answered with a frame, or the program
        sits idle without drawing (the input changed nothing on screen). Returns False once the
        program has ended."""
        idle_since = None
        waited_before = self.run_queue_wait()
        while True:
            ends = self.pump(0.005)
            now = time.monotonic()
            if ends is None:
                return False
            if ends:
                # Time the program spent waiting for a CPU taken by others (on a busy machine)
                # does not count against it.
                starved = self.run_queue_wait() - waited_before
                took = now - sent_at - starved
                self.worst_frame = max(self.worst_frame, took)
                self.worst_wall = max(self.worst_wall, now - sent_at)
                if took > self.args.slow_frame:
                    self.fail(f"a frame ended {now - sent_at:.2f} s after its input "
                              f"({starved:.2f} s of it waiting for a CPU)")
                # Drain what follows at once (a second frame from the same input).
                while self.pump(0.002):
                    pass
                return True
            if now - sent_at - (self.run_queue_wait() - waited_before) > self.args.slow_frame + 1 and self.main_thread_busy():
                self.save_backtrace()
                self.fail(f"still busy {now - sent_at:.2f} s after the input, no frame")
            if self.proc.poll() is not None:
                return False
            if now - sent_at >= minimum and not self.main_thread_busy():
                if idle_since is None:
                    idle_since = now
                elif now - idle_since > 0.01:
                    return True
            else:
                idle_since = None

    def send(self, data, minimum=0.003):
        if isinstance(data, str):
            data = data.encode("utf-8", "surrogatepass")
        self.trace.append(data)
        if self.args.trace:
            print(f"  send {data!r}", file=sys.stderr)
        try:
            os.write(self.master, data)
        except OSError:
            return False
        return self.settle(time.monotonic(), minimum)

    def question_up(self):
        return EXIT_QUESTION in self.screen.text()

    def message_up(self):
        """A message dialog, which only its "Close" button closes (Esc does not)."""
        return MESSAGE_CLOSE in self.screen.text()

    # ---- random events ---------------------------------------------------------------------------
    def mouse(self, button, x, y, release=False):
        return f"\x1b[<{button};{x + 1};{y + 1}{'m' if release else 'M'}"

    def random_text(self, n):
        return "".join(self.rng.choice(ALPHABET) for _ in range(n))

    def event(self):
        """Sends one event chosen with weights close to what users do; returns False on exit."""
        r = self.rng
        kind = r.choices(
            ["type", "nav", "edit", "shortcut", "click", "drag", "wheel", "paste", "resize", "menu",
             "escape", "toolbar", "dialog", "save"],
            weights=[30, 25, 12, 8, 6, 2, 4, 1.5, 0.7, 1.2, 1.2, 1.5, 0.3, 0.3])[0]
        if kind == "type":
            return self.send(self.random_text(r.randint(1, 6)))
        if kind == "nav":
            return self.send(KEYS[r.choice(["up", "down", "left", "right", "up", "down", "left", "right",
                                            "s-up", "s-down", "s-left", "s-right", "home", "end", "s-home",
                                            "s-end", "pgup", "pgdn", "s-pgup", "s-pgdn", "c-home",
                                            "c-end", "c-left", "c-right"])])
        if kind == "edit":
            return self.send(KEYS[r.choice(["enter", "enter", "bs", "bs", "bs", "del", "tab", "s-tab",
                                            "c-z", "c-z", "c-y", "c-up", "c-down"])])
        if kind == "shortcut":
            return self.send(KEYS[r.choice(["c-x", "c-c", "c-v", "c-a", "c-w", "c-t", "c-k", "c-n",
                                            "c-space", "c-slash", "c-z"])])
        if kind == "click":
            x, y = r.randrange(self.cols), r.randrange(self.rows)
            if y == 0:
                self.may_have_saved = True  # the menu bar: a click may pick "Save" or "Exit"
            button = r.choice([0, 0, 0, 2, 1])
            return self.send(self.mouse(button, x, y)) and self.send(self.mouse(button, x, y, True))
        if kind == "drag":
            x, y = r.randrange(self.cols), r.randrange(1, max(2, self.rows))
            if not self.send(self.mouse(0, x, y)):
                return False
            for _ in range(r.randint(1, 8)):
                x = min(self.cols - 1, max(0, x + r.randint(-10, 10)))
                y = min(self.rows - 1, max(0, y + r.randint(-3, 3)))
                if not self.send(self.mouse(32, x, y)):
                    return False
            return self.send(self.mouse(0, x, y, True))
        if kind == "wheel":
            return self.send(self.mouse(r.choice([64, 65]), r.randrange(self.cols), r.randrange(self.rows)))
        if kind == "paste":
            text = self.random_text(r.choice([1, 10, 100, 2000])).replace("#", "\n")
            return self.send("\x1b[200~" + text + "\x1b[201~")
        if kind == "resize":
            rows, cols = r.choice([(1, 1), (2, 10), (5, 20), (10, 40), (24, 80), (24, 80), (40, 120), (60, 200)])
            self.set_size(rows, cols)
            return self.settle(time.monotonic())
        if kind == "menu":
            keys = [KEYS["f7"]] + [KEYS[r.choice(["up", "down", "left", "right", "down"])] for _ in range(r.randint(0, 5))]
            keys.append(r.choice([KEYS["enter"], KEYS["esc"], KEYS["f7"]]))
            if keys[-1] == KEYS["enter"]:
                self.may_have_saved = True  # the item may be "Save"
            return all(self.send(k, ESCAPE_SETTLE if k == KEYS["esc"] else 0.003) for k in keys)
        if kind == "escape":
            return self.escape()
        if kind == "toolbar":
            keys = [KEYS[r.choice(["c-f", "c-f", "c-r"])], self.random_text(r.randint(0, 4))]
            keys += [KEYS[r.choice(["f2", "f3", "f4", "f5", "enter", "tab", "s-tab", "bs"])] for _ in range(r.randint(0, 4))]
            return all(self.send(k) for k in keys)
        if kind == "dialog":
            # The read-me and the git dialogs, each closed again (or not) by chance.
            return self.send(KEYS[r.choice(["f12", "c-g", "c-b"])])
        self.may_have_saved = True
        return self.send(KEYS["c-s"])

    def escape(self):
        """Esc, and in the exit dialog mostly "Go back" (Enter on the first button)."""
        if not self.send(KEYS["esc"], ESCAPE_SETTLE):
            return False
        if self.question_up():
            choice = self.rng.choices(["back", "random"], weights=[49, 1])[0]
            if choice == "random":
                self.may_have_saved = True  # "Save & Exit" writes the file
                return self.send(self.rng.choice([KEYS["tab"], KEYS["right"], KEYS["left"]])) and self.send(KEYS["enter"])
            return self.send(KEYS["enter"])
        if self.rows < 24 or self.cols < 80:
            # The exit dialog may be up but too small to show its title; later keys may save.
            self.may_have_saved = True
        return True

    # ---- ending --------------------------------------------------------------------------------------
    def wait_exit(self, timeout=20):
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None:
            if time.monotonic() > deadline:
                self.proc.kill()
                self.fail("the program did not end")
            self.pump(0.05)
        while self.pump(0.01):
            pass

    def check_exit(self):
        """After the program has ended: status, sanitizer logs, the terminal's state."""
        self.wait_exit()
        logs = [f for f in os.listdir(self.dir) if f.startswith("sanitizer")]
        if logs:
            with open(os.path.join(self.dir, logs[0]), errors="replace") as f:
                self.fail("sanitizer report:\n" + f.read()[:4000])
        if self.proc.returncode != 0:
            self.fail(f"exit status {self.proc.returncode}")
        attrs = termios.tcgetattr(self.master)
        if attrs[3] != self.cooked[3] or attrs[0] != self.cooked[0] or attrs[1] != self.cooked[1]:
            self.fail("the terminal was left in raw mode")
        out = bytes(self.output)
        for on, off in [(b"\x1b[?1049h", b"\x1b[?1049l"), (b"\x1b[?1000h", b"\x1b[?1000l"),
                        (b"\x1b[?2004h", b"\x1b[?2004l"), (b"\x1b[?25l", b"\x1b[?25h")]:
            if out.rfind(on) > out.rfind(off):
                self.fail(f"terminal mode {on!r} left on at exit")
        os.close(self.master)

    def on_disk(self):
        with open(self.path, "rb") as f:
            return f.read()

    def early_exit(self):
        self.check_exit()
        if not self.may_have_saved and self.on_disk() != self.original:
            self.fail("the file changed although nothing was saved")
        return "early exit" + ("" if not self.may_have_saved else " (file not compared)")

    def finish(self):
        """Closes whatever is open, undoes everything, saves and exits."""
        if (self.rows, self.cols) != (24, 80):
            self.set_size(24, 80)
            self.settle(time.monotonic())
        for _ in range(30):
            if self.question_up():
                break
            # Enter presses a message's "Close", which has the focus; Esc closes everything else.
            key = KEYS["enter"] if self.message_up() else KEYS["esc"]
            if not self.send(key, ESCAPE_SETTLE if key == KEYS["esc"] else 0.003):
                return self.early_exit()
        else:
            self.fail("Esc neither exits nor asks; the screen:\n" + self.screen.text())
        # "Go back", unless random keys moved the focus in an exit dialog that was already up.
        self.may_have_saved = True
        if not self.send(KEYS["enter"]):
            return self.early_exit()
        # The focus goes back to where it was, maybe the menu bar: a click in the text area, right
        # of and below every menu, brings it to the text (twice: the first may only close a menu).
        for _ in range(2):
            if not (self.send(self.mouse(0, 70, 20)) and self.send(self.mouse(0, 70, 20, True))):
                return self.early_exit()
        still, presses = 0, 0
        while still < 20 and presses < 3 * self.events + 100:
            before = self.frames_seen
            if not self.send(KEYS["c-z"]):
                return self.early_exit()
            presses += 1
            still = still + 1 if self.frames_seen == before else 0
        self.send(KEYS["c-s"])
        self.send(KEYS["esc"], ESCAPE_SETTLE)
        self.check_exit()
        expected = as_saved(self.original)
        got = self.on_disk()
        if got != expected:
            self.fail(f"saved file differs from the original after undoing everything: "
                      f"{len(got)} bytes, expected {len(expected)}; first difference at "
                      f"{next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))}")
        return "undone and saved"

    def run(self, budget):
        while self.events < budget:
            self.events += 1
            if not self.event():
                return self.early_exit()
            if self.question_up():
                self.may_have_saved = True  # random keys may press "Save & Exit"
        return self.finish()

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


def replay(args):
    """Sends a failed session's inputs again, with the same checks."""
    import ast
    with open(os.path.join(args.replay, "trace.txt")) as f:
        inputs = [ast.literal_eval(line) for line in f]
    root = tempfile.mkdtemp(prefix="plok-soak-replay-")
    session = Session(args, root, random.Random(0), 0)
    try:
        for data in inputs:
            if isinstance(data, tuple):  # ("resize", rows, cols)
                session.set_size(data[1], data[2])
                session.settle(time.monotonic())
                continue
            session.events += 1
            if not session.send(data, ESCAPE_SETTLE if data == b"\x1b" else 0.003):
                print(f"soak: replay: the program ended after input {session.events}")
                session.check_exit()
                return 0
        print(f"soak: replay: all {len(inputs)} inputs sent, slowest frame {session.worst_frame * 1000:.0f} ms")
        return 0
    except Finding as finding:
        print(f"soak: replay FAILED: {finding}")
        return 1
    finally:
        session.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--events", type=int, default=5000)
    parser.add_argument("--session-events", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--slow-frame", type=float, default=SLOW_FRAME,
                        help="seconds after which a frame counts as a finding (a long run measures with 1; "
                             "the test command only guards against hangs)")
    parser.add_argument("--max-seconds", type=float, default=float("inf"),
                        help="start no new session after this long")
    parser.add_argument("--replay", metavar="DIR", help="send the inputs of a kept failed session again")
    parser.add_argument("--progress", action="store_true", help="print a line per session")
    parser.add_argument("--trace", action="store_true", help="print every input sent")
    parser.add_argument("--keep", action="store_true", help="keep the session directories")
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    if args.replay:
        return replay(args)
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(2 ** 32)
    print(f"soak: seed {seed} (replay with --seed {seed})", flush=True)
    rng = random.Random(seed)
    root = tempfile.mkdtemp(prefix="plok-soak-")
    total, sessions, outcomes, worst, worst_wall, bad_utf8 = 0, 0, {}, 0.0, 0.0, 0
    started = time.monotonic()
    session = None
    try:
        while total < args.events and time.monotonic() - started < args.max_seconds:
            budget = min(args.session_events, args.events - total)
            budget = rng.randint(max(1, budget // 4), budget)
            session = Session(args, root, rng, sessions)
            sessions += 1
            outcome = session.run(budget)
            total += session.events
            worst = max(worst, session.worst_frame)
            worst_wall = max(worst_wall, session.worst_wall)
            bad_utf8 += session.screen.bad_utf8
            outcomes[outcome] = outcomes.get(outcome, 0) + 1
            if args.progress:
                print(f"soak: session {sessions - 1} {os.path.basename(session.path)}: {session.events} events, "
                      f"{outcome}; {total} events in {time.monotonic() - started:.0f} s", flush=True)
            if not args.keep:
                shutil.rmtree(session.dir, ignore_errors=True)
            session = None
    except Finding as finding:
        print(f"soak: FAILED (seed {seed}): {finding}", flush=True)
        if session is not None:
            session.kill()
            with open(os.path.join(session.dir, "trace.txt"), "w") as f:
                f.writelines(repr(data) + "\n" for data in session.trace)
            with open(os.path.join(session.dir, "output_tail.bin"), "wb") as f:
                f.write(bytes(session.output[-8192:]))  # what the program wrote last
            print(f"soak: session files kept in {session.dir}", flush=True)
        return 1
    print(f"soak: {total} events in {sessions} sessions, {time.monotonic() - started:.0f} s, "
          f"slowest frame {worst * 1000:.0f} ms ({worst_wall * 1000:.0f} ms with waits for a CPU); {outcomes}; "
          f"{bad_utf8} bytes of output that were no whole UTF-8 character", flush=True)
    shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
