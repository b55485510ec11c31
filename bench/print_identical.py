#!/usr/bin/env python3
"""Checks that two plok binaries print byte-identical highlighted output.

Usage: bench/print_identical.py OLD_PLOK NEW_PLOK [EXTRA_FILE...]

The inputs are the snippets the syntax unit tests highlight (each written to a file named for its
language), the project's own sources and scripts, and any extra files given (the generated bench
files, say). Exits 1 and names the first differing inputs when any output differs.
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
# How a file must be named for plok to choose each language the tests use.
FILE_NAMES = {
    "c": "x.c", "python3": "x.py", "sh": "x.sh", "markdown": "x.md", "yaml": "x.yaml",
    "cmake": "CMakeLists.txt", "typescript-jsx": "x.tsx", "sql": "x.sql", "php": "x.php",
    "jsx": "x.jsx", "json": "x.json", "ada": "x.adb", "cpp": "x.cpp", "javascript": "x.js",
    "rust": "x.rs", "go": "x.go", "java": "x.java", "html": "x.html", "xml": "x.xml",
}
LITERALS = r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)'
CALLS = [re.compile(r'highlight\("([\w+-]+)",\s*' + LITERALS), re.compile(r'Case\{"[^"]*",\s*"([\w+-]+)",\s*' + LITERALS)]


def c_string(literals):
    out = bytearray()
    for body in re.findall(r'"((?:[^"\\\n]|\\.)*)"', literals):
        i = 0
        while i < len(body):
            ch = body[i]
            if ch != "\\":
                out += ch.encode()
                i += 1
                continue
            nxt = body[i + 1]
            simple = {"n": b"\n", "t": b"\t", "r": b"\r", "\\": b"\\", '"': b'"', "'": b"'", "0": b"\0", "a": b"\a"}
            if nxt == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
                out.append(int(m.group(0), 16) & 0xFF)
                i += 2 + len(m.group(0))
            elif nxt in simple:
                out += simple[nxt]
                i += 2
            else:
                out += ("\\" + nxt).encode()
                i += 2
    return bytes(out)


def test_snippets(directory):
    files = []
    for source in sorted((ROOT / "tests/unit").rglob("*.cpp")):
        text = source.read_text(errors="replace")
        for call in CALLS:
            for n, m in enumerate(call.finditer(text)):
                name = FILE_NAMES.get(m.group(1))
                if not name:
                    continue
                folder = directory / f"{source.stem}-{m.start()}"
                folder.mkdir()
                path = folder / name
                path.write_bytes(c_string(m.group(2)))
                files.append(path)
    return files


def project_files():
    patterns = ["src/**/*.cpp", "src/**/*.h", "scripts/*", "bench/*", "tests/**/*.py", "*.md", "docs/**/*",
                "**/CMakeLists.txt", "tests/fuzz/corpus/**/*", "packaging/**/*"]
    seen = set()
    for pattern in patterns:
        for path in ROOT.glob(pattern):
            if path.is_file() and "build" not in path.parts[len(ROOT.parts):][0] and path not in seen:
                seen.add(path)
    return sorted(seen)


def printed(plok, path, home):
    env = dict(os.environ, HOME=home, CLICOLOR_FORCE="1", TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    run = subprocess.run([plok, "--headless", "--print", str(path)], capture_output=True, env=env, timeout=600)
    return run.returncode, run.stdout


def main():
    old, new, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as tmp:
        snippets = pathlib.Path(tmp) / "snippets"
        snippets.mkdir()
        inputs = test_snippets(snippets) + project_files() + [pathlib.Path(e) for e in extra]
        differing = [p for p in inputs if printed(old, p, tmp) != printed(new, p, tmp)]
    print(f"print_identical: {len(inputs)} inputs, {len(differing)} differ")
    for p in differing[:20]:
        print(f"  differs: {p}")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
