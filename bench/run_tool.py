#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Runs a tool REPEAT times and prints its mean user and system CPU seconds. OUTPUT
# is deleted before each run; the runs are timed from the kernel's accounting of
# this runner's children, started with posix_spawn so that nothing of the runner
# runs in them, and runs shorter than a clock tick add up.
#
# Usage: run_tool.py REPEAT OUTPUT STDIN STDOUT PROGRAM [ARGUMENT...]
#        (STDIN and STDOUT are file names; - is /dev/null)
import os
import resource
import sys


def main():
    repeat, output, stdin, stdout = int(sys.argv[1]), *sys.argv[2:5]
    command = sys.argv[5:]
    source = os.devnull if stdin == "-" else stdin
    target = os.devnull if stdout == "-" else stdout
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, source, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    user = system = 0.0
    for _ in range(repeat):
        if os.path.lexists(output):
            os.unlink(output)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
        os.waitpid(pid, 0)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        user += after.ru_utime - before.ru_utime
        system += after.ru_stime - before.ru_stime
    print(f"{user / repeat:.6f} {system / repeat:.6f}")


if __name__ == "__main__":
    main()
