#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the layers' include graph and the boundaries between them.

usage: check_layers.py [ROOT]

The layers, from the bottom: textio/ (the I/O layer), convert/ (the conversion
program) and batch/ (the batch program, over convert/'s rules). The two programs'
folders see textio/ through its interface folder alone.

The boundaries are read off the compiler: each source and header of convert/ and
batch/ and each header of textio's interface folder is run through its preprocessor
(CXX, or c++) with the include folders that the build gives the file (for convert/,
textio's interface folder, and ROOT for the tests; for batch/, ROOT and then the
interface folder), and the files that it opens, each taken to the real file it is,
are that file's includes. Whatever the spelling, the extension or the folders on the
way:

- a file of convert/ or batch/ reaches of textio/ only the headers of its interface
  folder (INTERFACE, and TEST_HELPERS for its tests and its testing/), by its own
  includes or through files of no layer; what those headers include is the layer's
  own;
- the interface's headers reach nothing of textio/ outside the interface;
- no file reaches a file of a layer above its own: nothing of convert/ or batch/ from
  textio/, nothing of batch/ from convert/.

Every .h and .cc of the layers is also read as text: lines joined where they end in
a backslash, then comments dropped and the insides of string and character literals
blanked. Each #include is resolved to a file, whatever its form: "name" from the
including file's folder and then from ROOT and textio's interface folder, <name>
from those two; one whose name comes from a macro cannot be followed and is refused.
An include of a file of no layer is followed, the same way, to the files of the
layers that it leads to.

- No cycle: among the modules of the layers (foo.h and foo.cc are one module; tests
  and the test support in testing/ left out), no module includes, directly or
  through others, a module that includes it.
- The includes read from the text keep to the boundaries too, for the compiler here
  skips those in a branch for another system, and it reads none of textio's own
  files.
- No file of convert/ or batch/ that the compiler reads names anything that
  textio/internal/ declares, nor the namespace itself.

Prints what breaks a rule and exits 1, or prints a summary and exits 0.
"""
import concurrent.futures
import os
import re
import shlex
import subprocess
import sys

SOURCE = re.compile(r'\.(h|cc)$')
# The layers from the bottom up: a file may include of its own layer and of those
# below it, never of one above.
LAYERS = ('textio', 'convert', 'batch')
INTERNAL = 'textio/internal/'

# What the programs may include of textio/: its interface folder, which is all that
# the build puts on convert/'s include path. batch/ has ROOT on its path too, so an
# include of textio's own files by name compiles there: this check refuses it.
INTERFACE = 'textio/include/'
# The programs over textio/, which keep to its interface.
PROGRAMS = ('convert/', 'batch/')
# The files that the boundary holds to the interface: the programs' and the
# interface's own.
BOUNDARY = PROGRAMS + (INTERFACE,)
# Where the build looks for a written include besides the including folder.
INCLUDE_ROOTS = ('', 'textio/include')
# The include folders that the build gives the files of a folder, in its order
# (batch/'s own ROOT before the interface folder that textio/ gives it), and those
# of the others.
COMPILER_FOLDERS = {'batch/': ('', 'textio/include')}
DEFAULT_COMPILER_FOLDERS = ('textio/include', '')
TEST_HELPERS = {'textio/testing/fake_platform.h', 'textio/testing/owned_line.h'}

# The compiler that reads the includes, and how many run at once.
COMPILER = shlex.split(os.environ.get('CXX') or 'c++')
WORKERS = min(6, os.cpu_count() or 1)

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


def layer_of(path):
    """The layer of a file relative to ROOT, as its place in LAYERS from the bottom,
    or None for a file of no layer."""
    for level, layer in enumerate(LAYERS):
        if path.startswith(layer + '/'):
            return level
    return None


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
    raw_end = None  # what closes a raw string literal that goes on past its line
    for line in lines:
        result = []
        i = 0
        while i < len(line):
            if raw_end:
                end = line.find(raw_end, i)
                if end < 0:
                    i = len(line)
                    continue
                i = end + len(raw_end)
                raw_end = None
                continue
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
                close = ')' + raw.group(1) + '"'
                end = line.find(close, i + raw.end())
                if end < 0:
                    raw_end = close
                    end = len(line)
                else:
                    end += len(close)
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


# A directive starts with # or with its digraph %:.
DIRECTIVE = re.compile(r'^\s*(?:#|%:)\s*include\b\s*(.*)$')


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
        written = re.match(r'^\s*(?:#|%:)\s*include\s*("([^"\n]*)"|<([^>\n]*)>)', raw)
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


def refusal(including, target):
    """What the boundaries say of an include of `target` by `including`, a file of a
    layer (both relative to ROOT): the end of the message that refuses it, or None
    when it keeps to them."""
    below, above = layer_of(including), layer_of(target)
    if above is not None and above > below:
        return f', which is of {LAYERS[above]}/, a layer above {LAYERS[below]}/'
    if not target.startswith('textio/') or target.startswith(INTERFACE):
        return None
    if including.startswith(INTERFACE):
        return ': the interface includes nothing of the layer\'s own'
    if not including.startswith(PROGRAMS):
        return None
    if is_test_file(including) and target in TEST_HELPERS:
        return None
    return ', which is not textio\'s interface'


def reached_through(root, start, seen):
    """The files of the layers that an include of `start`, a file of no layer, leads
    to as the text reads, each with the files of no layer on the way:
    [(file, [start, ...])]. `seen` holds the files of no layer already followed."""
    found = []
    if start in seen:
        return found
    seen.add(start)
    path = os.path.join(root, start)
    if not os.path.isfile(path):
        return found
    text = read(path)
    for _, form, name in includes(joined_lines(text), lex(text)):
        if form is None:
            continue
        target = resolve(root, start, form, name)
        if target is None:
            continue
        if layer_of(target) is not None:
            found.append((target, [start]))
        else:
            found.extend((reached, [start] + way)
                         for reached, way in reached_through(root, target, seen))
    return found


def project_file(root, path):
    """The real file that `path`, as the compiler names it from ROOT, is: relative to
    ROOT when it is under it, else absolute."""
    real = os.path.realpath(os.path.join(root, path))
    rel = os.path.relpath(real, root)
    if rel == os.pardir or rel.startswith(os.pardir + os.sep):
        return real
    return rel.replace(os.sep, '/')


def compiled_includes(root, rel):
    """The files that the preprocessor opens for the file `rel` of ROOT, in the
    order it opens them, as (depth, file): 1 for what `rel` includes, 2 for what
    those include, and so on. A file included again behind its guard is not opened
    again. Returns the compiler's complaint instead when it cannot read them."""
    folders = next((folders for prefix, folders in COMPILER_FOLDERS.items()
                    if rel.startswith(prefix)), DEFAULT_COMPILER_FOLDERS)
    command = COMPILER + ['-std=c++20', '-x', 'c++', '-E', '-H', '-o', os.devnull]
    for folder in folders:
        command += ['-I', os.path.join(root, folder) if folder else root]
    command.append(rel)
    try:
        result = subprocess.run(command, cwd=root, capture_output=True,
                                encoding='utf-8', errors='replace')
    except OSError as error:
        return f'{COMPILER[0]} does not run: {error}'
    # -H writes each file it opens as a line of dots, one for each level, and the
    # file's path.
    lines = result.stderr.splitlines()
    if result.returncode != 0:
        # The complaint, not a file that -H names (bits/types/error_t.h).
        errors = [line for line in lines
                  if 'error' in line and not re.match(r'\.+ ', line)]
        return errors[0] if errors else f'exit {result.returncode}'
    opened = []
    for line in lines:
        match = re.match(r'(\.+) (.+)$', line)
        if match:
            opened.append((len(match.group(1)), project_file(root, match.group(2))))
    return opened


def boundary_problems(unit, opened):
    """What breaks the boundaries in the files that the compiler opened for `unit`,
    as {(file, target): problem}: each told of the file of a layer nearest above the
    target, which includes it or the detour of files of no layer that leads to it."""
    found = {}
    chain = [unit]  # the file at each depth above the one opened now
    entry = None  # the depth of a file of textio's own, whose includes are its own
    for depth, path in opened:
        if entry is not None and depth > entry:
            continue
        entry = None
        del chain[depth:]
        chain.append(path)
        if layer_of(path) is None:
            continue
        if path.startswith('textio/') and not path.startswith(INTERFACE):
            entry = depth
        holder = max(i for i in range(depth) if layer_of(chain[i]) is not None)
        reason = refusal(chain[holder], path)
        if reason:
            detour = chain[holder + 1:depth]
            through = f' (through {" -> ".join(detour)})' if detour else ''
            found[(chain[holder], path)] = \
                f'{chain[holder]} includes {path}{reason}{through}'
    return found


def main():
    root = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else '.')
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
    units = [rel for rel in files if rel.startswith(BOUNDARY)]
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        compiled = dict(zip(units, pool.map(lambda rel: compiled_includes(root, rel), units)))
    refused = set()
    detours = []  # (file, line, file of a layer, files of no layer on the way)
    followed = {}  # what each file of no layer leads to
    for rel, (raw, lexed) in files.items():
        module = module_of(rel)
        test = is_test_file(rel)
        if not test:
            edges.setdefault(module, set())
        for number, form, name in includes(raw, lexed):
            if form is None:
                problems.append(f'{rel}:{number} includes through a macro ({name}), '
                                'which the include graph cannot follow')
                continue
            target = resolve(root, rel, form, name)
            if target is None:
                continue
            if layer_of(target) is None:
                if target not in followed:
                    followed[target] = reached_through(root, target, set())
                detours.extend((rel, number, reached, way)
                               for reached, way in followed[target])
                continue
            if not test and SOURCE.search(target) and not is_test_file(target):
                other = module_of(target)
                if other != module:
                    edges[module].add(other)
            reason = refusal(rel, target)
            if reason:
                problems.append(f'{rel}:{number} includes {target}{reason}')
                refused.add((rel, target))
    read_files = set()
    for unit, opened in compiled.items():
        if isinstance(opened, str):
            problems.append(f'{unit}: the compiler cannot read its includes: {opened}')
            continue
        read_files.update(path for _, path in opened)
        for key, problem in boundary_problems(unit, opened).items():
            if key not in refused:
                problems.append(problem)
                refused.add(key)
    # The detours that the text reads and the compiler did not (another system's
    # branch, or a file of textio's own, which it does not read).
    for rel, number, target, way in detours:
        reason = refusal(rel, target)
        if reason and (rel, target) not in refused:
            problems.append(f'{rel}:{number} includes {target}{reason} '
                            f'(through {" -> ".join(way)})')
            refused.add((rel, target))
    for rel in sorted(set(units) | read_files):
        if not rel.startswith(PROGRAMS):
            continue
        lexed = files[rel][1] if rel in files else lex(read(os.path.join(root, rel)))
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
    print(f'{len(edges)} modules, {count} include edges, no cycle, no layer includes '
          f'one above it; convert/ and batch/ keep to textio\'s interface in what the '
          f'compiler includes for {len(units)} files ({len(names)} internal names)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
