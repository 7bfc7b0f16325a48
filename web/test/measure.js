// make bench-web: the browser edition measured in headless chromium, side by side with a
// plain text page in the same run, printed as a Markdown table and kept in
// web/bench-table.md. QUILLORY_WEB names the browser build; its site folder is served,
// precompressed files and all.
//   first screen: from the start of navigation until the frame with the reader's first
//     screen is painted (the plain page: with its text), median of cold loads, each in a
//     fresh browser context (no cache, no service worker);
//   bytes before the first screen: what the page asked for until then, gzip'd as served;
//   idle: the renderer's task time (the page's main thread) over 10 s, medians of rounds;
//   the same over 10 s in the viewer once its cursor rests, beside the plain page;
//   the screen at real devices' viewports: its share of the room, its pixels off the
//     palette (web/test/viewports.js).
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve, siteFolder } = require('./server');
const { launch, pause } = require('./page');
const { startNginx } = require('./nginx');
const { viewportTable } = require('./viewports');
const { networkFigures, networkRows } = require('./measure_network');

const ROOT = siteFolder();
const LOADS = 9;
const ROUNDS = 3;
// A plain page that blinks one small element 3.75 times a second, as the cursor does.
const BLINKING_PAGE = '<!doctype html><p>Plain text.</p><div id="c" style="width:8px;height:2px;background:#aaa"></div>' +
  '<script>let on = true; const c = document.getElementById("c");' +
  'setInterval(() => { on = !on; c.style.visibility = on ? "visible" : "hidden"; }, 1000 / 3.75);</script>';
const IDLE_MS = 10000;
// DevTools' throttling: each request waits the round trip, then its bytes come at the rate.
const SLOW = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs in the page before its scripts: notes when the first screen is painted, in ms of
// the page's clock (0 at the start of navigation). The reader's is the frame after its
// first draw, the plain page's the frame after its text is in; a frame is painted once
// the task after its animation-frame callbacks runs. `drawn` is the reader's draw call.
function notePaint() {
  const painted = () => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { window.__painted = performance.now(); };
    channel.port2.postMessage(0);
  });
  let create = null;
  Object.defineProperty(window, 'createQuillory', {
    configurable: true,
    get: () => create && ((options) => {
      const draw = options.quillory.draw;
      options.quillory.draw = (frame) => {
        draw(frame);
        if (window.__drawn === undefined) {
          window.__drawn = performance.now();
          painted();
        }
      };
      return create(options);
    }),
    set: (value) => { create = value; },
  });
  document.addEventListener('DOMContentLoaded', () => { if (!document.getElementById('screen')) painted(); });
}

// Network conditions for everything a context fetches: its pages' and its service
// workers' requests alike, set before any of them starts.
async function throttle(context, page, network) {
  const apply = (session) => session.send('Network.emulateNetworkConditions', network);
  context.on('targetcreated', async (target) => {
    if (target.type() === 'service_worker') apply(await target.createCDPSession()).catch(() => {});
  });
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await apply(session);
}

// One cold load in a fresh context: the painted first screen, the draw call before it,
// and the files asked for before it.
async function firstScreen(browser, url, network = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (network) await throttle(context, page, network);
  await page.evaluateOnNewDocument(notePaint);
  const asked = [];
  page.on('request', (request) => asked.push([new URL(request.url()).pathname, Date.now()]));
  const started = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.__painted !== undefined, { polling: 5, timeout: 20000 });
  const { ms, drawn } = await page.evaluate(() => ({ ms: window.__painted, drawn: window.__drawn ?? null }));
  const before = asked.filter(([, at]) => at - started <= ms).map(([name]) => name);
  await context.close();
  return { ms, drawn, asked: before };
}

async function loads(browser, url, network = null) {
  const runs = [];
  for (let i = 0; i < LOADS; i++) runs.push(await firstScreen(browser, url, network));
  const drawn = runs.every((r) => r.drawn !== null) ? median(runs.map((r) => r.drawn)) : null;
  return { median: median(runs.map((r) => r.ms)), drawn, runs };
}

// The renderer's task time for `page` over IDLE_MS: what its main thread did while
// nobody touched it (timers, style, layout, paint), in ms.
async function idleTaskMs(page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const taskSeconds = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  await pause(IDLE_MS);
  const used = (await taskSeconds()) - before;
  await session.detach();
  return used * 1000;
}

