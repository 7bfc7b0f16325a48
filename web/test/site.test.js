// The published folder as a real web server serves it: Debian's nginx, started here on
// a loopback port with a configuration of its own, the site under /magazine/, its
// precompressed files sent as they are. The journey: the first screen, an issue, an
// article, the way back, with no request that fails.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { siteFolder } = require('./server');
const { startNginx } = require('./nginx');
const { launch, open, waitIdle, rows, press } = require('./page');

const SITE = siteFolder();
let browser, nginx, origin;

before(async () => {
  nginx = await startNginx(SITE);
  origin = nginx.origin;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (nginx) await nginx.stop();
});

test('the site folder holds only what is published, each file beside its .gz', () => {
  const names = fs.readdirSync(SITE).sort();
  const published = names.filter((n) => !n.endsWith('.gz'));
  assert.deepEqual(names.filter((n) => n.endsWith('.gz')), published.map((n) => n + '.gz').sort());
  for (const n of published) assert.match(n, /^(index\.html|[a-z_]+\.js|quillory\.wasm|QEX-\d+\.TXT|icon-\d+\.png|manifest\.webmanifest)$/, n);
  for (const n of ['index.html', 'quillory.js', 'quillory.wasm', 'page.js', 'sw.js', 'QEX-1.TXT']) {
    assert.ok(published.includes(n), n);
  }
  const zlib = require('zlib');
  for (const n of published) {
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(SITE, n + '.gz'))).equals(fs.readFileSync(path.join(SITE, n))), n);
  }
});

test('served by nginx under /magazine/: the reader runs, compressed, and no request fails', async () => {
  const page = await open(browser, `${origin}/magazine/`);
  const encodings = {};
  page.on('response', (r) => { encodings[path.basename(new URL(r.url()).pathname)] = r.headers()['content-encoding']; });
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(2).includes('~ Ten Rules for a Happy Message Base'));
  await press(page, 'PageDown');
  await waitIdle(page, (q) => !q.rowText(2).includes('~ Ten Rules'));
  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  assert.equal(encodings['QEX-1.TXT'], 'gzip', 'the issue came precompressed');
  const module = await fetch(`${origin}/magazine/quillory.wasm`, { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(module.headers.get('content-encoding'), 'gzip');
  assert.equal(module.headers.get('content-type'), 'application/wasm');
  assert.ok((await rows(page))[0].includes('Quillory #1'));
  assert.deepEqual(page.failed, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});
