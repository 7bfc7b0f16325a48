#!/usr/bin/env python3
"""The published page's scripts as one file, and the page that loads it.

usage: make_bundle.py PAGE OUT_PAGE OUT_BUNDLE SCRIPT...

Every script the page loads, but the module's own (quillory.js), goes into OUT_BUNDLE
in the page's order, without its comment lines and indentation: one request instead of
a dozen, and a third fewer bytes before the first screen. OUT_PAGE is PAGE with those
script tags replaced by one for the bundle, where the last of them stood.

Only whole lines go: a line that is blank or holds nothing but a // comment, and the
blanks a line starts with. None of the page's strings spans lines, so no text changes.
"""
import os
import re
import sys

TAG = re.compile(r'^<script defer src="([^"]+)"></script>$')


def stripped(source):
    kept = []
    for line in source.split('\n'):
        text = line.strip()
        if text and not text.startswith('//'):
            kept.append(text)
    return '\n'.join(kept) + '\n'


def main():
    page, out_page, out_bundle, scripts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    by_name = {os.path.basename(path): path for path in scripts}
    lines = open(page, encoding='utf-8').read().split('\n')
    tagged = [m.group(1) for m in map(TAG.match, lines) if m and m.group(1) in by_name]
    missing = set(by_name) - set(tagged)
    if missing:
        sys.exit(f'make_bundle.py: the page loads none of {sorted(missing)}')
    bundle_name = os.path.basename(out_bundle)
    with open(out_bundle, 'w', encoding='utf-8') as out:
        for name in tagged:
            out.write(stripped(open(by_name[name], encoding='utf-8').read()))
    page_lines = []
    for line in lines:
        m = TAG.match(line)
        if m and m.group(1) in by_name:
            if m.group(1) == tagged[-1]:
                page_lines.append(f'<script defer src="{bundle_name}"></script>')
            continue
        page_lines.append(line)
    with open(out_page, 'w', encoding='utf-8') as out:
        out.write('\n'.join(page_lines))


if __name__ == '__main__':
    main()
