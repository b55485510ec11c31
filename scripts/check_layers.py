#!/usr/bin/env python3
"""Checks every #include "..." under src/ against the layer map (src/layers.txt by default).

Prints one line per include the map forbids, as FILE:LINE, then any cycle between folders with
the include behind each step, and exits with status 1. Usage: check_layers.py [SRC_DIR [MAP]].
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.in')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class MapError(Exception):
    pass


def read_map(path):
    """Returns {name: (layer index, set of neighbour names)} in the order of the file."""
    nodes = {}
    layer = -1
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            where = f'{path}:{number}'
            if line.startswith('['):
                layer += 1
                continue
            if layer < 0:
                raise MapError(f'{where}: "{line}" comes before the first [layer]')
            name, _, rest = line.partition('->')
            name = name.strip()
            if name in nodes:
                raise MapError(f'{where}: {name} is listed twice')
            nodes[name] = (layer, set(rest.split()), where)
    for name, (layer, neighbours, where) in nodes.items():
        for other in neighbours:
            if other not in nodes:
                raise MapError(f'{where}: neighbour {other} of {name} is not in the map')
            if nodes[other][0] != layer:
                raise MapError(f'{where}: neighbour {other} of {name} is not in its layer '
                               '(lower layers are allowed anyway, higher ones never)')
    cycle = find_cycle({n: neighbours for n, (_, neighbours, _) in nodes.items()})
    if cycle:
        raise MapError(f'{path}: the neighbours form a cycle: {" -> ".join(cycle)}')
    return {name: (layer, neighbours) for name, (layer, neighbours, _) in nodes.items()}


def find_cycle(graph):
    """One cycle of the graph as a list of nodes (first == last), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 'open':
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def node_of(rel_path):
    """The map name of a file given relative to src/: its folder, or its stem at the top."""
    folder, base = os.path.split(rel_path)
    if folder:
        return folder.replace(os.sep, '/') + '/'
    return base.split('.', 1)[0]


def resolve(src, including_rel, target):
    # The compiler's order for quoted includes: beside the including file, then from src/.
    for candidate in (os.path.join(os.path.dirname(including_rel), target), target):
        candidate = os.path.normpath(candidate)
        if not candidate.startswith('..') and os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def check(src, map_path):
    """Returns the list of problems found, each a printable line."""
    try:
        layers = read_map(map_path)
    except MapError as e:
        return [str(e)]
    problems = []
    edges = {}  # (from, to) -> first "file:line" that makes the edge
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(root, name), src)
            here = node_of(rel)
            if here not in layers:
                problems.append(f'{rel}: {here} is not in the map {map_path}')
                continue
            with open(os.path.join(src, rel), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    where = f'{rel}:{number}'
                    target = resolve(src, rel, m.group(1))
                    if target is None:
                        problems.append(f'{where}: cannot find "{m.group(1)}" under {src}')
                        continue
                    there = node_of(target)
                    if there == here:
                        continue
                    edges.setdefault((here, there), where)
                    if there not in layers:
                        problems.append(f'{where}: {there} is not in the map {map_path}')
                        continue
                    layer, neighbours = layers[here]
                    if layers[there][0] < layer or there in neighbours:
                        continue
                    problems.append(f'{where}: {here} may not include {there} ("{m.group(1)}")')
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    cycle = find_cycle(graph)
    if cycle:
        steps = [f'{a} -> {b} ({edges[(a, b)]})' for a, b in zip(cycle, cycle[1:])]
        problems.append('cycle between folders: ' + ', '.join(steps))
    return problems


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = argv[1] if len(argv) > 1 else os.path.join(root, 'src')
    map_path = argv[2] if len(argv) > 2 else os.path.join(src, 'layers.txt')
    problems = check(src, map_path)
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} layering problem(s); the map is {map_path}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
