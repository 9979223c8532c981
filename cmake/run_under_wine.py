#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a Windows program under wine, and again when wine did not start it at all.

usage: run_under_wine.py WINE PROGRAM [ARGUMENT...]

The tests run every Windows program through this: CMake as the emulator of the
cross-build (which lists the unit tests with it too), the whole-program tests
through tests/wine_texchange.sh. What the program writes reaches standard output
and standard error byte for byte, and its exit status is this script's; the
script adds nothing to a run that started.

How wine 8.0 (Debian's, 64-bit only) fails to start a program, as seen here in
loops of some 30,000 starts of the unit tests, four to six at a time, and by
breaking its prefix and its server on purpose:

- About one start in 4,000 to 7,000, the fixed mapping of the shared user data
  collides with what the system placed at random: wine exits with status 1 before
  it even connects to its server, and says only, on the error channel that
  WINEDEBUG=-all (the tests' setting) silences,
      err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018
  So under the tests: status 1, after about 10 ms, and not a byte on either
  stream. This is the failure that made a ctest run fail now and then.
- A server that goes away while a new client waits to be accepted (one that
  exits as the last program of the prefix ends) resets the connection: status 1
  and, whatever WINEDEBUG says,
      wine client error:0: recvmsg: Connection reset by peer
  Thread 0: the process had no thread yet, so nothing of the program ran. Seen
  once in those loops; the same with a stand-in server that closes its socket
  with the client still in its queue.
- A server that holds the prefix's lock but does not answer: after some 6 s,
  status 1 and
      wine: a wine server seems to be running, but I cannot connect to it.
         You probably need to kill that process (it might be pid 18044).
  Seen with a stand-in server only.
Each of these goes otherwise at the next start, and is run again here. Nothing
else is, and these are passed on as they are:
- The setup refused, the same at every start: status 1 and a line of "wine: ...",
  such as "wine: '/x' is not owned by you", "wine: invalid directory x in
  WINEPREFIX: not an absolute path", "wine: '/tmp/wine-.../server-...' must not be
  accessible by other users", "wine: '.../socket' is not a socket"; status 53 and
  "wine: failed to open "/x/missing.exe": c0000135", or "wine: could not load
  kernel32.dll, status c0000135" for a prefix without its system. A Windows name
  of no program, or a file that is none, gives status 1 and, on standard output,
  "Application could not be started, or no application associated with the ..."
  and "ShellExecuteEx failed: File not found.".
- A server that accepts the client and then drops it: status 0 and no output at
  all, a success to every eye; the tests' programs always write something, so
  their checks fail on it.
- The server killed while the program runs: the program ends at its next call to
  the server, after what it wrote; not a start.
- A program that ran and failed: a GoogleTest program exits 1 after its results
  on standard output, texchange after its banner.

So a run counts as not started when wine exited with status 1 and either nothing
came on either stream, or standard error held nothing but one of the reports above
(and the note of Debian's wine script that wine32 is missing, which it adds unless
WINEDEBUG turns everything off) and nothing came on standard output. Then the
program runs again, up to ATTEMPTS times in all, each time with a line on standard
error: "run_under_wine: wine did not start NAME (status 1: REPORT); retrying".

What came is known of a stream that is a pipe with a reader, as under ctest and the
whole-program tests: the program then writes into a pipe of this script's, which
passes every byte on as it comes. Standard error is held back while what came could
still be one of wine's reports and standard output is empty, so a start that failed
leaves nothing of itself; a program's first bytes of its own let it go at once. Any
other stream goes to the program as it is, and so does standard input: the program
sees each stream as it would without this script. Of an ordinary file, its size, the
time of its last change and its offset before and after tell whether anything was
written in it (wine's reports in it are not read); of a stream that is closed, a
device, a terminal or a pipe whose reader has gone, nothing is known, so a silence
there is no sign of a failed start.
"""
import ctypes
import os
import re
import select
import signal
import sys
import time

ATTEMPTS = 3
PAUSE_SECONDS = 0.2
LOG_PREFIX = 'run_under_wine: '
PR_SET_PDEATHSIG = 1

# Lines of wine's that tell of a start that can go otherwise the next time.
TRANSIENT = [
    re.compile(rb'err:virtual:\w+ wine: failed to map the shared user data: c0000018'),
    re.compile(rb'wine client error:0: .*'),
    re.compile(rb'wine: a wine server seems to be running, but I cannot connect to it\.'),
    re.compile(rb'   You probably need to kill that process \(it might be pid \d+\)\.'),
]
# The note of Debian's wine script, on every start unless WINEDEBUG is -all.
NOTE = [
    re.compile(rb'it looks like wine32 is missing, you should install it\.'),
    re.compile(rb'multiarch needs to be enabled first\.  as root, please'),
    re.compile(rb'execute "dpkg --add-architecture i386 && apt-get update &&'),
    re.compile(rb'apt-get install wine32:i386"'),
    re.compile(rb'as root, please execute "apt-get install wine32:i386"'),
]
# How those lines begin: a partial line that could still become one is held back.
BEGINNINGS = [b'err:virtual:', b'wine client error:0: ', b'wine: a wine server seems',
              b'   You probably need to kill', b'it looks like wine32', b'multiarch needs',
              b'execute "dpkg', b'apt-get install wine32', b'as root, please execute']
HOLD_LIMIT = 4096


def wine_lines(text):
    """Whether `text` may be wine's report of a start that failed, or the start of one."""
    if len(text) > HOLD_LIMIT:
        return False
    *lines, partial = text.split(b'\n')
    for line in lines:
        if not any(p.fullmatch(line) for p in TRANSIENT + NOTE):
            return False
    return not partial or any(b.startswith(partial) or partial.startswith(b)
                              for b in BEGINNINGS)


def transient_report(text):
    """The line of wine's in `text` that tells of a start that failed, if there is one
    and nothing else but the script's note."""
    if not text.endswith(b'\n') or not wine_lines(text):
        return None
    for line in text.split(b'\n'):
        if any(p.fullmatch(line) for p in TRANSIENT):
            return line.decode('utf-8', 'replace')
    return None


def is_open(fd):
    try:
        os.fstat(fd)
        return True
    except OSError:
        return False


def pipe_key(fd):
    """The pipe behind `fd` when it is one with a reader, else None."""
    try:
        info = os.fstat(fd)
    except OSError:
        return None
    if not (info.st_mode & 0o170000 == 0o010000):
        return None
    poller = select.poll()
    poller.register(fd, select.POLLOUT)
    for _, events in poller.poll(0):
        if events & select.POLLERR:
            return None  # its reader has gone
    return (info.st_dev, info.st_ino)


class Channel:
    """A pipe of ours in place of standard output or error (or both, when they are
    one pipe), passed on to the stream it stands for."""

    def __init__(self, target, streams):
        self.target = target
        self.streams = streams  # the standard descriptors it stands for
        self.read, self.write = os.pipe()
        self.held = bytearray()
        self.holding = 2 in streams
        self.received = 0
        self.gone = False  # the target took no more

    def put(self, data):
        while data and not self.gone:
            try:
                data = data[os.write(self.target, data):]
            except BlockingIOError:
                select.select([], [self.target], [])
            except OSError:
                # The reader went away: the program finds that out at its next write.
                self.gone = True
                if self.read >= 0:
                    os.close(self.read)
                    self.read = -1

    def take(self, data):
        self.received += len(data)
        if self.holding:
            self.held += data
            self.release_unless(wine_lines(self.held))
        else:
            self.put(data)

    def release_unless(self, keep):
        if self.holding and not keep:
            self.holding = False
            self.put(bytes(self.held))
            self.held.clear()


def run_once(wine, arguments, channels, placeholders):
    """Runs wine once; returns its wait status."""
    child = os.fork()
    if child == 0:
        try:
            for channel in channels:
                for fd in channel.streams:
                    os.dup2(channel.write, fd)
            for fd in placeholders:
                os.close(fd)
            for sig in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGTERM,
                        signal.SIGHUP, signal.SIGQUIT):
                signal.signal(sig, signal.SIG_DFL)
            # Killed along with this script, as it would be without it.
            try:
                ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
            except (AttributeError, OSError):
                pass
            os.execvp(wine, [wine] + arguments)
        except OSError as error:
            os.write(2, f'{LOG_PREFIX}cannot run {wine}: {error.strerror}\n'.encode())
        os._exit(127)

    def forward(sig, _frame):
        try:
            os.kill(child, sig)
        except ProcessLookupError:
            pass

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(sig, forward)
    for channel in channels:
        os.close(channel.write)
    try:
        exited = os.pidfd_open(child)
    except (AttributeError, OSError):
        exited = -1
    status = None
    while status is None:
        reading = {c.read: c for c in channels if c.read >= 0}
        wait = list(reading) + ([exited] if exited >= 0 else [])
        ready, _, _ = select.select(wait, [], [], None if exited >= 0 else 0.02)
        for fd in ready:
            if fd in reading:
                read_from(reading[fd], channels, block=True)
        done, wait_status = os.waitpid(child, os.WNOHANG)
        if done == child:
            status = wait_status
    # What the program wrote is in the pipes now; what comes later is not its (the
    # processes that wine starts beside it may keep a pipe open).
    for channel in channels:
        if channel.read >= 0:
            os.set_blocking(channel.read, False)
            read_from(channel, channels, block=False)
        if channel.read >= 0:
            os.close(channel.read)
            channel.read = -1
    if exited >= 0:
        os.close(exited)
    return status


def read_from(channel, channels, block):
    """Passes on what `channel` holds, a read's worth or, with `block` false, all."""
    while channel.read >= 0:
        try:
            data = os.read(channel.read, 65536)
        except BlockingIOError:
            return
        if not data:
            os.close(channel.read)
            channel.read = -1
            return
        channel.take(data)
        if 2 not in channel.streams:
            # The program has written: what it wrote on standard error is its too.
            for other in channels:
                other.release_unless(False)
        if block:
            return


def file_state(fd):
    """What tells whether anything was written on `fd`, when it is an ordinary file:
    its size, the time of its last change and its offset; else None."""
    try:
        info = os.fstat(fd)
        if info.st_mode & 0o170000 != 0o100000:
            return None
        return (info.st_size, info.st_mtime_ns, os.lseek(fd, 0, os.SEEK_CUR))
    except OSError:
        return None


def not_started(channels, files):
    """Why the run that ended with status 1 did not start, or None when it may have."""

    def seen(fd):
        channel = next((c for c in channels if fd in c.streams), None)
        if channel is not None:
            return 'something' if channel.received else 'nothing'
        if files.get(fd) is not None:
            return 'something' if file_state(fd) != files[fd] else 'nothing'
        return 'unknown'  # closed, or where what came cannot be seen

    output, errors = seen(1), seen(2)
    if output == 'nothing' and errors == 'nothing':
        return 'nothing written'
    channel = next((c for c in channels if 2 in c.streams), None)
    if channel is None or not channel.holding or (output == 'something' and
                                                   1 not in channel.streams):
        return None
    return transient_report(bytes(channel.held))


def main():
    if len(sys.argv) < 3:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    wine, arguments = sys.argv[1], sys.argv[2:]
    name = os.path.basename(arguments[0])
    # Standard streams that are closed stay closed for the program; until it starts,
    # /dev/null keeps their numbers from the pipes.
    placeholders = []
    for fd in (0, 1, 2):
        if not is_open(fd):
            placeholders.append(fd)
            stand_in = os.open(os.devnull, os.O_RDWR)
            if stand_in != fd:
                os.dup2(stand_in, fd)
                os.close(stand_in)
    keys = {fd: None if fd in placeholders else pipe_key(fd) for fd in (1, 2)}
    for attempt in range(1, ATTEMPTS + 1):
        channels = []
        if keys[1] is not None and keys[1] == keys[2]:
            channels.append(Channel(1, (1, 2)))
        else:
            for fd in (1, 2):
                if keys[fd] is not None:
                    channels.append(Channel(fd, (fd,)))
        files = {fd: file_state(fd) for fd in (1, 2) if keys[fd] is None}
        status = run_once(wine, arguments, channels, placeholders)
        report = None
        if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1:
            report = not_started(channels, files)
        if report is None or attempt == ATTEMPTS:
            for channel in channels:
                channel.release_unless(False)
            if report is not None and 2 not in placeholders:
                log(f'wine did not start {name} in {ATTEMPTS} tries (status 1: {report})')
            break
        if 2 not in placeholders:
            log(f'wine did not start {name} (status 1: {report}); retrying')
        time.sleep(PAUSE_SECONDS)
    if os.WIFSIGNALED(status):
        sig = os.WTERMSIG(status)
        signal.signal(sig, signal.SIG_DFL)
        os.kill(os.getpid(), sig)
        return 128 + sig
    return os.WEXITSTATUS(status)


def log(message):
    try:
        os.write(2, (LOG_PREFIX + message + '\n').encode())
    except OSError:
        pass


if __name__ == '__main__':
    sys.exit(main())
