#!/usr/bin/env python3
"""The bytes each action costs under each TERM, on the sample issues, for the table in
docs/terminals.md; and the CPU time per key at 80x25 and 300x100.

Usage: terminal_rows.py READER EXAMPLES VTERM_RUN RESULTS DOC

Each TERM runs the reader in a tmux server of its own at 80x25, its output copied by
`tmux pipe-pane`; each action's bytes are those that came from its keys until the
output has been quiet for 400 ms. The last row is the reader under xterm-256color in
libvterm (VTERM_RUN), a terminal that repeats a glyph by REP, as xterm does. Appends
"key value" lines to RESULTS (the issue menu's bytes, the CPU per key) and rewrites
the table between DOC's "bytes" markers.
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

import cpu_per_key

ACTIONS = (
    ("issue menu (from the opening screen)", ["Home"], "Select the magazine"),
    ("bar one down", ["Down"], None),
    ("article menu", ["Up", "Enter"], "Select article/review"),
    ("viewer opens", ["Enter"], "Esc"),
    ("viewer one line", ["Down"], None),
    ("viewer one page", ["NPage"], None),
)
# The bar goes back up before the article menu: only the Enter is counted.
UNCOUNTED = {"article menu": ["Up"]}
TERMS = (
    ("`tmux-256color`", "tmux-256color", {}),
    ("`screen-256color`", "screen-256color", {}),
    ("`xterm-256color`", "xterm-256color", {}),
    ("`linux`", "linux", {}),
    ("`tmux-256color`, `NO_COLOR=1`", "tmux-256color", {"NO_COLOR": "1"}),
    ("`tmux-256color`, `QUILLORY_COLORS=direct`", "tmux-256color", {"QUILLORY_COLORS": "direct"}),
)
VTERM_KEYS = {"Home": "\\e[H", "Down": "\\e[B", "Up": "\\e[A", "Enter": "\\r", "NPage": "\\e[6~"}


class Tmux:
    def __init__(self, reader, examples, term, env):
        self.socket = "quillory-rows-%d-%d" % (os.getpid(), time.monotonic_ns() % 100000)
        self.record = tempfile.mktemp(prefix="quillory-rows-")
        open(self.record, "wb").close()
        settings = " ".join("%s=%s" % item for item in env.items())
        command = "cd %s && env TERM=%s %s %s" % (examples, term, settings, reader)
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", command)
        self.tmux("pipe-pane", "-o", "cat >> %s" % self.record)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              capture_output=True, text=True, check=False).stdout

    def size(self):
        return os.path.getsize(self.record)

    def quiet(self, text=None, limit=10.0):
        end = time.monotonic() + limit
        last, still = self.size(), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = self.size()
            if now != last:
                last, still = now, time.monotonic()
            elif time.monotonic() - still > 0.4 and (text is None or text in self.tmux("capture-pane", "-p")):
                return
        raise RuntimeError("the screen never settled%s" % (" on %r" % text if text else ""))

    def keys(self, keys, text):
        before = self.size()
        for key in keys:
            self.tmux("send-keys", key)
            time.sleep(0.1)
        self.quiet(text)
        return self.size() - before

    def end(self):
        self.tmux("kill-server")
        os.unlink(self.record)


def tmux_row(reader, examples, term, env):
    session = Tmux(reader, examples, term, env)
    try:
        session.quiet("Press any key")
        row = []
        for name, keys, text in ACTIONS:
            for key in UNCOUNTED.get(name, []):
                session.keys([key], None)
                keys = keys[1:]
            row.append(session.keys(keys, text))
        return row
    finally:
        session.end()


def vterm_row(vterm_run, reader, examples):
    steps = ["=Press any key"]
    for name, keys, text in ACTIONS:
        for key in UNCOUNTED.get(name, []):
            steps.append(VTERM_KEYS[key] + "=Quillory")
            keys = keys[1:]
        steps.append("".join(VTERM_KEYS[key] for key in keys) + "=" + (text or "Quillory"))
    # Run from inside tmux or screen, the reader would not repeat: libvterm is its terminal here.
    env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "STY")}
    out = subprocess.run([vterm_run, reader, examples] + steps, capture_output=True, text=True, check=True,
                         env=env).stdout
    counts = [int(line.split()[1]) for line in out.splitlines() if line.startswith("bytes ")]
    counted = []
    at = 1  # past the opening screen
    for name, _, _ in ACTIONS:
        at += len(UNCOUNTED.get(name, []))
        counted.append(counts[at])
        at += 1
    return counted


def main():
    reader, examples, vterm_run, results, doc = sys.argv[1:6]
    reader = os.path.abspath(reader)
    examples = os.path.abspath(examples)
    rows = []
    for label, term, env in TERMS:
        rows.append((label, tmux_row(reader, examples, term, env)))
    rows.append(("`xterm-256color` in libvterm, which repeats a glyph by REP (as xterm does)",
                 vterm_row(vterm_run, reader, examples)))
    with open(results, "a") as out:
        out.write("reader.menu_bytes_tmux %d\n" % rows[0][1][0])
        out.write("reader.menu_bytes_xterm_in_tmux %d\n" % rows[2][1][0])
        out.write("reader.menu_bytes_xterm_repeating %d\n" % rows[-1][1][0])
        for columns, rows_ in ((80, 25), (300, 100)):
            runs = [cpu_per_key.per_key(reader, os.environ["BENCH_ISSUES"], columns, rows_, 300) for _ in range(5)]
            out.write("reader.cpu_per_key_%dx%d_us %.1f\n" % (columns, rows_, statistics.median(runs)))
    table = ["| TERM | " + " | ".join(name for name, _, _ in ACTIONS) + " |",
             "|---|" + "---|" * len(ACTIONS)]
    table += ["| %s | %s |" % (label, " | ".join(str(n) for n in counts)) for label, counts in rows]
    text = open(doc).read()
    start, end = "<!-- bytes: make bench writes this table -->\n", "<!-- /bytes -->\n"
    before, rest = text.split(start, 1)
    _, after = rest.split(end, 1)
    with open(doc, "w") as out:
        out.write(before + start + "\n".join(table) + "\n" + end + after)
    print("\n".join(table))


if __name__ == "__main__":
    main()
