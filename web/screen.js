// The 80 by 25 cells on a canvas as a VGA shows them in text mode: 8 by 16 glyphs, the
// sixteen colours of the PC, bright backgrounds when blinking is off. Only cells that
// differ from the last frame are painted again.
//
// The canvas holds exactly the device pixels of its box, so the browser never
// resamples it. At two or more device pixels a screen pixel, or a whole number of
// them, each glyph pixel is painted onto whole device pixels of its own colour: no
// blur, and no glyph pixel differs from its neighbour by more than one device pixel.
// Below two and not whole (a laptop at 1.92), the cells are painted at the next whole
// scale and drawn down onto the canvas in one smooth step: only the device pixel on
// each glyph pixel's edge blends (sharp scaling, as emulators scale pixel art). The
// page may ask for whole scales only instead: smaller, and every pixel crisp.
// The cursor is painted into the canvas, toggled by a timer 3.75 times a second (the
// PC's rate) only while it shows, and at rest, lit and still, after 10 s without input,
// as desktop toolkits let it rest; it never blinks for a reader who asked for less
// motion. A CSS animation would paint every frame.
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
  const CURSOR_REST_MS = 10000;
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
    if (grid.width === WIDTH && grid.height === HEIGHT) {   // one pixel a screen pixel: the plain loop, for the first screen's sake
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

  // How the screen sits in a room of `width` by `height` CSS pixels at `ratio` device
  // pixels each: the largest that fits (with `wholeOnly`, the largest whole number of
  // device pixels a screen pixel, where one fits), `scale` device pixels a screen
  // pixel, whether that is `whole`, the canvas's pixels (its box's device pixels), and
  // the CSS box (left, top, width, height) centred on whole device pixels.
  function layoutFor(width, height, ratio, wholeOnly = false) {
    const fits = Math.min(width * ratio / WIDTH, height * ratio / HEIGHT);
    const wholeScale = Math.floor(fits + 1e-9);
    const scale = wholeOnly && wholeScale >= 1 ? wholeScale : fits;
    const deviceWidth = Math.max(1, Math.floor(WIDTH * scale + 1e-6));
    const deviceHeight = Math.max(1, Math.floor(HEIGHT * scale + 1e-6));
    const left = Math.max(0, Math.floor((width * ratio - deviceWidth) / 2)) / ratio;
    const top = Math.max(0, Math.floor((height * ratio - deviceHeight) / 2)) / ratio;
    return {
      scale, whole: Math.abs(scale - Math.round(scale)) < 1e-9,
      pixels: [deviceWidth, deviceHeight],
      box: { left, top, width: deviceWidth / ratio, height: deviceHeight / ratio },
    };
  }

  // How a canvas of `width` by `height` pixels is painted: straight onto its own pixels
  // at a whole scale or at two and more; otherwise at one pixel a screen pixel, enlarged
  // pixel for pixel by the next whole scale, `sharp`, and drawn down to the canvas.
  function gridFor(width, height) {
    const scale = Math.min(width / WIDTH, height / HEIGHT);
    const whole = width % WIDTH === 0 && height % HEIGHT === 0 && width / WIDTH === height / HEIGHT;
    if (whole && width === WIDTH) return NATURAL;
    if (whole || scale >= 2) {
      return { xs: edges(WIDTH, width / WIDTH), ys: edges(HEIGHT, height / HEIGHT), width, height, sharp: false };
    }
    return { ...NATURAL, sharp: Math.max(1, Math.ceil(scale - 1e-9)) };
  }

  // Columns `from` to `to` of a frame's row as text: each cell's character as its glyph.
  function frameText(frame, row, glyphs, from = 0, to = COLUMNS) {
    let text = '';
    for (let c = from; c < to; c++) text += String.fromCodePoint(glyphs[frame[2 * (row * COLUMNS + c)]]);
    return text;
  }

  class Screen {
    // timers: { setTimeout, clearTimeout, now }, the window's unless a test gives its
    // own; options: { wholeOnly (whole scales only), still (the cursor never blinks) }.
    constructor(canvas, page, font, timers = null, options = {}) {
      this.canvas = canvas;
      this.page = page;
      this.font = font;
      this.timers = timers || { setTimeout: (f, ms) => setTimeout(f, ms), clearTimeout: (t) => clearTimeout(t),
                                now: () => performance.now() };
      this.wholeOnly = !!options.wholeOnly;
      this.still = !!options.still;
      this.context = canvas.getContext('2d', { alpha: false });
      this.frame = null;       // the program's last frame
      this.notice = null;      // a line of our own over row 25, or null
      this.last = null;        // the frame as painted (with the notice)
      this.cursorOn = false;   // the cursor's scan lines are painted now
      this.blinkTimer = 0;
      this.lastInput = this.timers.now();
      this.cellsPainted = 0;
      this.layout = null;
      this.grid = null;        // made by the first fit (or draw), at the size it needs
      this.painted = null;     // a sharp grid's canvas at one pixel a screen pixel
      this.enlarged = null;    // and that enlarged by a whole number, before the smooth step
      if (typeof ResizeObserver === 'function') {
        const watch = new ResizeObserver((entries) => {
          const size = entries[0].devicePixelContentBoxSize;
          if (!size || !size[0] || !this.layout) return;
          // The browser's rounding of the box moves it a pixel at most; a size further off
          // is at another ratio than the page's (a browser emulating a device).
          const [w, h] = [size[0].inlineSize, size[0].blockSize];
          const [wantW, wantH] = this.layout.pixels;
          if (Math.abs(w - wantW) <= 1 && Math.abs(h - wantH) <= 1) this.deviceBox(w, h);
        });
        try {
          watch.observe(canvas, { box: 'device-pixel-content-box' });
        } catch { /* a browser without it: the box's pixels as worked out */ }
      }
    }

    // The canvas becomes `width` by `height` pixels, painted on `grid`.
    useGrid(grid, width = grid.width, height = grid.height) {
      this.grid = grid;
      this.canvas.width = width;
      this.canvas.height = height;
      this.painted = this.enlarged = null;
      const make = (w, h) => Object.assign(this.canvas.ownerDocument.createElement('canvas'), { width: w, height: h });
      if (grid.sharp) {
        this.painted = make(grid.width, grid.height);
        if (grid.sharp > 1) this.enlarged = make(grid.width * grid.sharp, grid.height * grid.sharp);
      }
      this.target = this.painted ? this.painted.getContext('2d', { alpha: false }) : this.context;
      this.image = this.target.createImageData(grid.width, grid.height);
      this.pixels = new Uint32Array(this.image.data.buffer);
      this.last = null;
      this.cursorOn = false;
    }

    // The canvas's box measured in device pixels (ResizeObserver's
    // devicePixelContentBoxSize): the canvas is made exactly that.
    deviceBox(width, height) {
      if (this.grid && this.canvas.width === width && this.canvas.height === height) return;
      this.useGrid(gridFor(width, height), width, height);
      if (this.frame) this.render();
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
        this.target.putImageData(this.image, 0, 0, x, y, xs[(right + 1) * CELL_WIDTH] - x,
                                  ys[(bottom + 1) * CELL_HEIGHT] - y);
      };
      if (changed.length >= CELLS / 2) rect(0, 0, COLUMNS - 1, ROWS - 1);
      else for (let row = 0; row < ROWS; row++) if (high[row] >= 0) rect(low[row], row, high[row], row);
      // Enlarged pixel for pixel, then one smooth step down to the canvas, whole: a
      // part's edges would blend alone.
      if (this.painted && changed.length > 0) {
        let source = this.painted;
        if (this.enlarged) {
          const big = this.enlarged.getContext('2d', { alpha: false });
          big.imageSmoothingEnabled = false;
          big.drawImage(source, 0, 0, this.enlarged.width, this.enlarged.height);
          source = this.enlarged;
        }
        this.context.imageSmoothingEnabled = true;
        this.context.imageSmoothingQuality = 'low';
        this.context.drawImage(source, 0, 0, this.canvas.width, this.canvas.height);
      }
    }

    // While the cursor shows, a timer toggles it, until it rests: lit, and no timer
    // at all, as with it hidden or the page out of sight.
    blinkCursor(shows) {
      const rests = this.still || this.timers.now() - this.lastInput >= CURSOR_REST_MS;
      const wanted = shows && !rests && !(typeof document !== 'undefined' && document.hidden);
      if (!wanted) {
        if (this.blinkTimer) this.timers.clearTimeout(this.blinkTimer);
        this.blinkTimer = 0;
        if (shows && rests && !this.cursorOn) this.toggleCursor();
        return;
      }
      if (this.blinkTimer) return;
      this.blinkTimer = this.timers.setTimeout(() => {
        this.blinkTimer = 0;
        if (!this.last || !this.last[CURSOR_SHOWN]) return;
        this.toggleCursor();
        this.blinkCursor(true);
      }, CURSOR_TOGGLE_MS);
    }

    toggleCursor() {
      const f = this.last;
      const i = f[CURSOR_ROW] * COLUMNS + f[CURSOR_COLUMN];
      this.cursorOn = !this.cursorOn;
      paintCell(this.pixels, this.font, i, f[2 * i], f[2 * i + 1], f[BLINK] !== 0, this.grid,
                this.cursorOn ? [f[CURSOR_TOP], f[CURSOR_BOTTOM]] : null);
      this.put([i]);
    }

    // A key or a press: the cursor blinks again.
    input() {
      this.lastInput = this.timers.now();
      if (this.last) this.blinkCursor(this.last[CURSOR_SHOWN] !== 0);
    }

    // The cursor blinks, or never does (the reader asked for less motion).
    setStill(still) {
      this.still = still;
      if (this.last) this.blinkCursor(this.last[CURSOR_SHOWN] !== 0);
    }

    // Sizes the canvas for a room of this many CSS pixels; returns the layout. The
    // canvas is the box's device pixels as worked out here until the browser has
    // measured them (deviceBox).
    fit(width, height, ratio) {
      const layout = layoutFor(width, height, ratio, this.wholeOnly);
      const [w, h] = layout.pixels;
      if (!this.layout || this.layout.pixels[0] !== w || this.layout.pixels[1] !== h) this.deviceBox(w, h);
      const s = this.canvas.style;
      s.imageRendering = 'pixelated';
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

  return { Screen, frameText, decodeFont, paintCell, changedCells, layoutFor, gridFor, edges, colours, PALETTE, FRAME_BYTES,
           WIDTH, HEIGHT, CELL_WIDTH, CELL_HEIGHT, COLUMNS, ROWS, CURSOR_TOGGLE_MS, CURSOR_REST_MS };
})();
if (typeof module !== 'undefined') module.exports = QuilloryScreen;
