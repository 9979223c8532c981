#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the two layers' include graph and the boundary between them.

usage: check_layers.py [ROOT]

- No cycle: among the modules of textio/ and convert/ (foo.h and foo.cc are one
  module; tests and the test support in testing/ left out), no module includes,
  directly or through others, a module that includes it.
- The boundary: a file of convert/ includes of textio/ only the headers of its
  interface (INTERFACE, and TEST_HELPERS for its tests and its testing/), and names
  nothing that textio/internal/ declares, nor the namespace itself.

Prints what breaks a rule and exits 1, or prints a summary and exits 0.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = re.compile(r'\.(h|cc)$')
LAYERS = ('textio', 'convert')
INTERNAL = 'textio/internal/'

# What convert/ may include of textio/.
INTERFACE = {
    'textio/channel.h',
    'textio/fixed_text.h',
    'textio/formatting.h',
    'textio/line.h',
    'textio/platform.h',
    'textio/programming_error.h',
    'textio/slack_text.h',
    'textio/text_builder.h',
    'textio/text_io.h',
}
# What the tests and the test support of convert/ may include besides.
TEST_HELPERS = {'textio/testing/fake_platform.h', 'textio/testing/owned_line.h'}


def is_test_file(path):
    """Whether `path` is a test or test support: a *_test.cc, or a file of a testing/."""
    return bool(re.search(r'_test\.cc$', path)) or '/testing/' in '/' + path


def sources(root):
    for layer in LAYERS:
        for top, dirs, files in os.walk(os.path.join(root, layer)):
            dirs.sort()
            for name in sorted(files):
                if SOURCE.search(name):
                    path = os.path.join(top, name)
                    yield os.path.relpath(path, root).replace(os.sep, '/'), path


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def without_comments(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    text = re.sub(r'//[^\n]*', ' ', text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def internal_names(root):
    """The names that the headers of textio/internal/ declare at namespace level."""
    names = set()
    declaration = re.compile(
        r'^(?:class|struct|enum class|enum)\s+(\w+)'
        r'|^(?:inline\s+)?constexpr\s+[\w:<>]+\s+(\w+)\s*[=(]'
        r'|^(?:inline\s+)?(?:constexpr\s+)?[\w:<>*&]+\s+(\w+)\s*\(', re.M)
    for rel, path in sources(root):
        if rel.startswith(INTERNAL) and rel.endswith('.h'):
            for match in declaration.finditer(without_comments(read(path))):
                names.update(name for name in match.groups() if name)
    return names


def find_cycle(edges):
    """One cycle of the graph as a list of modules, or None."""
    state = {}
    path = []

    def visit(module):
        state[module] = 'open'
        path.append(module)
        for other in sorted(edges.get(module, ())):
            if state.get(other) == 'open':
                return path[path.index(other):] + [other]
            if other not in state:
                cycle = visit(other)
                if cycle:
                    return cycle
        state[module] = 'done'
        path.pop()
        return None

    for module in sorted(edges):
        if module not in state:
            cycle = visit(module)
            if cycle:
                return cycle
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    problems = []
    edges = {}
    names = internal_names(root)
    named = re.compile(r'\b(internal|' + '|'.join(sorted(names)) + r')\b') if names else None
    for rel, path in sources(root):
        text = read(path)
        includes = INCLUDE.findall(text)
        if not is_test_file(rel):
            module = SOURCE.sub('', rel)
            edges.setdefault(module, set())
            for included in includes:
                other = SOURCE.sub('', included)
                if other != module and os.path.exists(os.path.join(root, included)) \
                        and not is_test_file(included):
                    edges[module].add(other)
        if not rel.startswith('convert/'):
            continue
        allowed = INTERFACE | (TEST_HELPERS if is_test_file(rel) else set())
        for included in includes:
            if included.startswith('textio/') and included not in allowed:
                problems.append(f'{rel} includes {included}, which is not textio\'s interface')
        if named:
            for number, line in enumerate(without_comments(text).splitlines(), 1):
                for match in named.finditer(line):
                    problems.append(f'{rel}:{number} names {match.group(1)}, '
                                    'which is textio\'s own')
    cycle = find_cycle(edges)
    if cycle:
        problems.append('modules that include each other: ' + ' -> '.join(cycle))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    count = sum(len(others) for others in edges.values())
    print(f'{len(edges)} modules, {count} include edges, no cycle; '
          f'convert/ keeps to textio\'s interface ({len(names)} internal names)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
