#!/usr/bin/env python3
"""The folder to publish: the given files copied into it, each beside a gzip'd copy for
servers that send precompressed files (nginx's gzip_static, for one). Whatever else is
in the folder goes, so it holds only what is published.

usage: make_site.py FOLDER FILE...
"""
import gzip
import os
import shutil
import sys


def main():
    folder, files = sys.argv[1], sys.argv[2:]
    os.makedirs(folder, exist_ok=True)
    wanted = set()
    for source in files:
        name = os.path.basename(source)
        target = os.path.join(folder, name)
        shutil.copyfile(source, target)
        with open(source, 'rb') as raw, open(target + '.gz', 'wb') as packed:
            # No name or time in the header: the same files give the same bytes.
            with gzip.GzipFile(filename='', mode='wb', fileobj=packed, compresslevel=9, mtime=0) as out:
                out.write(raw.read())
        wanted.update((name, name + '.gz'))
    for name in os.listdir(folder):
        if name not in wanted:
            path = os.path.join(folder, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)


if __name__ == '__main__':
    main()
