// The 80 by 25 cells on a canvas as a VGA shows them in text mode: 640 by 400 pixels,
// 8 by 16 glyphs, the sixteen colours of the PC, bright backgrounds when blinking is
// off. Only cells that differ from the last frame are painted again. The canvas is
// scaled by whole device pixels to fit the window and sits on the border colour.
// The cursor is an element over the canvas, blinking by a CSS animation, so a
// cursor on the screen costs no timer of ours.
var QuilloryScreen = (function () {
  'use strict';

  const COLUMNS = 80, ROWS = 25, CELLS = COLUMNS * ROWS;
  const CELL_WIDTH = 8, CELL_HEIGHT = 16;
  const WIDTH = COLUMNS * CELL_WIDTH, HEIGHT = ROWS * CELL_HEIGHT;
  // The frame's layout after the cells (see host/web/frame.h).
  const CURSOR_COLUMN = 2 * CELLS, CURSOR_ROW = CURSOR_COLUMN + 1, CURSOR_TOP = CURSOR_COLUMN + 2,
        CURSOR_BOTTOM = CURSOR_COLUMN + 3, CURSOR_SHOWN = CURSOR_COLUMN + 4,
        BORDER = CURSOR_COLUMN + 5, BLINK = CURSOR_COLUMN + 6, POINTER_SHOWN = CURSOR_COLUMN + 7;
  const FRAME_BYTES = 2 * CELLS + 8;

  const PALETTE = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  ];
  const css = (colour) => '#' + colour.toString(16).padStart(6, '0');
  // ImageData holds bytes R, G, B, A: as a little-endian 32-bit word that is ABGR.
  const PIXEL = PALETTE.map((c) => (0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | c >> 16) >>> 0);

  function decodeFont(base64) {
    const text = typeof atob === 'function' ? atob(base64) : Buffer.from(base64, 'base64').toString('binary');
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  function colours(attribute, blink) {
    return [attribute & 0x0F, blink ? (attribute >> 4) & 0x07 : attribute >> 4];
  }

  // Paints one cell into 640-pixel-wide RGBA words.
  function paintCell(pixels, font, index, ch, attribute, blink) {
    const [fg, bg] = colours(attribute, blink);
    const on = PIXEL[fg], off = PIXEL[bg];
    const left = (index % COLUMNS) * CELL_WIDTH, top = Math.floor(index / COLUMNS) * CELL_HEIGHT;
    for (let line = 0; line < CELL_HEIGHT; line++) {
      const bits = font[ch * CELL_HEIGHT + line];
      let at = (top + line) * WIDTH + left;
      for (let mask = 0x80; mask !== 0; mask >>= 1) pixels[at++] = bits & mask ? on : off;
    }
  }

  // The cells whose look differs between two frames (all of them without a previous
  // one, or when the blink switch changed).
  function changedCells(previous, next) {
    const changed = [];
    const all = !previous || previous[BLINK] !== next[BLINK];
    for (let i = 0; i < CELLS; i++) {
      if (all || previous[2 * i] !== next[2 * i] || previous[2 * i + 1] !== next[2 * i + 1]) changed.push(i);
    }
    return changed;
  }

  // The largest whole number of device pixels a canvas pixel can take in the window.
  function scaleFor(width, height, ratio) {
    return Math.max(1, Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT)));
  }

  class Screen {
    constructor(canvas, cursor, page, font) {
      this.canvas = canvas;
      this.cursor = cursor;
      this.page = page;
      this.font = font;
      canvas.width = WIDTH;
      canvas.height = HEIGHT;
      this.context = canvas.getContext('2d', { alpha: false });
      this.image = this.context.createImageData(WIDTH, HEIGHT);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.last = null;
      this.scale = 1;
      this.cellsPainted = 0;
    }

    // Draws a frame (FRAME_BYTES bytes, laid out as host/web/frame.h says).
    draw(frame) {
      const blink = frame[BLINK] !== 0;
      const changed = changedCells(this.last, frame);
      let firstRow = ROWS, lastRow = -1;
      for (const i of changed) {
        paintCell(this.pixels, this.font, i, frame[2 * i], frame[2 * i + 1], blink);
        const row = Math.floor(i / COLUMNS);
        firstRow = Math.min(firstRow, row);
        lastRow = Math.max(lastRow, row);
      }
      this.cellsPainted += changed.length;
      // One put for each run of changed rows, of just the columns that changed in it.
      for (let row = firstRow; row <= lastRow; row++) {
        let low = COLUMNS, high = -1;
        for (const i of changed) {
          if (Math.floor(i / COLUMNS) !== row) continue;
          low = Math.min(low, i % COLUMNS);
          high = Math.max(high, i % COLUMNS);
        }
        if (high < 0) continue;
        this.context.putImageData(this.image, 0, 0, low * CELL_WIDTH, row * CELL_HEIGHT,
                                  (high - low + 1) * CELL_WIDTH, CELL_HEIGHT);
      }
      this.last = Uint8Array.from(frame);
      this.page.style.backgroundColor = css(PALETTE[frame[BORDER] & 15]);
      this.canvas.style.cursor = frame[POINTER_SHOWN] ? 'none' : 'default';
      this.placeCursor();
    }

    placeCursor() {
      const f = this.last;
      if (!f || !f[CURSOR_SHOWN]) {
        this.cursor.hidden = true;
        return;
      }
      const unit = this.scale / (window.devicePixelRatio || 1);
      const cell = f[CURSOR_ROW] * COLUMNS + f[CURSOR_COLUMN];
      const s = this.cursor.style;
      s.left = f[CURSOR_COLUMN] * CELL_WIDTH * unit + 'px';
      s.top = (f[CURSOR_ROW] * CELL_HEIGHT + f[CURSOR_TOP]) * unit + 'px';
      s.width = CELL_WIDTH * unit + 'px';
      s.height = (f[CURSOR_BOTTOM] - f[CURSOR_TOP] + 1) * unit + 'px';
      s.backgroundColor = css(PALETTE[f[2 * cell + 1] & 0x0F]);
      this.cursor.hidden = false;
    }

    // Sizes the canvas for a window of this many CSS pixels.
    fit(width, height) {
      const ratio = window.devicePixelRatio || 1;
      this.scale = scaleFor(width, height, ratio);
      this.canvas.style.width = WIDTH * this.scale / ratio + 'px';
      this.canvas.style.height = HEIGHT * this.scale / ratio + 'px';
      this.placeCursor();
    }

    // A screen of our own: light grey text on black, each line centred on its row.
    showLines(lines) {
      const frame = new Uint8Array(FRAME_BYTES);
      for (let i = 0; i < CELLS; i++) { frame[2 * i] = 0x20; frame[2 * i + 1] = 0x07; }
      for (const [row, text] of lines) {
        const start = Math.max(0, Math.floor((COLUMNS - text.length) / 2));
        for (let k = 0; k < text.length && start + k < COLUMNS; k++) {
          frame[2 * (row * COLUMNS + start + k)] = text.charCodeAt(k) & 0xFF;
        }
      }
      this.draw(frame);
    }

    // The screen as text: each row's characters as their glyphs.
    rowText(row, glyphs) {
      let text = '';
      for (let c = 0; c < COLUMNS; c++) {
        const byte = this.last ? this.last[2 * (row * COLUMNS + c)] : 0x20;
        text += String.fromCodePoint(glyphs[byte]);
      }
      return text;
    }

    attribute(column, row) { return this.last ? this.last[2 * (row * COLUMNS + column) + 1] : 0x07; }
  }

  return { Screen, decodeFont, paintCell, changedCells, scaleFor, colours, PALETTE, FRAME_BYTES,
           WIDTH, HEIGHT, CELL_WIDTH, CELL_HEIGHT };
})();
if (typeof module !== 'undefined') module.exports = QuilloryScreen;
