#!/usr/bin/python3
"""A slow terminal for the end-to-end tests.

    robust_slow_tty.py CONTROL_DIR PROGRAM [ARGS...]

Runs PROGRAM on a pseudo-terminal of its own and passes the bytes between it and the
terminal this runs in: input as it comes, output only as fast as allowed, so that the
program's writes block as they would on a slow line. Commands come through the FIFO
CONTROL_DIR/control, one a line:

    stall           read none of the program's output until told otherwise
    rate N          read its output at N bytes a second; 0 means as fast as it comes
    size COLS ROWS  give the program's terminal that size (the program gets SIGWINCH)
    modes FILE      write the modes of the program's terminal to FILE, as they were
                    before the program started to CONTROL_DIR/modes.before
    fill            (stalled) write blanks to the program's terminal until its output
                    holds no more, so that the program's next byte finds it full;
                    then CONTROL_DIR/filled
    bytes FILE      write to FILE how many bytes of the program's output have passed

With SLOW_TTY_NO_ANSWERS=1 in the environment, the program's status requests
(ESC [ 5 n) are taken out of its output, so the terminal never answers one: the program
then draws to it as it comes, and its writes block once the line is full.

The program's pid goes to CONTROL_DIR/pid. This ends once the program has ended and
all its output is through, with the program's exit status (128 + the signal's number
when a signal ended it).
"""
import errno
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time
import tty

CHUNK = 4096
STATUS_REQUEST = b"\x1b[5n"


def window_size(fd):
    return fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8)


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def start(argv, size):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, size)
    slave_name = os.ttyname(slave)
    modes_before = repr(termios.tcgetattr(slave)) + "\n"
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 0)
        os.dup2(slave, 1)
        if slave > 2:
            os.close(slave)
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        os.execvp(argv[0], argv)
    os.close(slave)
    return pid, master, slave_name, modes_before


def modes_of(name):
    """The modes of the terminal NAME, as tcgetattr gives them, one line."""
    fd = os.open(name, os.O_RDWR | os.O_NOCTTY)
    try:
        return repr(termios.tcgetattr(fd)) + "\n"
    finally:
        os.close(fd)


def exit_status(status):
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


class Relay:
    def __init__(self, control_dir, master, slave_name):
        self.master = master
        self.slave_name = slave_name
        self.control_dir = control_dir
        self.rate = 0          # bytes a second, 0 for no limit
        self.stalled = False
        self.budget = 0.0
        self.last = time.monotonic()
        self.pending = b""
        self.passed = 0
        self.no_answers = os.environ.get("SLOW_TTY_NO_ANSWERS") == "1"
        self.carried = b""  # the start of a status request, held for the rest
        fifo = os.path.join(control_dir, "control")
        os.mkfifo(fifo)
        # Opened for writing too, so that it never reads as ended between commands.
        self.control = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)

    def allowance(self):
        now = time.monotonic()
        if self.rate > 0:
            self.budget = min(self.budget + (now - self.last) * self.rate, CHUNK)
        self.last = now
        if self.stalled:
            return 0
        return CHUNK if self.rate == 0 else int(self.budget)

    def command(self, line):
        words = line.split()
        if not words:
            return
        if words[0] == "stall":
            self.stalled = True
        elif words[0] == "rate":
            self.stalled = False
            self.rate = int(words[1])
            self.budget = 0.0
        elif words[0] == "size":
            set_size(self.master, int(words[1]), int(words[2]))
        elif words[0] == "bytes":
            with open(words[1] + ".part", "w") as out:
                out.write(f"{self.passed}\n")
            os.rename(words[1] + ".part", words[1])
        elif words[0] == "modes":
            with open(words[1], "w") as out:
                out.write(modes_of(self.slave_name))
        elif words[0] == "fill":
            self.fill()

    def fill(self):
        # The kernel moves what was written on between its buffers for a while after:
        # written again until three rounds 20 ms apart take nothing more.
        fd = os.open(self.slave_name, os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            idle_rounds = 0
            while idle_rounds < 3:
                taken = 0
                while True:
                    try:
                        taken += os.write(fd, b" " * 256)
                    except BlockingIOError:
                        break
                idle_rounds = idle_rounds + 1 if taken == 0 else 0
                time.sleep(0.02)
        finally:
            os.close(fd)
        with open(os.path.join(self.control_dir, "filled"), "w") as out:
            out.write("filled\n")

    def take_commands(self):
        self.pending += os.read(self.control, CHUNK)
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            self.command(line.decode())

    def pass_output(self, allowed):
        try:
            data = os.read(self.master, allowed)
        except OSError as error:
            if error.errno == errno.EIO:  # every copy of the other side is closed
                return False
            raise
        if not data:
            return False
        if self.rate > 0:
            self.budget -= len(data)
        self.passed += len(data)
        if self.no_answers:
            data = self.without_requests(data)
        os.write(1, data)
        return True

    def without_requests(self, data):
        data = (self.carried + data).replace(STATUS_REQUEST, b"")
        self.carried = b""
        for length in range(len(STATUS_REQUEST) - 1, 0, -1):
            if data.endswith(STATUS_REQUEST[:length]):
                self.carried, data = data[-length:], data[:-length]
                break
        return data

    def run(self):
        while True:
            allowed = self.allowance()
            readers = [0, self.control] + ([self.master] if allowed > 0 else [])
            timeout = 0.01 if (self.rate > 0 and not self.stalled) else None
            ready, _, _ = select.select(readers, [], [], timeout)
            if 0 in ready:
                data = os.read(0, CHUNK)
                if data:
                    os.write(self.master, data)
            if self.control in ready:
                self.take_commands()
            if self.master in ready and not self.pass_output(allowed):
                return


def main():
    control_dir, argv = sys.argv[1], sys.argv[2:]
    pid, master, slave_name, modes_before = start(argv, window_size(0))
    with open(os.path.join(control_dir, "modes.before"), "w") as out:
        out.write(modes_before)
    with open(os.path.join(control_dir, "pid"), "w") as out:
        out.write(f"{pid}\n")
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    try:
        Relay(control_dir, master, slave_name).run()
    finally:
        termios.tcsetattr(0, termios.TCSANOW, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(exit_status(status))


if __name__ == "__main__":
    main()
