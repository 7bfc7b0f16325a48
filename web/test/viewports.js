// The screen at real devices' sizes, pixel ratios and zooms, measured on a screenshot
// at the device's own resolution: how much of the room it takes, how many of its
// pixels are none of the PC's sixteen colours, the size of the strip's keys. For the
// browser tests and make bench-web.
const assert = require('node:assert/strict');
const zlib = require('zlib');
const { open, waitIdle, pause, viewer } = require('./page');

const touch = { isMobile: true, hasTouch: true };
// A laptop's window zoomed to 125 % and 150 % is a smaller window at that ratio.
const VIEWPORTS = [
  ['phone upright', { width: 390, height: 844, deviceScaleFactor: 3, ...touch }],
  ['phone on its side', { width: 844, height: 390, deviceScaleFactor: 3, ...touch }],
  ['small phone', { width: 360, height: 740, deviceScaleFactor: 2, ...touch }],
  ['common Android phone', { width: 412, height: 915, deviceScaleFactor: 2.625, ...touch }],
  ['large phone', { width: 414, height: 896, deviceScaleFactor: 2, ...touch }],
  ['tablet upright', { width: 768, height: 1024, deviceScaleFactor: 2, ...touch }],
  ['tablet on its side', { width: 1024, height: 768, deviceScaleFactor: 2, ...touch }],
  ['laptop', { width: 1366, height: 768, deviceScaleFactor: 1 }],
  ['laptop at 125 %', { width: 1093, height: 614, deviceScaleFactor: 1.25 }],
  ['laptop at 150 %', { width: 911, height: 512, deviceScaleFactor: 1.5 }],
  ['desktop', { width: 1920, height: 1080, deviceScaleFactor: 1 }],
  ['large screen at 200 %', { width: 3840, height: 2160, deviceScaleFactor: 2 }],
];

// A PNG's pixels as RGB words: [width, height, Uint32Array]. Only what a screenshot
// uses: 8-bit RGB or RGBA, not interlaced.
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'eight bits a channel');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels && body[12] === 0, 'RGB or RGBA, not interlaced');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[out + x - channels] : 0;
      const b = y > 0 ? rows[out - stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[out - stride + x - channels] : 0;
      const v = line[x];
      rows[out + x] = [v, v + a, v + b, v + ((a + b) >> 1), v + paeth(a, b, c)][filter] & 0xFF;
    }
  }
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; i++) {
    const p = i * channels;
    pixels[i] = rows[p] << 16 | rows[p + 1] << 8 | rows[p + 2];
  }
  return [width, height, pixels];
}

// What the page shows at this viewport, measured.
async function measure(page, ratio) {
  const m = await page.evaluate(() => {
    // The glyph-pixel edges between two colours on the screen, across and down: where
    // sharp scaling may blend.
    const glyphEdges = () => {
      const S = QuilloryScreen, f = quillory.frame(), font = S.decodeFont(QUILLORY_FONT);
      const pixels = new Uint32Array(S.WIDTH * S.HEIGHT);
      for (let i = 0; i < 2000; i++) paintCell(i);
      function paintCell(i) { S.paintCell(pixels, font, i, f[2 * i], f[2 * i + 1], f[4006] !== 0); }
      let edges = 0;
      for (let y = 0; y < S.HEIGHT; y++) {
        for (let x = 0; x < S.WIDTH; x++) {
          const p = pixels[y * S.WIDTH + x];
          if (x + 1 < S.WIDTH && pixels[y * S.WIDTH + x + 1] !== p) edges++;
          if (y + 1 < S.HEIGHT && pixels[(y + 1) * S.WIDTH + x] !== p) edges++;
        }
      }
      // The cursor's lines, lit or not, each a pixel wider edge at most.
      return edges + 2 * 8 * 2;
    };
    const box = document.getElementById('screen').getBoundingClientRect();
    const strip = document.getElementById('keys');
    const hint = document.getElementById('hint');
    const below = (strip.hidden ? 0 : strip.offsetHeight) + (hint.hidden ? 0 : hint.offsetHeight);
    const keys = strip.hidden ? [] : [...strip.querySelectorAll('button')].map((b) => {
      const r = b.getBoundingClientRect();
      return [b.getAttribute('aria-label'), r.width, r.height];
    });
    const canvas = document.getElementById('screen');
    return {
      box: { left: box.left, top: box.top, width: box.width, height: box.height },
      room: [document.documentElement.clientWidth, document.documentElement.clientHeight - below],
      pixels: [canvas.width, canvas.height], keys, scale: quillory.layout.scale, edges: glyphEdges(),
    };
  });
  const [width, height, shot] = decodePng(await page.screenshot({ type: 'png' }));
  const left = Math.round(m.box.left * ratio), top = Math.round(m.box.top * ratio);
  const w = Math.round(m.box.width * ratio), h = Math.round(m.box.height * ratio);
  const palette = new Set(await page.evaluate(() => QuilloryScreen.PALETTE));
  let off = 0;
  for (let y = top; y < Math.min(top + h, height); y++) {
    for (let x = left; x < Math.min(left + w, width); x++) if (!palette.has(shot[y * width + x])) off++;
  }
  return { ...m, off: off / (w * h), device: [w, h] };
}

// The viewer at `viewport`, measured: the layout's `scale`, the `share` of the room's
// limiting side, the `off` share of the screen's pixels off the palette and its
// `bound`, the canvas's `pixels` and its box's `device` pixels, the strip's `keys`.
async function measureViewport(browser, origin, viewport) {
  const page = await open(browser, `${origin}/index.html`, viewport);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'), null, 30000);
  await page.keyboard.press('Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'), null, 30000);
  await pause(100);
  await page.keyboard.press('Enter');
  await waitIdle(page, viewer, null, 30000);
  await pause(200);
  const m = await measure(page, viewport.deviceScaleFactor || 1);
  const share = Math.max(m.box.width / m.room[0], m.box.height / m.room[1]);
  // Whole or at least two device pixels a screen pixel: every pixel one of the
  // sixteen. Below that, sharp scaling blends at most the one device pixel across
  // each glyph-pixel edge between two colours, along the edge's length (at most the
  // next whole scale's pixels): that many pixels of the screen at most.
  const whole = Math.abs(m.scale - Math.round(m.scale)) < 1e-9;
  const bound = whole || m.scale >= 2 ? 0 : m.edges * Math.ceil(m.scale) / (m.device[0] * m.device[1]);
  const errors = page.errors;
  await page.close();
  return { ...m, share, bound, errors };
}

// The Markdown table of every viewport's figures.
async function viewportTable(browser, origin) {
  const lines = ['| Viewport | CSS pixels @ratio | Scale | Share of the limiting side | Off the palette | Bound |',
                 '|---|---|---:|---:|---:|---:|'];
  for (const [what, viewport] of VIEWPORTS) {
    const m = await measureViewport(browser, origin, viewport);
    lines.push(`| ${what} | ${viewport.width}×${viewport.height} @${viewport.deviceScaleFactor} | ${m.scale.toFixed(2)} | ` +
               `${(100 * m.share).toFixed(1)} % | ${(100 * m.off).toFixed(2)} % | ${(100 * m.bound).toFixed(2)} % |`);
  }
  return lines.join('\n');
}

module.exports = { VIEWPORTS, measure, measureViewport, viewportTable, decodePng };
