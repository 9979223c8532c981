#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the commands that a Markdown page shows, in the order it shows them.

usage: readme_commands.py [--list] PAGE

A command is a fenced block of the page whose language is `sh` or `powershell`:

    ```sh                                 run from the repository's root with bash
    ```sh input="sample\\nn\\n"            the same, with that standard input
    ```sh manual="why"                     not run here; listed with the reason
    ```powershell                          not run here: it needs Windows

Every other fenced block (`text`, output) is not a command, and a command line
outside a fenced block is an error: so every command the page shows is either run
or listed with its reason. With --list nothing runs. Exits 1 when a command fails.
"""
import os
import re
import subprocess
import sys
import time

FENCE = re.compile(r'^```(\S*)(.*)$')
ATTRIBUTE = re.compile(r'(\w+)="((?:\\.|[^"\\])*)"')
# A line that looks like a command, in an indented block outside a fence.
LOOSE = re.compile(r'^ {4,}(cmake|ctest|bash|python3|cp|mkdir|build|sudo|cd|TEXCHANGE_)\b')


class Block:
    def __init__(self, line, language, attributes, text):
        self.line = line
        self.language = language
        self.attributes = attributes
        self.text = text

    def reason(self):
        """Why the block is not run here, or None when it is."""
        if self.language == 'powershell':
            return 'PowerShell: it runs on Windows'
        return self.attributes.get('manual')


def blocks(page):
    found, problems = [], []
    lines = open(page, encoding='utf-8').read().split('\n')
    at = 0
    while at < len(lines):
        fence = FENCE.match(lines[at])
        if not fence:
            if LOOSE.match(lines[at]):
                problems.append(f'{page}:{at + 1}: a command outside a fenced block: '
                                f'{lines[at].strip()}')
            at += 1
            continue
        language, rest = fence.group(1), fence.group(2)
        end = at + 1
        while end < len(lines) and lines[end] != '```':
            end += 1
        if end == len(lines):
            problems.append(f'{page}:{at + 1}: a fenced block that does not end')
            break
        if language in ('sh', 'powershell'):
            attributes = {key: bytes(value, 'utf-8').decode('unicode_escape')
                          for key, value in ATTRIBUTE.findall(rest)}
            found.append(Block(at + 1, language, attributes, '\n'.join(lines[at + 1:end])))
        at = end + 1
    return found, problems


def main():
    arguments = sys.argv[1:]
    listing = '--list' in arguments
    arguments = [a for a in arguments if a != '--list']
    if len(arguments) != 1:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    page = arguments[0]
    root = os.path.dirname(os.path.abspath(os.path.dirname(__file__)))
    found, problems = blocks(page)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    ran = 0
    for block in found:
        reason = block.reason()
        if reason is not None:
            print(f'not run ({reason}), {page}:{block.line}:')
            print('    ' + block.text.replace('\n', '\n    '))
            continue
        if listing:
            print(f'runs, {page}:{block.line}:')
            print('    ' + block.text.replace('\n', '\n    '))
            continue
        print(f'--- {page}:{block.line}: {block.text.splitlines()[0]}', flush=True)
        started = time.monotonic()
        run = subprocess.run(['bash', '-euo', 'pipefail', '-c', block.text], cwd=root,
                             input=block.attributes.get('input', '').encode('latin-1'))
        seconds = time.monotonic() - started
        if run.returncode != 0:
            print(f'{page}:{block.line}: the command failed with status {run.returncode} '
                  f'after {seconds:.0f} s')
            return 1
        ran += 1
        print(f'    passed in {seconds:.0f} s', flush=True)
    if not listing:
        print(f'{ran} commands of {page} ran and passed; '
              f'{sum(1 for b in found if b.reason() is not None)} are not run here')
    return 0


if __name__ == '__main__':
    sys.exit(main())
