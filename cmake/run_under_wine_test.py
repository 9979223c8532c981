#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks when run_under_wine.py runs a program again: with stand-ins for wine that
fail to start it the ways wine does, and with ones that start it and then fail, or
succeed.

usage: run_under_wine_test.py

Each stand-in is a shell script that counts its starts in a file and behaves, at
each start, as its case says; the wrapper runs it under pipes, as ctest and the
whole-program tests do, or with a stream closed, in a file or on the null device.
"""
import os
import select
import subprocess
import sys
import tempfile
import time

WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'run_under_wine.py')
SHARED_USER_DATA = ('err:virtual:virtual_alloc_first_teb wine: failed to map the shared '
                    'user data: c0000018\n')
RESET = 'wine client error:0: recvmsg: Connection reset by peer\n'
NO_CONNECTION = ('wine: a wine server seems to be running, but I cannot connect to it.\n'
                 '   You probably need to kill that process (it might be pid 4242).\n')
NOTE = ('it looks like wine32 is missing, you should install it.\n'
        'multiarch needs to be enabled first.  as root, please\n'
        'execute "dpkg --add-architecture i386 && apt-get update &&\n'
        'apt-get install wine32:i386"\n')
GTEST_FAILURE = '[  FAILED  ] ATest.Fails\n'
# More than a pipe holds, of every byte value.
BINARY = bytes(range(256)) * 300


def retrying(report):
    return f'run_under_wine: wine did not start program.exe (status 1: {report}); retrying\n'


def giving_up(report):
    return f'run_under_wine: wine did not start program.exe in 3 tries (status 1: {report})\n'


class Case:
    def __init__(self, name, starts, attempts, status, output='', errors='',
                 streams='pipes'):
        self.name = name
        self.starts = starts  # shell commands, one for each start; the last one repeats
        self.attempts = attempts  # how many starts the wrapper makes
        self.status = status
        # What reaches standard output and standard error (the one pipe of both)
        self.output = output.encode('latin-1') if isinstance(output, str) else output
        self.errors = errors.encode('latin-1') if isinstance(errors, str) else errors
        self.streams = streams


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def say(stream, text):
    return f'printf %s {shell_quote(text)} >&{stream}'


def fails_to_start(report):
    return f'{say(2, report)}; exit 1' if report else 'exit 1'


def runs(text):
    return f'{say(1, text)}; exit 0'


CASES = [
    Case('a start that succeeds passes its streams through untouched',
         [say(1, 'out\n') + '; ' + say(2, 'err\n') + '; exit 0'], 1, 0, 'out\n', 'err\n'),
    Case('the silent collision of the shared user data, then a start',
         [fails_to_start(''), runs('ran\n')], 2, 0, 'ran\n', retrying('nothing written')),
    Case('the collision reported on the error channel, then a start',
         [fails_to_start(SHARED_USER_DATA), runs('ran\n')], 2, 0, 'ran\n',
         retrying(SHARED_USER_DATA.strip())),
    Case('a reset connection twice, then a start that fails as a test does',
         [fails_to_start(RESET), fails_to_start(RESET), say(1, GTEST_FAILURE) + '; exit 1'],
         3, 1, GTEST_FAILURE, retrying(RESET.strip()) * 2),
    Case('a server that does not answer, under the note of the wine script',
         [fails_to_start(NOTE + NO_CONNECTION), say(2, NOTE) + '; ' + runs('ran\n')], 2, 0,
         'ran\n', retrying(NO_CONNECTION.split('\n')[0]) + NOTE),
    Case('a start that never comes: three tries, the last report and the reason',
         [fails_to_start(RESET)], 3, 1, '',
         retrying(RESET.strip()) * 2 + RESET + giving_up(RESET.strip())),
    Case('a test that fails: no retry', [say(1, GTEST_FAILURE) + '; exit 1'], 1, 1,
         GTEST_FAILURE),
    Case('a failure reported on standard error only: no retry',
         [say(2, 'run-time error F6501\n') + '; exit 1'], 1, 1, '', 'run-time error F6501\n'),
    Case('the program writes, then wine reports a lost server: no retry',
         [say(1, 'banner\n') + '; ' + fails_to_start(RESET)], 1, 1, 'banner\n', RESET),
    Case('a report of wine and more: no retry', [fails_to_start(RESET + 'more\n')], 1, 1, '',
         RESET + 'more\n'),
    Case('a missing program, status 53: no retry',
         [say(2, 'wine: failed to open "/x/missing.exe": c0000135\n') + '; exit 53'], 1, 53, '',
         'wine: failed to open "/x/missing.exe": c0000135\n'),
    Case('a prefix of another user: no retry',
         [fails_to_start("wine: '/x' is not owned by you\n")], 1, 1, '',
         "wine: '/x' is not owned by you\n"),
    Case('another status with nothing written: no retry', ['exit 3'], 1, 3),
    Case('a program killed by a signal: the wrapper is killed by it too, no retry',
         ['kill -TERM $$'], 1, -15),
    Case('long binary output on both streams, and standard input reaches the program',
         ['cat; cat "$(dirname "$0")/binary" >&2; exit 0'], 1, 0, BINARY, BINARY),
    Case('standard output closed: a silent exit 1 is not evidence, no retry',
         [fails_to_start('')], 1, 1, streams='closed output'),
    Case('standard output closed: the report of wine still counts',
         [fails_to_start(RESET), 'exit 0'], 2, 0, '', retrying(RESET.strip()),
         streams='closed output'),
    Case('standard output a file it left as it was: the silence counts',
         [fails_to_start(''), runs('ran\n')], 2, 0, 'ran\n', retrying('nothing written'),
         streams='output file'),
    Case('standard output a file it wrote in: no retry',
         [say(1, 'banner\n') + '; exit 1'], 1, 1, 'banner\n', streams='output file'),
    Case('both streams one file, as with >log 2>&1: the silence counts',
         [fails_to_start(''), runs('ran\n')], 2, 0,
         retrying('nothing written') + 'ran\n', streams='one file'),
    Case('standard output the null device: a silent exit 1 is not evidence, no retry',
         [fails_to_start('')], 1, 1, streams='null output'),
    Case('standard output a file: the report of wine counts',
         [fails_to_start(SHARED_USER_DATA), runs('ran\n')], 2, 0, 'ran\n',
         retrying(SHARED_USER_DATA.strip()), streams='output file'),
    Case('one pipe for both streams, as ctest gives: the order of the bytes stays',
         ['printf a; printf b >&2; printf c; printf d >&2; exit 0'], 1, 0, 'abcd',
         streams='one pipe'),
    Case('one pipe for both streams: the silent collision, then a start',
         [fails_to_start(''), runs('ran\n')], 2, 0, retrying('nothing written') + 'ran\n',
         streams='one pipe'),
]


def stand_in(folder, case):
    """A wine whose Nth start does what the case's Nth command says."""
    count = os.path.join(folder, 'starts')
    lines = ['#!/bin/sh', f'n=$(cat {count} 2>/dev/null || echo 0); n=$((n + 1)); echo $n >{count}',
             '[ "$*" = program.exe ] || { echo "wine got $*" >&2; exit 99; }']
    for number, start in enumerate(case.starts, 1):
        test = f'[ $n -ge {number} ]' if number == len(case.starts) else f'[ $n -eq {number} ]'
        lines.append(f'if {test}; then {start}; fi')
    lines.append('exit 98')
    path = os.path.join(folder, 'wine')
    with open(path, 'w') as script:
        script.write('\n'.join(lines) + '\n')
    os.chmod(path, 0o755)
    with open(os.path.join(folder, 'binary'), 'wb') as data:
        data.write(BINARY)
    return path, count