// The renderer's task time over IDLE_MS in the viewer once its cursor has rested, and
// on the plain page, in rounds that take turns.
async function restingTask(browser, plainUrl, readerUrl) {
  const task = { plain: [], viewer: [] };
  for (let round = 0; round < ROUNDS; round++) {
    const plainPage = await browser.newPage();
    await plainPage.goto(plainUrl);
    await pause(500);
    task.plain.push(await idleTaskMs(plainPage));
    await plainPage.close();
    const page = await browser.newPage();
    await page.goto(readerUrl);
    const idle = (test) => page.waitForFunction(`window.quillory && quillory.waiting && (${test})`, { polling: 10 });
    await idle('true');
    await page.keyboard.press('Enter');
    await idle("quillory.rowText(24).includes('Select article')");
    await page.keyboard.press('Enter');
    await idle("quillory.rowText(2).includes('~')");
    await pause(10500);   // the cursor rests 10 s after the last key
    task.viewer.push(await idleTaskMs(page));
    await page.close();
  }
  return { plain: median(task.plain), viewer: median(task.viewer) };
}

async function main() {
  const plainServer = await serve(ROOT);
  const stalledServer = await serve(ROOT, { trouble: (name) => (name === 'QEX-2.TXT' ? { stall: true } : null) });
  const at = (server, file) => `http://127.0.0.1:${server.address().port}/${file}`;
  const browser = await launch();
  try {
    await firstScreen(browser, at(plainServer, 'index.html'));   // the browser itself warms up
    await firstScreen(browser, at(stalledServer, 'index.html'));
    const plain = await loads(browser, at(plainServer, 'QEX-1.TXT'));
    const reader = await loads(browser, at(plainServer, 'index.html'));
    const stalled = await loads(browser, at(stalledServer, 'index.html'));
    // The same served by nginx, as the site is published (when there is one).
    const nginx = fs.existsSync(process.env.NGINX || '/usr/sbin/nginx') ? await startNginx(ROOT) : null;
    let byNginx = null, plainByNginx = null;
    if (nginx) {
      await firstScreen(browser, `${nginx.origin}/magazine/index.html`);
      plainByNginx = await loads(browser, `${nginx.origin}/magazine/QEX-1.TXT`);
      byNginx = await loads(browser, `${nginx.origin}/magazine/index.html`);
      await nginx.stop();
    }
    const failing = await networkFigures();
    const slowPlain = await loads(browser, at(plainServer, 'QEX-1.TXT'), SLOW);
    const slow = await loads(browser, at(plainServer, 'index.html'), SLOW);

    const gz = (file) => fs.statSync(path.join(ROOT, file + '.gz')).size;
    // What every load asked for before its first screen: the browser's own look for an
    // icon, which some loads make before it and some after, is not the page's need.
    const askedIn = (run) => new Set(run.asked.map((p) => path.basename(p) || 'index.html'));
    const firstFiles = [...askedIn(reader.runs[0])].filter((f) => reader.runs.every((run) => askedIn(run).has(f)));
    const firstBytes = firstFiles.reduce((sum, f) => sum + gz(f), 0);

    // The renderer's work while waiting, in rounds that take turns, so that whatever else
    // the machine does falls on each alike: the plain page, the same page blinking one
    // element as the cursor blinks (what a blink costs this browser at the least), the
    // reader's opening screen, the reader's viewer with its cursor.
    const task = { plain: [], blinking: [], opening: [], viewer: [] };
    let blinking = false;
    for (let round = 0; round < ROUNDS; round++) {
      const plainPage = await browser.newPage();
      await plainPage.goto(at(plainServer, 'QEX-1.TXT'));
      await pause(500);
      task.plain.push(await idleTaskMs(plainPage));
      await plainPage.setContent(BLINKING_PAGE);
      await pause(500);
      task.blinking.push(await idleTaskMs(plainPage));
      await plainPage.close();
      const page = await browser.newPage();
      await page.goto(at(plainServer, 'index.html'));
      const idle = (test) => page.waitForFunction(`window.quillory && quillory.waiting && (${test})`, { polling: 10 });
      await idle('true');
      await pause(500);
      task.opening.push(await idleTaskMs(page));
      await page.keyboard.press('Enter');
      await idle("quillory.rowText(24).includes('Select article')");
      await page.keyboard.press('Enter');
      await idle("quillory.rowText(2).includes('~')");
      blinking = await page.evaluate(() => quillory.cursor().shown);
      await pause(500);
      task.viewer.push(await idleTaskMs(page));
      await page.close();
    }
    const [baseline, blinkFloor, opening, viewer] = ['plain', 'blinking', 'opening', 'viewer'].map((k) => median(task[k]));
    const rest = await restingTask(browser, at(plainServer, 'QEX-1.TXT'), at(plainServer, 'index.html'));
    const viewports = await viewportTable(browser, `http://127.0.0.1:${plainServer.address().port}`);

    const kB = (bytes) => (bytes / 1000).toFixed(1);
    const ms = (v) => v.toFixed(1);
    const met = (ok) => (ok ? 'yes' : '**no**');
    const processor = execFileSync('sh', ['-c', "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"]).toString().trim();
    const version = execFileSync(process.env.CHROMIUM || '/usr/bin/chromium', ['--version'],
                                 { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
    const ratio = reader.median / plain.median;
    const slowRatio = slow.median / slowPlain.median;

    const table = [
      '### The browser edition in headless chromium',
      '',
      `${version}, headless, the site folder served from 127.0.0.1 (precompressed files sent as such); ` +
        `${LOADS} cold loads each, every one in a fresh browser context (no cache, no service worker), medians; ` +
        'a plain text page (QEX-1.TXT) beside it in the same run. A first screen is the frame that shows it, ' +
        'painted: the reader\'s first frame on its canvas, the plain page\'s text.',
      '',
      '| Figure | Reader | Plain text page | Goal | Met |',
      '|---|---:|---:|---:|:---:|',
      `| First screen, ms | ${ms(reader.median)} | ${ms(plain.median)} | ≤ 150 and ≤ 1.2× plain (${ratio.toFixed(2)}×) | ${met(reader.median <= 150 && ratio <= 1.2)} |`,
      `| the reader's first draw on the canvas (its frame is painted after), ms | ${ms(reader.drawn)} | — | — | |`,
      ...(byNginx ? [`| First screen served by nginx, ms | ${ms(byNginx.median)} | ${ms(plainByNginx.median)} | ≤ 150 and ≤ 1.2× plain (${(byNginx.median / plainByNginx.median).toFixed(2)}×) | ${met(byNginx.median <= 150 && byNginx.median <= 1.2 * plainByNginx.median)} |`] : []),
      `| First screen, one issue request never answered, ms | ${ms(stalled.median)} | — | as without | ${met(stalled.median <= Math.max(150, reader.median * 1.2))} |`,
      ...networkRows(failing),
      `| First screen at 10 Mbit/s, 40 ms round trip (DevTools throttling on the page and its service worker), ms | ${ms(slow.median)} | ${ms(slowPlain.median)} | ≤ 500 and ≤ 1.5× plain (${slowRatio.toFixed(2)}×) | ${met(slow.median <= 500 && slowRatio <= 1.5)} |`,
      `| Bytes before the first screen, gzip'd, kB | ${kB(firstBytes)} | — | ≤ 60 | ${met(firstBytes <= 60000)} |`,
      `| of which quillory.wasm + quillory.js, kB | ${kB(gz('quillory.wasm') + gz('quillory.js'))} (${kB(gz('quillory.wasm'))} + ${kB(gz('quillory.js'))}) | — | — | |`,
      `| Renderer task time over ${IDLE_MS / 1000} s in the viewer${blinking ? ', cursor blinking' : ''}; plain: the page blinking one element 3.75 times a second, ms | ${ms(viewer)} | ${ms(blinkFloor)} | ≤ 1.5× plain | ${met(viewer <= 1.5 * blinkFloor)} |`,
      `| the same at the opening screen (no cursor); plain: the text page, ms | ${ms(opening)} | ${ms(baseline)} | — | |`,
      `| Renderer task time over ${IDLE_MS / 1000} s in the viewer after its cursor rests; plain: the text page, ms | ${ms(rest.viewer)} | ${ms(rest.plain)} | ≤ 1.2× plain (${(rest.viewer / rest.plain).toFixed(2)}×) | ${met(rest.viewer <= 1.2 * rest.plain)} |`,
      '',
      `Files before the first screen: ${firstFiles.join(', ')}.`,
      `Measured ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC on ${processor} ` +
        `(${os.cpus().length} processors). Reproduce with \`make bench-web\`.`,
      '',
      '### The screen at devices\' viewports',
      '',
      'The viewer in headless chromium at each viewport, on a screenshot at its device pixels: the screen\'s share of ' +
        'the room\'s limiting side (the window, above the key strip on a touch screen), and its pixels that are none of ' +
        'the sixteen colours, against the bound sharp scaling keeps to below two device pixels a screen pixel (one ' +
        'device pixel across each glyph-pixel edge between two colours).',
      '',
      viewports,
    ].join('\n');
    console.log(table);
    fs.writeFileSync(path.join(__dirname, '../bench-table.md'), table + '\n');
  } finally {
    await browser.close();
    plainServer.closeAll();
    stalledServer.closeAll();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
