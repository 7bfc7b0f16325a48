// The page offline and installable, in headless chromium: after one visit a reload
// with the network gone works, a new build's worker replaces the old files, the
// worker is never asked for from a file, and the manifest's icons are real pictures.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { launch, waitIdle, press, articleMenu, viewer, ROOT } = require('./page');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

let scratch, folder, server, origin, browser;
let online = true;

// A copy of the built page, served while `online`; offline, every request's
// connection is cut, as a lost network cuts it.
before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-offline-'));
  folder = path.join(scratch, 'site');
  fs.mkdirSync(folder);
  for (const name of fs.readdirSync(ROOT)) {
    if (fs.statSync(path.join(ROOT, name)).isFile()) fs.copyFileSync(path.join(ROOT, name), path.join(folder, name));
  }
  server = http.createServer((request, response) => {
    if (!online) return request.socket.destroy();
    const name = new URL(request.url, 'http://x').pathname.replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.basename(name));
    if (!fs.existsSync(file)) return response.writeHead(404).end('not found');
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'text/plain' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launch(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function visit(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 500 });
  await page.goto(url);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  return page;
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

test('after one visit the page, the module, the font and the issues read come back without a network', async () => {
  let page = await visit(`${origin}/index.html`);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  // An issue is fetched when it is first opened: read issue 1 once.
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  // Until the worker holds what the page fetched before it was there, and the issue.
  await page.waitForFunction(async (names) => {
    const name = (await caches.keys()).find((k) => k.startsWith('quillory-'));
    const urls = name ? (await (await caches.open(name)).keys()).map((r) => r.url.split('/').pop()) : [];
    return names.every((n) => urls.includes(n));
  }, { polling: 50, timeout: 10000 }, ['index.html', 'quillory.js', 'quillory.wasm', 'page.js', 'QEX-1.TXT']);

  online = false;
  try {
    await page.reload();
    await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
    await press(page, 'Enter');
    await waitIdle(page, articleMenu, 1);
    await press(page, 'Enter');
    await waitIdle(page, viewer);
    // Without a network a plain fetch of ours fails: the page did not simply reach the server.
    assert.equal(await page.evaluate(() => fetch('/no-such-file').then(() => 'answered', () => 'failed')), 'failed');
  } finally {
    online = true;
  }
  await page.close();

  // A new build is a new worker: on the next visit it takes over, and the old
  // version's files go.
  const worker = path.join(folder, 'sw.js');
  const text = fs.readFileSync(worker, 'utf8');
  const version = text.match(/const VERSION = '([0-9a-f]{16})';/)[1];
  assert.ok((await (page = await visit(`${origin}/index.html`), cacheNames(page))).includes(`quillory-${version}`));
  await page.close();
  fs.writeFileSync(worker, text.replace(version, 'feedfacefeedface'));
  page = await visit(`${origin}/index.html`);
  await page.waitForFunction(async () => (await caches.keys()).join() === 'quillory-feedfacefeedface',
                             { polling: 50, timeout: 10000 });
  await page.close();
});

test('a page opened from a file asks for no worker', async () => {
  const page = await browser.newPage();
  // The browser would refuse a file's worker; the page must not even ask.
  await page.evaluateOnNewDocument(() => {
    window.__asked = 0;
    if (navigator.serviceWorker) navigator.serviceWorker.register = () => { window.__asked++; return new Promise(() => {}); };
  });
  await page.goto('file://' + path.join(folder, 'index.html'));
  await page.waitForFunction(() => window.quillory && quillory.state === 'unserved');
  await page.waitForFunction(() => document.readyState === 'complete');
  assert.equal(await page.evaluate(() => window.__asked), 0);
  await page.close();
});

test('the manifest names the page and its icons, pictures of the size it says', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(ROOT, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Quillory');
  assert.equal(manifest.display, 'standalone');
  const html = fs.readFileSync(path.join(ROOT, 'index.html'), 'utf8');
  assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(ROOT, icon.src));
    assert.equal(png.subarray(1, 4).toString(), 'PNG', icon.src);
    const side = png.readUInt32BE(16);
    assert.equal(`${side}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
    // A picture, not a blank: the screen's colours are in it.
    const page = await browser.newPage();
    const colours = await page.evaluate(async (data) => {
      const image = await createImageBitmap(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))]));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]).toString(16));
      return [...seen].sort();
    }, png.toString('base64'));
    await page.close();
    assert.deepEqual(colours, ['0', 'aa', 'aa0000', 'aaaa', 'ffff55', 'ffffff'], icon.src);
  }
});
