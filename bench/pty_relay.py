#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal of its own and records what it writes.

Usage: pty_relay.py RECORD -- PROGRAM ARGS...

The relay sits between the terminal it was started in (a tmux pane) and the program:
keys go through unchanged, and everything the program sends to its terminal goes to
the pane and is appended to RECORD as it arrives, so the size of RECORD is the number
of bytes the program has written so far. Next to it:

  RECORD.pid       the program's pid (the relay's child, after exec)
  RECORD.start     CLOCK_MONOTONIC in ns just before the exec, and the CPU time in ns
                   the child had used by then (to be taken off the program's own)
  RECORD.timeline  one line per chunk: "O ns total_bytes" for output from the
                   program, "I ns bytes" for keys passed to it, "A ns bytes" for the
                   terminal's answers to the program's status and cursor requests
                   alone, ns counted from the exec

The program's terminal gets the size of the relay's own terminal, and the relay's
terminal is put in raw mode so that neither end translates anything; it is restored
when the program ends. The relay exits with the program's exit status.
"""

import errno
import re
import fcntl
import os
import select
import sys
import termios
import time
import tty

ANSWERS = re.compile(rb"(\x1b\[(0n|\d+;\d+R))+")


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def take_terminal(slave):
    """Makes the pty the child's controlling terminal and its standard streams."""
    if hasattr(os, "login_tty"):  # Python 3.11 and later
        os.login_tty(slave)
        return
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.close(slave)


def start_program(argv, winsize, start_file):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, winsize)
    pid = os.fork()
    if pid == 0:
        os.close(master)
        take_terminal(slave)
        with open(start_file + ".part", "w") as start:
            start.write(f"{time.monotonic_ns()} {time.thread_time_ns()}\n")
        os.rename(start_file + ".part", start_file)
        try:
            os.execvp(argv[0], argv)
        except OSError as error:
            os.write(2, f"pty_relay: {argv[0]}: {error.strerror}\n".encode())
            os._exit(127)
    os.close(slave)
    return pid, master


def relay(master, record, timeline, start_ns):
    total = 0
    stdin_open = True
    while True:
        watched = [master] + ([0] if stdin_open else [])
        ready, _, _ = select.select(watched, [], [])
        if master in ready:
            try:
                chunk = os.read(master, 65536)
            except OSError as error:
                if error.errno != errno.EIO:  # EIO: the program closed its terminal
                    raise
                chunk = b""
            if not chunk:
                return
            # The record first: a reader of the pane never sees bytes not yet counted.
            write_all(record, chunk)
            total += len(chunk)
            write_all(timeline, f"O {time.monotonic_ns() - start_ns} {total}\n".encode())
            write_all(1, chunk)
        if stdin_open and 0 in ready:
            keys = os.read(0, 4096)
            if keys:
                # The terminal's answers to the program's requests are no keys.
                kind = "A" if ANSWERS.fullmatch(keys) else "I"
                write_all(timeline, f"{kind} {time.monotonic_ns() - start_ns} {len(keys)}\n".encode())
                write_all(master, keys)
            else:
                stdin_open = False


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit("usage: pty_relay.py RECORD -- PROGRAM ARGS...")
    path, argv = sys.argv[1], sys.argv[3:]
    winsize = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    record = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_APPEND, 0o644)
    timeline = os.open(path + ".timeline", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    try:
        pid, master = start_program(argv, winsize, path + ".start")
        with open(path + ".pid.part", "w") as pidfile:
            pidfile.write(f"{pid}\n")
        os.rename(path + ".pid.part", path + ".pid")
        # The child writes its start time just before the exec.
        while not os.path.exists(path + ".start"):
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                sys.exit("pty_relay: the program ended before it started")
            time.sleep(0.001)
        start_ns = int(open(path + ".start").read().split()[0])
        relay(master, record, timeline, start_ns)
        _, status = os.waitpid(pid, 0)
    finally:
        termios.tcsetattr(0, termios.TCSAFLUSH, saved)
    sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)


if __name__ == "__main__":
    main()
