#!/usr/bin/env python3
"""Writes a generated issue without an index, for measuring.

Usage: make_issue.py FILE LINES MIN_LENGTH MAX_LENGTH

Every line starts with its number in five digits and a blank, so a screen can be
recognised by the line at its top, and goes on with words drawn from a fixed list
with a fixed seed: neighbouring rows differ as in real text, so no program can save
bytes merely because its rows repeat. Line lengths fall between MIN_LENGTH and
MAX_LENGTH (equal values give lines of exactly that length). Lines end in CR LF, the
issue format's line end that less also shows without a trace. The first line starts
with a digit, never with the index marker, so the reader offers no article menu and
shows the issue from its first line.
"""

import random
import sys

WORDS = (
    "modem baud sysop echo mail board upload download archive door game node "
    "caller handle message thread reply quote file area menu scan index "
    "issue editor column review letter reader night weekend meeting club "
    "lantern hollow river valley winter spring printer monitor keyboard disk "
    "drive floppy sector cluster memory screen colour cursor window signal "
    "the a of and to in on for with from over under about after before"
).split()


def line_text(number, length, rng):
    text = f"{number:05d}"
    while len(text) < length:
        text += " " + rng.choice(WORDS)
    return text[:length].rstrip().ljust(length, ".") if length else ""


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: make_issue.py FILE LINES MIN_LENGTH MAX_LENGTH")
    path = sys.argv[1]
    lines, shortest, longest = (int(value) for value in sys.argv[2:])
    rng = random.Random(1990)
    with open(path, "wb") as issue:
        for number in range(1, lines + 1):
            length = rng.randint(shortest, longest)
            issue.write(line_text(number, length, rng).encode("ascii") + b"\r\n")


if __name__ == "__main__":
    main()
