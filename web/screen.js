// The 80 by 25 cells on a canvas as a VGA shows them in text mode: 8 by 16 glyphs, the
// sixteen colours of the PC, bright backgrounds when blinking is off. Only cells that
// differ from the last frame are painted again.
//
// Where a whole number of device pixels per screen pixel gives the screen at least its
// natural size (one CSS pixel a screen pixel, or all the window has room for), the
// canvas holds 640 by 400 pixels and the browser enlarges it pixel for pixel. Where it
// does not (a phone), the canvas holds the device pixels themselves and each glyph
// pixel is painted onto whole device pixels, so glyphs stay crisp at any size.
// The cursor is painted into the canvas, toggled by a timer 3.75 times a second (the
// PC's rate) only while it shows: a CSS animation would paint every frame.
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
  const CURSOR_TOGGLE_MS = 1000 / 3.75;
  const NOTICE_ATTRIBUTE = 0x70;   // black on light grey: a line of the page's own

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

  // Where each screen pixel's edge falls on the canvas: `count` + 1 edges, whole pixels.
  function edges(count, scale) {
    const at = new Int32Array(count + 1);
    for (let i = 0; i <= count; i++) at[i] = Math.round(i * scale);
    return at;
  }

  // The identity grid: a 640 by 400 canvas.
  const NATURAL = { xs: edges(WIDTH, 1), ys: edges(HEIGHT, 1), width: WIDTH, height: HEIGHT };

  // Paints one cell into RGBA words laid out on `grid` (NATURAL when left out); the
  // cursor's scan lines `cursor` = [top, bottom] in the foreground colour when given.
  function paintCell(pixels, font, index, ch, attribute, blink, grid = NATURAL, cursor = null) {
    const [fg, bg] = colours(attribute, blink);
    const on = PIXEL[fg], off = PIXEL[bg];
    const { xs, ys, width } = grid;
    const left = (index % COLUMNS) * CELL_WIDTH, top = Math.floor(index / COLUMNS) * CELL_HEIGHT;
    if (grid === NATURAL) {   // one pixel a screen pixel: the plain loop, for the first screen's sake
      for (let line = 0; line < CELL_HEIGHT; line++) {
        const solid = cursor && line >= cursor[0] && line <= cursor[1];
        const bits = solid ? 0xFF : font[ch * CELL_HEIGHT + line];
        let at = (top + line) * WIDTH + left;
        for (let mask = 0x80; mask !== 0; mask >>= 1) pixels[at++] = bits & mask ? on : off;
      }
      return;
    }
    for (let line = 0; line < CELL_HEIGHT; line++) {
      const solid = cursor && line >= cursor[0] && line <= cursor[1];
      const bits = solid ? 0xFF : font[ch * CELL_HEIGHT + line];
      for (let y = ys[top + line]; y < ys[top + line + 1]; y++) {
        const rowStart = y * width;
        for (let dot = 0, mask = 0x80; dot < CELL_WIDTH; dot++, mask >>= 1) {
          const colour = bits & mask ? on : off;
          for (let x = xs[left + dot]; x < xs[left + dot + 1]; x++) pixels[rowStart + x] = colour;
        }
      }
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

  // How the screen sits in a window of `width` by `height` CSS pixels at `ratio` device
  // pixels each: `scale` device pixels a screen pixel, `whole` when that is a whole
  // number the browser can enlarge by, the canvas's pixels, and its CSS box (left,
  // top, width, height) centred on whole device pixels.
  function layoutFor(width, height, ratio) {
    const fits = Math.min(width * ratio / WIDTH, height * ratio / HEIGHT);
    const natural = Math.min(fits, ratio);
    const wholeScale = Math.floor(fits);
    const whole = wholeScale >= 1 && wholeScale >= natural - 1e-9;
    const scale = whole ? wholeScale : fits;
    const deviceWidth = Math.max(1, Math.floor(WIDTH * scale + 1e-6));
    const deviceHeight = Math.max(1, Math.floor(HEIGHT * scale + 1e-6));
    const left = Math.max(0, Math.floor((width * ratio - deviceWidth) / 2)) / ratio;
    const top = Math.max(0, Math.floor((height * ratio - deviceHeight) / 2)) / ratio;
    return {
      scale, whole,
      pixels: whole ? [WIDTH, HEIGHT] : [deviceWidth, deviceHeight],
      box: { left, top, width: deviceWidth / ratio, height: deviceHeight / ratio },
    };
  }

  // Columns `from` to `to` of a frame's row as text: each cell's character as its glyph.
  function frameText(frame, row, glyphs, from = 0, to = COLUMNS) {
    let text = '';
    for (let c = from; c < to; c++) text += String.fromCodePoint(glyphs[frame[2 * (row * COLUMNS + c)]]);
    return text;
  }

  class Screen {
    // timers: { setTimeout, clearTimeout }, the window's unless a test gives its own.
    constructor(canvas, page, font, timers = null) {
      this.canvas = canvas;
      this.page = page;
      this.font = font;
      this.timers = timers || { setTimeout: (f, ms) => setTimeout(f, ms), clearTimeout: (t) => clearTimeout(t) };
      this.context = canvas.getContext('2d', { alpha: false });
      this.frame = null;       // the program's last frame
      this.notice = null;      // a line of our own over row 25, or null
      this.last = null;        // the frame as painted (with the notice)
      this.cursorOn = false;   // the cursor's scan lines are painted now
      this.blinkTimer = 0;
      this.cellsPainted = 0;
      this.layout = null;
      this.grid = null;        // made by the first fit (or draw), at the size it needs
    }

    useGrid(grid) {
      this.grid = grid;
      this.canvas.width = grid.width;
      this.canvas.height = grid.height;
      this.image = this.context.createImageData(grid.width, grid.height);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.last = null;
      this.cursorOn = false;
    }

    // Draws the program's frame (FRAME_BYTES bytes, laid out as host/web/frame.h says).
    draw(frame) {
      this.frame = frame.slice();
      this.render();
    }

    // A line of the page's own on row 25 over whatever the program shows (null: none).
    showNotice(text) {
      this.notice = text;
      if (this.frame) this.render();
    }

    render() {
      if (!this.grid) this.useGrid(NATURAL);
      const shown = this.frame.slice();
      if (this.notice !== null) {
        const text = this.notice.slice(0, COLUMNS);
        const start = Math.floor((COLUMNS - text.length) / 2);
        for (let c = 0; c < COLUMNS; c++) {
          const k = c - start;
          shown[2 * (24 * COLUMNS + c)] = k >= 0 && k < text.length ? text.charCodeAt(k) & 0xFF : 0x20;
          shown[2 * (24 * COLUMNS + c) + 1] = NOTICE_ATTRIBUTE;
        }
      }
      this.paint(shown);
      this.page.style.backgroundColor = css(PALETTE[shown[BORDER] & 15]);
      this.canvas.style.cursor = shown[POINTER_SHOWN] ? 'none' : 'default';
    }

    paint(frame) {
      const blink = frame[BLINK] !== 0;
      const changed = changedCells(this.last, frame);
      // The cursor's cell is painted afresh: it shows now (the blink starts on), or not.
      const cursorCell = (f) => f[CURSOR_ROW] * COLUMNS + f[CURSOR_COLUMN];
      if (this.last && this.cursorOn && !changed.includes(cursorCell(this.last))) changed.push(cursorCell(this.last));
      this.cursorOn = false;
      const cursorShows = frame[CURSOR_SHOWN] !== 0;
      if (cursorShows && !changed.includes(cursorCell(frame))) changed.push(cursorCell(frame));
      for (const i of changed) {
        const withCursor = cursorShows && i === cursorCell(frame);
        paintCell(this.pixels, this.font, i, frame[2 * i], frame[2 * i + 1], blink, this.grid,
                  withCursor ? [frame[CURSOR_TOP], frame[CURSOR_BOTTOM]] : null);
        if (withCursor) this.cursorOn = true;
      }
      this.cellsPainted += changed.length;
      this.put(changed);
      this.last = frame;
      this.blinkCursor(cursorShows);
    }

    // One put for each changed row, of just the columns that changed in it; a whole
    // new screen in one put.
    put(changed) {
      const low = new Array(ROWS).fill(COLUMNS), high = new Array(ROWS).fill(-1);
      for (const i of changed) {
        const row = Math.floor(i / COLUMNS), column = i % COLUMNS;
        low[row] = Math.min(low[row], column);
        high[row] = Math.max(high[row], column);
      }
      const { xs, ys } = this.grid;
      const rect = (left, top, right, bottom) => {
        const x = xs[left * CELL_WIDTH], y = ys[top * CELL_HEIGHT];
        this.context.putImageData(this.image, 0, 0, x, y, xs[(right + 1) * CELL_WIDTH] - x,
                                  ys[(bottom + 1) * CELL_HEIGHT] - y);
      };
      if (changed.length >= CELLS / 2) {
        rect(0, 0, COLUMNS - 1, ROWS - 1);
        return;
      }
      for (let row = 0; row < ROWS; row++) if (high[row] >= 0) rect(low[row], row, high[row], row);
    }

    // While the cursor shows, a timer toggles it; with it hidden (or the page out of
    // sight) no timer runs at all.
    blinkCursor(shows) {
      const wanted = shows && !(typeof document !== 'undefined' && document.hidden);
      if (!wanted) {
        if (this.blinkTimer) this.timers.clearTimeout(this.blinkTimer);
        this.blinkTimer = 0;
        return;
      }
      if (this.blinkTimer) return;
      const toggle = () => {
        this.blinkTimer = 0;
        const f = this.last;
        if (!f || !f[CURSOR_SHOWN]) return;
        const i = f[CURSOR_ROW] * COLUMNS + f[CURSOR_COLUMN];
        this.cursorOn = !this.cursorOn;
        paintCell(this.pixels, this.font, i, f[2 * i], f[2 * i + 1], f[BLINK] !== 0, this.grid,
                  this.cursorOn ? [f[CURSOR_TOP], f[CURSOR_BOTTOM]] : null);
        this.put([i]);
        this.blinkCursor(true);
      };
      this.blinkTimer = this.timers.setTimeout(toggle, CURSOR_TOGGLE_MS);
    }

    // Sizes the canvas for a window of this many CSS pixels; returns the layout.
    fit(width, height, ratio) {
      const layout = layoutFor(width, height, ratio);
      const [w, h] = layout.pixels;
      if (!this.grid || w !== this.grid.width || h !== this.grid.height) {
        this.useGrid(layout.whole ? NATURAL : { xs: edges(WIDTH, w / WIDTH), ys: edges(HEIGHT, h / HEIGHT),
                                                width: w, height: h });
        if (this.frame) this.render();
      }
      const s = this.canvas.style;
      s.imageRendering = layout.whole ? 'pixelated' : 'auto';
      s.width = layout.box.width + 'px';
      s.height = layout.box.height + 'px';
      this.layout = layout;
      return layout;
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
      this.notice = null;
      this.draw(frame);
    }

    // The screen as shown: each row's characters as their glyphs.
    rowText(row, glyphs) { return this.last ? frameText(this.last, row, glyphs) : ' '.repeat(COLUMNS); }

    attribute(column, row) { return this.last ? this.last[2 * (row * COLUMNS + column) + 1] : 0x07; }

    // Where the text cursor is and whether it shows: { column, row, shown }.
    cursor() {
      const f = this.last;
      return f ? { column: f[CURSOR_COLUMN], row: f[CURSOR_ROW], shown: f[CURSOR_SHOWN] !== 0 }
               : { column: 0, row: 0, shown: false };
    }
  }

  return { Screen, frameText, decodeFont, paintCell, changedCells, layoutFor, edges, colours, PALETTE, FRAME_BYTES,
           WIDTH, HEIGHT, CELL_WIDTH, CELL_HEIGHT, COLUMNS, ROWS, CURSOR_TOGGLE_MS };
})();
if (typeof module !== 'undefined') module.exports = QuilloryScreen;