def run(case):
    with tempfile.TemporaryDirectory() as folder:
        wine, count = stand_in(folder, case)
        command = [sys.executable, WRAPPER, wine, 'program.exe']
        stdin = BINARY if case.output == BINARY else b''
        if case.streams == 'pipes':
            done = subprocess.run(command, input=stdin, capture_output=True)
            output, errors = done.stdout, done.stderr
        elif case.streams == 'one pipe':
            done = subprocess.run(command, input=stdin, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            output, errors = done.stdout, b''
        elif case.streams == 'closed output':
            done = subprocess.run(['sh', '-c', 'exec "$@" >&-', 'sh'] + command, input=stdin,
                                  capture_output=True)
            output, errors = b'', done.stderr
        elif case.streams == 'null output':
            done = subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
            output, errors = b'', done.stderr
        else:
            one_file = case.streams == 'one file'
            with open(os.path.join(folder, 'output'), 'wb') as sink:
                done = subprocess.run(command, input=stdin, stdout=sink,
                                      stderr=subprocess.STDOUT if one_file else subprocess.PIPE)
            output = open(os.path.join(folder, 'output'), 'rb').read()
            errors = b'' if one_file else done.stderr
        starts = int(open(count).read())
    problems = []
    if starts != case.attempts:
        problems.append(f'started {starts} times, not {case.attempts}')
    if done.returncode != case.status:
        problems.append(f'status {done.returncode}, not {case.status}')
    if output != case.output:
        problems.append(f'standard output {output[:300]!r}, not {case.output[:300]!r}')
    if errors != case.errors:
        problems.append(f'standard error {errors[:300]!r}, not {case.errors[:300]!r}')
    return problems


# While the program runs: what it writes on standard error, it writes on standard
# error then; only what could still be wine's report of a failed start, with nothing
# on standard output yet, waits. Each stand-in writes, then waits for a line on its
# standard input, which the test gives once standard error has shown `expected`.
LIVE = [
    ('a report of the program reaches standard error while it runs',
     say(2, 'run-time error F6501'), b'run-time error F6501'),
    ("what looks like wine's report comes through once the program writes on standard output",
     say(2, 'wine client error:0: ') + '; ' + say(1, 'banner'), b'wine client error:0: '),
]


def run_live(name, command, expected):
    with tempfile.TemporaryDirectory() as folder:
        case = Case(name, [command + '; read answer; exit 0'], 1, 0)
        wine, _ = stand_in(folder, case)
        wrapper = subprocess.Popen([sys.executable, WRAPPER, wine, 'program.exe'],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        errors = b''
        deadline = time.monotonic() + 10
        while not errors.startswith(expected) and time.monotonic() < deadline:
            ready, _, _ = select.select([wrapper.stderr], [], [], 0.1)
            if ready:
                errors += os.read(wrapper.stderr.fileno(), 4096)
        wrapper.stdin.write(b'\n')
        wrapper.stdin.close()
        wrapper.wait()
        wrapper.stdout.close()
        wrapper.stderr.close()
    if not errors.startswith(expected):
        return [f'standard error showed {errors!r} while the program ran, not {expected!r}']
    return []


def main():
    failed = 0
    checks = [(case.name, lambda case=case: run(case)) for case in CASES]
    checks += [(name, lambda n=name, c=command, e=expected: run_live(n, c, e))
               for name, command, expected in LIVE]
    for name, check in checks:
        problems = check()
        print(('ok      ' if not problems else 'FAILED  ') + name)
        for problem in problems:
            print('        ' + problem)
        failed += bool(problems)
    print(f'{len(checks) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
