#!/usr/bin/env python3
"""Checks the include directions of the UI library.

Fails (exit status 1, one line per fault) when
  * two units of ui/core reach each other through includes, directly or through other units of
    ui/core (a unit is a header and its source file of the same name: Foo.h and Foo.cpp), or
  * a file of ui/core includes a file of ui/controls.

Usage: check_includes.py [ui folder]   (default: the ui folder beside this script's folder)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.inl')


def unit_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def read_includes(path):
    with open(path, encoding='utf-8', errors='replace') as handle:
        text = handle.read()
    # Comments may mention includes; drop them first.
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.DOTALL)
    text = re.sub(r'//[^\n]*', '', text)
    return INCLUDE.findall(text)


def resolve(core, ui, name):
    """The file an include of a ui/core file names, searched as the compiler would for the core:
    next to the including file first, then from the ui folder (core/..., controls/...)."""
    for base in (core, ui):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the components of the graph, each a sorted list."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for target in edges:
                if target not in index:
                    index[target] = low[target] = counter[0]
                    counter[0] += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(graph[target]))))
                    advanced = True
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                out.append(sorted(component))
    return out


def check(ui):
    core = os.path.join(ui, 'core')
    controls = os.path.join(ui, 'controls')
    if not os.path.isdir(core):
        return ['no folder %s' % core]
    faults = []
    graph = {}
    # (from unit, to unit) -> the include lines that make the edge
    reasons = {}
    for name in sorted(os.listdir(core)):
        path = os.path.join(core, name)
        if not name.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
            continue
        unit = unit_of(name)
        graph.setdefault(unit, set())
        for included in read_includes(path):
            target = resolve(core, ui, included)
            if target is None:
                continue  # a system or third-party header
            if os.path.commonpath([target, controls]) == controls:
                faults.append('ui/core/%s includes a control header: "%s"' % (name, included))
                continue
            if os.path.dirname(target) != core:
                continue
            other = unit_of(target)
            if other == unit:
                continue
            graph[unit].add(other)
            graph.setdefault(other, set())
            reasons.setdefault((unit, other), []).append('%s includes "%s"' % (name, included))
    for component in strongly_connected(graph):
        if len(component) < 2:
            continue
        members = set(component)
        lines = ['include circle in ui/core between %s:' % ', '.join(component)]
        for (source, target), why in sorted(reasons.items()):
            if source in members and target in members:
                lines.append('    %s -> %s (%s)' % (source, target, '; '.join(why)))
        faults.append('\n'.join(lines))
    return faults


def main(argv):
    ui = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ui')
    faults = check(os.path.abspath(ui))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print('ui/core: no include circle, no control header')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
