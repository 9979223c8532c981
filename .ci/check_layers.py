#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the two layers' include graph and the boundary between them.

usage: check_layers.py [ROOT]

Every file of textio/ and convert/ is read as the compiler reads it: lines joined
where they end in a backslash, then comments dropped and the insides of string and
character literals blanked. Each #include is resolved to a file, whatever its form:
"name" from the including file's folder and then from ROOT and textio's interface
folder, <name> from those two; one
whose name comes from a macro cannot be followed and is refused.

- No cycle: among the modules of textio/ and convert/ (foo.h and foo.cc are one
  module; tests and the test support in testing/ left out), no module includes,
  directly or through others, a module that includes it.
- The boundary: a file of convert/ includes of textio/ only the headers of its
  interface folder (INTERFACE, and TEST_HELPERS for its tests and its testing/), and
  names nothing that textio/internal/ declares, nor the namespace itself; the
  interface's headers include nothing of textio/ outside the interface.

Prints what breaks a rule and exits 1, or prints a summary and exits 0.
"""
import os
import re
import sys

SOURCE = re.compile(r'\.(h|cc)$')
LAYERS = ('textio', 'convert')
INTERNAL = 'textio/internal/'

# What convert/ may include of textio/: its interface folder, which is all that
# the build puts on convert/'s include path.
INTERFACE = 'textio/include/'
# Where the build looks for a written include besides the including folder.
INCLUDE_ROOTS = ('', 'textio/include')
TEST_HELPERS = {'textio/testing/fake_platform.h', 'textio/testing/owned_line.h'}

KEYWORDS = {
    'alignas', 'auto', 'bool', 'char', 'class', 'const', 'consteval', 'constexpr',
    'constinit', 'decltype', 'default', 'delete', 'double', 'enum', 'explicit', 'extern',
    'final', 'float', 'friend', 'inline', 'int', 'long', 'noexcept', 'operator',
    'override', 'short', 'signed', 'static', 'struct', 'template', 'typename', 'union',
    'unsigned', 'using', 'virtual', 'void', 'volatile', 'namespace', 'return', 'std',
}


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


def joined_lines(text):
    """The text's lines with each line that ends in a backslash joined to the next,
    numbered as lex numbers them."""
    lines = []
    logical = []
    for physical in text.split('\n'):
        if physical.endswith('\\'):
            logical.append(physical[:-1])
            continue
        logical.append(physical)
        lines.append(''.join(logical))
        lines.extend([''] * (len(logical) - 1))
        logical = []
    if logical:
        lines.append(''.join(logical))
    return lines


def lex(text):
    """The text as the compiler sees it: lines ended by a backslash joined to the
    next (the lines keep their numbers: a joined line's number is its first), each
    comment a blank, each string or character literal's inside blanked. Returns the
    lines."""
    lines = joined_lines(text)
    out = []
    in_comment = False
    for line in lines:
        result = []
        i = 0
        while i < len(line):
            if in_comment:
                end = line.find('*/', i)
                if end < 0:
                    i = len(line)
                    continue
                in_comment = False
                result.append(' ')
                i = end + 2
                continue
            c = line[i]
            if line.startswith('//', i):
                break
            if line.startswith('/*', i):
                in_comment = True
                i += 2
                continue
            raw = re.match(r'(?:u8|u|U|L)?R"([^ ()\\\t]{0,16})\(', line[i:])
            if raw and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == '_')):
                end = line.find(')' + raw.group(1) + '"', i + raw.end())
                end = len(line) if end < 0 else end + len(raw.group(1)) + 2
                result.append('""')
                i = end
                continue
            if c in '"\'':
                # A quote between digits separates them (1'000).
                if c == "'" and i > 0 and line[i - 1].isalnum() and \
                        i + 1 < len(line) and line[i + 1].isalnum() and \
                        re.match(r'.*\b\d[\w\']*$', line[:i]):
                    result.append(c)
                    i += 1
                    continue
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == '\\' else 1
                result.append(c + c)
                i = j + 1
                continue
            result.append(c)
            i += 1
        out.append(''.join(result))
    return out


DIRECTIVE = re.compile(r'^\s*#\s*include\b\s*(.*)$')


def includes(raw_lines, lexed):
    """The includes of a file: (line number, form, name), where form is '"', '<' or
    None for one whose name is not written out."""
    found = []
    for number, line in enumerate(lexed, 1):
        match = DIRECTIVE.match(line)
        if not match:
            continue
        # The lexed line has its literal blanked: take the name from the raw line
        # that the directive starts, joined as the lexer joined it.
        raw = raw_lines[number - 1]
        written = re.match(r'^\s*#\s*include\s*("([^"\n]*)"|<([^>\n]*)>)', raw)
        if written and match.group(1).strip()[:1] in '"<':
            if written.group(2) is not None:
                found.append((number, '"', written.group(2)))
            else:
                found.append((number, '<', written.group(3)))
        else:
            found.append((number, None, match.group(1).strip()))
    return found


def resolve(root, rel, form, name):
    """The file, relative to root, that an include of `name` in the file `rel`
    reaches, or None when it is not one of the project's."""
    candidates = []
    if form == '"':
        candidates.append(os.path.join(os.path.dirname(os.path.join(root, rel)), name))
    candidates.extend(os.path.join(root, folder, name) for folder in INCLUDE_ROOTS)
    for candidate in candidates:
        if os.path.isfile(candidate):
            path = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
            if path.startswith('..'):
                return None
            return path.replace(os.sep, '/')
    return None


def namespace_level_names(lexed):
    """The names that a header declares at namespace level: types, aliases,
    functions and variables."""
    text = '\n'.join(lexed)
    text = re.sub(r'^\s*#.*$', ' ', text, flags=re.M)
    names = set()
    stack = []  # 'namespace' or 'other' for each open brace
    parens = 0
    angle = 0
    tokens = re.finditer(r'[A-Za-z_]\w*|::|[{}()<>;=\[,*&]', text)
    previous = []
    pending_namespace = False
    for token in tokens:
        t = token.group(0)
        at_level = all(kind == 'namespace' for kind in stack) and parens == 0
        if t == '{':
            stack.append('namespace' if pending_namespace else 'other')
            pending_namespace = False
            previous = []
            continue
        if t == '}':
            if stack:
                stack.pop()
            previous = []
            continue
        if not at_level:
            if t == '(':
                parens += 1
            elif t == ')':
                parens = max(0, parens - 1)
            continue
        if t == 'namespace':
            pending_namespace = True
        if t == '(':
            parens += 1
        elif t == ')':
            parens = max(0, parens - 1)
        if t == '<':
            angle += 1
        elif t == '>':
            angle = max(0, angle - 1)
        if angle == 0 and t in ('(', '=', ';', '[', '{') and previous:
            last = previous[-1]
            if re.match(r'[A-Za-z_]\w*$', last) and last not in KEYWORDS and len(previous) > 1:
                before = previous[-2]
                if re.match(r'[A-Za-z_]\w*$|[>*&]$', before) and before not in ('return',):
                    names.add(last)
        if len(previous) >= 1 and previous[-1] in ('class', 'struct', 'enum', 'union', 'using') \
                and re.match(r'[A-Za-z_]\w*$', t) and t not in KEYWORDS:
            names.add(t)
        if t == ';':
            previous = []
            angle = 0
        else:
            previous.append(t)
    names.discard('internal')
    return names


def module_of(path):
    """The module of a file: its path without extension, an interface header taken
    with its source beside the layer's other files."""
    if path.startswith(INTERFACE):
        path = 'textio/' + path[len(INTERFACE):].split('/', 1)[1]
    return SOURCE.sub('', path)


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
    files = {}
    for rel, path in sources(root):
        text = read(path)
        files[rel] = (joined_lines(text), lex(text))
    names = set()
    for rel, (_, lexed) in files.items():
        if rel.startswith(INTERNAL) and rel.endswith('.h'):
            names |= namespace_level_names(lexed)
    named = re.compile(r'\b(internal|' + '|'.join(sorted(names)) + r')\b')
    for rel, (raw, lexed) in files.items():
        module = module_of(rel)
        test = is_test_file(rel)
        if not test:
            edges.setdefault(module, set())
        allowed = TEST_HELPERS if test else set()
        for number, form, name in includes(raw, lexed):
            if form is None:
                problems.append(f'{rel}:{number} includes through a macro ({name}), '
                                'which this check cannot follow')
                continue
            target = resolve(root, rel, form, name)
            if target is None:
                continue
            if not test and SOURCE.search(target) and not is_test_file(target):
                other = module_of(target)
                if other != module:
                    edges[module].add(other)
            if rel.startswith('convert/') and target.startswith('textio/') \
                    and not target.startswith(INTERFACE) and target not in allowed:
                problems.append(f'{rel}:{number} includes {target}, '
                                'which is not textio\'s interface')
            if rel.startswith(INTERFACE) and target.startswith('textio/') \
                    and not target.startswith(INTERFACE):
                problems.append(f'{rel}:{number} includes {target}: the interface '
                                'includes nothing of the layer\'s own')
        if rel.startswith('convert/'):
            for number, line in enumerate(lexed, 1):
                if DIRECTIVE.match(line):
                    continue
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
