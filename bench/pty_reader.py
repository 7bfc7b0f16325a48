"""The reader on a pseudo-terminal of its own, driven from a benchmark: what it writes
is kept with the time each read brought it, and a status request is answered at once,
as a terminal on a fast line answers it."""

import fcntl
import os
import select
import signal
import struct
import termios
import time

STATUS_REQUEST, STATUS_ANSWER = b"\x1b[5n", b"\x1b[0n"


class Reader:
    """The reader on a pty; everything it writes is kept, status requests answered."""

    def __init__(self, program, folder, columns, rows, term="xterm-256color"):
        # The size is the pty's before the program starts, so its first frame is for it.
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.pid = os.fork()
        if self.pid == 0:
            os.close(self.fd)
            os.login_tty(slave)
            os.chdir(folder)
            env = {"TERM": term, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
            os.execve(program, [program], env)
        os.close(slave)
        self.output = b""
        self.chunks = []  # (monotonic ns, offset where the chunk starts)

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        data = os.read(self.fd, 65536)
        self.chunks.append((time.monotonic_ns(), len(self.output)))
        self.output += data
        for _ in range(data.count(STATUS_REQUEST)):
            os.write(self.fd, STATUS_ANSWER)
        return True

    def wait_for(self, text, since=0, limit=20.0):
        end = time.monotonic() + limit
        while self.output.find(text, since) < 0:
            if time.monotonic() > end:
                raise RuntimeError("the reader never showed %r" % text)
            self.read(0.1)
        return self.output.find(text, since)

    def settle(self, quiet=0.3):
        while self.read(quiet):
            pass

    def send(self, data):
        os.write(self.fd, data)
        return time.monotonic_ns()

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        try:
            while self.read(0.2):
                pass
        except OSError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)

    def cpu_ns(self):
        """The CPU time the reader has used, to the nanosecond (the scheduler's count)."""
        with open("/proc/%d/schedstat" % self.pid) as stat:
            return int(stat.read().split()[0])
