#!/usr/bin/env python3
"""CPU time per key in the viewer at 80x25 and at 300x100: the same 80x25 of change,
in a terminal of either size.

Usage: cpu_per_key.py READER FOLDER [KEYS]

FOLDER holds a generated issue without an index as QEX-1.TXT. The reader is started
on a pty of that size (TERM=xterm-256color), led into the viewer, and sent KEYS
(default 300) Down keys, each once the frame of the one before has come; the CPU time
the scheduler counted for the reader meanwhile, divided by the keys, is the figure.
Prints one line per size: "COLUMNSxROWS microseconds". The median of 5 runs each.
"""

import os
import statistics
import sys

from pty_reader import Reader

DOWN = b"\x1b[B"


def per_key(program, folder, columns, rows, keys):
    reader = Reader(program, folder, columns, rows)
    try:
        reader.settle()
        reader.send(b"\r")  # past the opening screen; the issue menu opens issue 1
        reader.wait_for(b"Press any key")  # the message: no index
        reader.settle()
        reader.send(b" ")
        reader.settle()
        before = reader.cpu_ns()
        for _ in range(keys):
            since = len(reader.output)
            reader.send(DOWN)
            while len(reader.output) == since:
                reader.read(1.0)
            reader.settle(0.005)
        return (reader.cpu_ns() - before) / keys / 1000
    finally:
        reader.end()


def main():
    program, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    keys = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    for columns, rows in ((80, 25), (300, 100)):
        runs = [per_key(program, folder, columns, rows, keys) for _ in range(5)]
        print("%dx%d %.1f" % (columns, rows, statistics.median(runs)))


if __name__ == "__main__":
    main()
