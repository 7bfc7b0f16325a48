// The screen large and crisp at real devices' viewports (viewports.js measures them).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { start, open, waitIdle } = require('./page');
const { VIEWPORTS, measure, measureViewport } = require('./viewports');

let browser, server, origin;
before(async () => ({ browser, server, origin } = await start()));
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('the screen large and crisp at every viewport, its strip keys a finger wide', async () => {
  for (const [what, viewport] of VIEWPORTS) {
    const m = await measureViewport(browser, origin, viewport);
    const label = `${what} ${viewport.width}x${viewport.height}@${viewport.deviceScaleFactor}`;
    assert.ok(m.share >= 0.9, `${label}: ${(100 * m.share).toFixed(1)} % of the limiting side`);
    assert.deepEqual(m.pixels, m.device, `${label}: the canvas is its box's device pixels`);
    assert.ok(m.off <= m.bound, `${label}: ${(100 * m.off).toFixed(2)} % off the palette, at most ${(100 * m.bound).toFixed(2)} %`);
    for (const [name, w, h] of m.keys) assert.ok(w >= 48 && h >= 48, `${label}: the ${name} key is ${w}x${h}`);
    assert.equal(m.keys.length > 0, !!viewport.hasTouch, `${label}: a strip for a finger only`);
    assert.deepEqual(m.errors, [], label);
  }
});

test('whole pixels only, where the address asks for them: every pixel crisp, the screen smaller', async () => {
  const page = await open(browser, `${origin}/index.html?pixels=whole`, { width: 1366, height: 768 });
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  const m = await measure(page, 1);
  assert.equal(m.scale, 1);
  assert.deepEqual(m.pixels, [640, 400]);
  assert.equal(m.off, 0);
  await page.close();
});
