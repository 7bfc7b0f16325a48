#!/usr/bin/env python3
"""Draws the page's icons, icon-192.png and icon-512.png, as a small piece of the
reader's own screen: the cyan shade pattern of its menus, a blue window in a yellow
frame, and a Q in the VGA font, every pixel from the console font the page uses.

Usage: make_icon.py FONT_DIR OUTPUT_DIR
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_font import read_psf  # noqa: E402

FONT = "Uni2-VGA16.psf.gz"
SIDE = 64  # VGA pixels a side; each size is this scaled by whole pixels
BLACK, BLUE, CYAN, RED = (0, 0, 0), (0, 0, 0xAA), (0, 0xAA, 0xAA), (0xAA, 0, 0)
YELLOW, WHITE = (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)


def glyph(font, char):
    bitmaps, mapping = font
    return bitmaps[mapping[ord(char)]]


def picture(font):
    shade = glyph(font, "\u2591")
    pixels = [[CYAN if shade[y % 16] & (0x80 >> (x % 8)) else BLACK for x in range(SIDE)] for y in range(SIDE)]

    def box(left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                pixels[y][x] = colour

    box(0, 0, SIDE, 6, RED)                 # the header row
    box(10, 12, 54, 58, YELLOW)             # the window's frame, doubled
    box(12, 14, 52, 56, BLUE)
    box(13, 15, 51, 55, YELLOW)
    box(14, 16, 50, 54, BLUE)
    q = glyph(font, "Q")
    for y in range(16):
        for x in range(8):
            if q[y] & (0x80 >> x):
                box(24 + 2 * x, 19 + 2 * y, 26 + 2 * x, 21 + 2 * y, WHITE)
    return pixels


def png(pixels, scale):
    rows = b"".join(b"\0" + b"".join(bytes(p) * scale for p in row) * 1 for row in pixels for _ in range(scale))
    side = len(pixels) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    font_dir, output = sys.argv[1:3]
    pixels = picture(read_psf(os.path.join(font_dir, FONT)))
    for size in (192, 512):
        with open(os.path.join(output, f"icon-{size}.png"), "wb") as f:
            f.write(png(pixels, size // SIDE))


if __name__ == "__main__":
    main()
