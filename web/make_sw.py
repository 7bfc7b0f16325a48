#!/usr/bin/env python3
"""Writes the service worker with its version and the files it keeps at install.

Usage: make_sw.py TEMPLATE OUTPUT FILE...

The version is a digest of the files' contents, so any change to the page or the
module makes a new worker.
"""
import hashlib
import json
import os
import sys


def main():
    template, output, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    digest = hashlib.sha256()
    names = []
    for path in sorted(set(files)):
        name = os.path.basename(path)
        digest.update(name.encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
        names.append(name)
    text = open(template, encoding="utf-8").read()
    text = text.replace("const VERSION = 'unbuilt';", f"const VERSION = '{digest.hexdigest()[:16]}';", 1)
    text = text.replace("const FILES = [];", "const FILES = " + json.dumps(names) + ";", 1)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
