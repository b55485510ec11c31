#!/usr/bin/env python3
"""Runs scripts/check_layers.py on tiny source trees written for each case."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check_layers.py')

MAP = textwrap.dedent('''\
    # low first
    [bottom]
    base/
    [state]
    state
    [middle]
    util/      -> lib/
    lib/
    [top]
    main_screen
    main       -> main_screen
    ''')


def run(files, layer_map=MAP):
    """Writes `files` ({path under src/: text}) and the map, runs the check: (status, output)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'src')
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        map_path = os.path.join(tmp, 'layers.txt')
        with open(map_path, 'w', encoding='utf-8') as f:
            f.write(layer_map)
        done = subprocess.run([sys.executable, SCRIPT, src, map_path], capture_output=True, text=True)
        return done.returncode, done.stdout


def includes(*targets):
    return '#pragma once\n' + ''.join(f'#include "{t}"\n' for t in targets)


ALLOWED = {
    'base/utf.h': '#pragma once\n#include <string>\n',
    'lib/lib.h': includes('base/utf.h'),
    'util/helper.h': includes('lib/lib.h', 'state.h', 'util/other.h'),
    'util/other.h': includes('helper.h'),  # found next to the including file
    'state.h': includes('base/utf.h'),
    'main_screen.h': includes('util/helper.h'),
    'main.cpp': includes('main_screen.h', 'state.h'),
}


class CheckLayers(unittest.TestCase):
    def test_allowed_edges_pass(self):
        status, output = run(ALLOWED)
        self.assertEqual((status, output), (0, ''))

    def test_forbidden_edges_fail_with_file_and_line(self):
        cases = [
            # (file added to the allowed tree, the line the check must print)
            ('base/up.h', includes('state.h'), 'base/up.h:2: base/ may not include state'),
            ('lib/back.cpp', '// lib\n' + includes('util/helper.h'), 'lib/back.cpp:3: lib/ may not include util/'),
            ('state.cpp', includes('main_screen.h'), 'state.cpp:2: state may not include main_screen'),
            ('main_screen.cpp', includes('main.h'), 'main_screen.cpp:2: cannot find "main.h"'),
            ('extra/x.h', includes('base/utf.h'), 'extra/x.h: extra/ is not in the map'),
        ]
        for path, text, expected in cases:
            with self.subTest(path):
                status, output = run({**ALLOWED, path: text})
                self.assertEqual(status, 1)
                self.assertIn(expected, output)

    def test_a_cycle_between_folders_fails_naming_each_include(self):
        status, output = run({**ALLOWED, 'lib/cycle.cpp': includes('util/helper.h')})
        self.assertEqual(status, 1)
        self.assertIn('lib/cycle.cpp:2: lib/ may not include util/', output)
        self.assertIn('cycle between folders: lib/ -> util/ (lib/cycle.cpp:2), '
                      'util/ -> lib/ (util/helper.h:2)', output)

    def test_a_map_that_allows_a_cycle_or_an_upward_neighbour_is_refused(self):
        cyclic = MAP.replace('\nlib/\n', '\nlib/ -> util/\n')
        status, output = run(ALLOWED, cyclic)
        self.assertEqual(status, 1)
        self.assertIn('the neighbours form a cycle: lib/ -> util/ -> lib/', output)
        upward = MAP.replace('\nlib/\n', '\nlib/ -> main\n')
        status, output = run(ALLOWED, upward)
        self.assertEqual(status, 1)
        self.assertIn('neighbour main of lib/ is not in its layer', output)


if __name__ == '__main__':
    unittest.main()
