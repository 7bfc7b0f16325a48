#!/usr/bin/env python3
"""cli_pty.py LOG PROGRAM ARGS...: runs PROGRAM with a new pseudo-terminal as its
standard input, output and error (and controlling terminal), writes every byte it
sent to that terminal to LOG, and exits with its exit status (128+N when signal N
ended it), so a test can see exactly what a program does to a terminal."""
import os
import pty
import sys

log, argv = sys.argv[1], sys.argv[2:]
pid, master = pty.fork()
if pid == 0:
    try:
        os.execvp(argv[0], argv)
    finally:
        os._exit(127)

received = bytearray()
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:  # EIO: the program has closed its side
        break
    if not chunk:
        break
    received += chunk
_, status = os.waitpid(pid, 0)
with open(log, "wb") as out:
    out.write(received)
sys.exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
