#!/usr/bin/env python3
"""The search across every issue end to end: the built reader on a pty of its own,
keys in and the answer on the screen, against grep -c -i and ripgrep over the same
files in the same run.

Usage: find_e2e.py READER FOLDER JSON

FOLDER gets the 22 largest issues (10000 lines of 255 characters, CR LF; a word in
every 2000th line, in mixed case) unless they are there. For each word the reader is
started at 80x25 under TERM=xterm-256color, led to the issue menu and its Find
prompt, the word typed; the time runs from the Enter that starts the search to the
screen that answers: the list's count line ("... lines found"), or, for a word in no
issue, the message's first frame (the first after the progress popup's own to
put the menu's backdrop back). The pty answers a status request as a terminal does. Medians of RUNS.
"""

import json
import os
import statistics
import subprocess
import sys
import time

from pty_reader import Reader

ISSUES, LINES, LINELENGTH, EVERY = 22, 10000, 255, 2000
PRESENT, ABSENT = "quokka", "zyzzyva"
RUNS = 5
WORDS = ["the", "modem", "message", "base", "sysop", "of", "and", "a", "reader", "file", "upload", "night",
         "board", "caller", "door", "game", "review", "book", "letter", "Quillory", "issue", "line", "to", "in"]
PATTERN = "\u2591".encode()  # the menu's backdrop


def issue_text(issue):
    state = (2463534242 + issue) & 0xFFFFFFFF
    lines = []
    for n in range(1, LINES + 1):
        line = "<> Issue %d" % issue if n == 1 else ("~ Title " if n % 50 == 0 else "  ")
        if n % EVERY == 1000:
            line += "a QuOkKa in line %d " % n
        parts = [line]
        size = len(line)
        while size < LINELENGTH:
            state ^= (state << 13) & 0xFFFFFFFF
            state ^= state >> 17
            state ^= (state << 5) & 0xFFFFFFFF
            word = WORDS[state % len(WORDS)] + " "
            parts.append(word)
            size += len(word)
        lines.append("".join(parts)[:LINELENGTH])
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def make_folder(folder):
    os.makedirs(folder, exist_ok=True)
    for issue in range(1, ISSUES + 1):
        path = os.path.join(folder, "QEX-%d.TXT" % issue)
        if not os.path.exists(path):
            with open(path, "wb") as out:
                out.write(issue_text(issue))


def file_names():
    return ["QEX-%d.TXT" % issue for issue in range(1, ISSUES + 1)]


def search_once(program, folder, word, present):
    reader = Reader(program, folder, 80, 25)
    try:
        reader.settle()
        reader.send(b"\x1b[H")  # Home: goes on, and the issue menu takes it harmlessly
        reader.wait_for(b"Quillory Selection Menu")
        reader.settle()
        reader.send(b"\x1bOR")  # F3
        reader.wait_for(b"Find:")
        reader.settle()
        reader.send(word.encode())
        reader.settle(0.2)
        since = len(reader.output)
        start = reader.send(b"\r")
        if present:
            at = reader.wait_for(b"lines found", since)
        else:
            # The progress popup's frames send only what changes on it; the message's
            # first frame is the first after them to put the menu's pattern back.
            searching = reader.wait_for(b"Searching", since)
            reader.wait_for(b"found in no issue", searching)
            at = reader.output.find(PATTERN, next(offset for _, offset in reader.chunks if offset > searching))
        done = next(ns for ns, offset in reversed(reader.chunks) if offset <= at)
        return (done - start) / 1e6
    finally:
        reader.end()


def timed(argv, folder, expected):
    # Into a pipe, read back: GNU grep stops at the first match when its output is /dev/null.
    start = time.monotonic_ns()
    done = subprocess.run(argv, cwd=folder, stdout=subprocess.PIPE, env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"},
                          check=False)
    took = (time.monotonic_ns() - start) / 1e6
    counted = sum(int(line.rsplit(b":", 1)[1]) for line in done.stdout.splitlines() if b":" in line)
    if counted != expected:
        raise RuntimeError("%s counted %d lines, not %d" % (argv[0], counted, expected))
    return took


def median(values):
    return statistics.median(values)


def main():
    program, folder, out = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    make_folder(folder)
    results = {}
    for name, word, present in (("present", PRESENT, True), ("absent", ABSENT, False)):
        lines = ISSUES * (LINES // EVERY) if present else 0
        commands = {"grep": ["grep", "-c", "-i"], "rg1": ["rg", "-c", "-i", "-j1"], "rg": ["rg", "-c", "-i"]}
        timed(commands["grep"] + [word] + file_names(), folder, lines)  # the page cache warmed
        results[name] = {"quillory": median([search_once(program, folder, word, present) for _ in range(RUNS)])}
        for key, command in commands.items():
            results[name][key] = median([timed(command + [word] + file_names(), folder, lines) for _ in range(RUNS)])
    results["rg_version"] = subprocess.run(["rg", "--version"], capture_output=True, text=True).stdout.split("\n")[0]
    with open(out, "w") as f:
        json.dump(results, f)
    print(json.dumps(results, indent=1))


if __name__ == "__main__":
    main()
