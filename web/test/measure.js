// make bench-web: the browser edition measured in headless chromium, side by side with a
// plain text page in the same run, printed as a Markdown table and kept in
// web/bench-table.md. QUILLORY_WEB names the browser build; its site folder is served,
// precompressed files and all.
//   first screen: from the start of navigation to the first paint with content (the
//     reader's first frame; the plain page's text), median of cold loads (no cache);
//   bytes before the first screen: what the page asked for until then, gzip'd as served;
//   CPU while waiting: every chromium process's user+system time over 5 s, medians of
//     rounds; and over 10 s in the viewer once its cursor rests, beside the plain page;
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
const IDLE_MS = 5000;
const TICK_MS = 1000 / 100;   // USER_HZ
const SLOW = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

function descendants(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) {
    try {
      const children = fs.readFileSync(`/proc/${all[i]}/task/${all[i]}/children`, 'utf8').trim();
      if (children) all.push(...children.split(/\s+/).map(Number));
    } catch { /* gone */ }
  }
  return all;
}

// User+system ticks of each process under pid, by process.
function cpuTicks(pid) {
  const ticks = new Map();
  for (const p of descendants(pid)) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks.set(p, Number(fields[11]) + Number(fields[12]));   // utime, stime
    } catch { /* gone */ }
  }
  return ticks;
}

// What the browser's processes used over IDLE_MS; a process that ended meanwhile
// counts for nothing, one that started counts whole.
async function idleCpuMs(browser, ms = IDLE_MS) {
  const pid = browser.process().pid;
  const before = cpuTicks(pid);
  await pause(ms);
  let used = 0;
  for (const [p, ticks] of cpuTicks(pid)) used += ticks - (before.get(p) || 0);
  return used * TICK_MS;
}

// The first paint with content, in ms from the start of navigation, and the files asked
// for before it.
async function firstPaint(browser, url, network = null) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  if (network) {
    const session = await page.createCDPSession();
    await session.send('Network.emulateNetworkConditions', network);
  }
  const asked = [];
  page.on('request', (request) => asked.push([new URL(request.url()).pathname, Date.now()]));
  const started = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const ms = await page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list) => {
      const entry = list.getEntriesByName('first-contentful-paint')[0];
      if (entry) resolve(entry.startTime);
    }).observe({ type: 'paint', buffered: true });
  }));
  const before = asked.filter(([, at]) => at - started <= ms + 5).map(([name]) => name);
  const drawn = await page.evaluate(() => (window.quillory ? quillory.firstScreenMs : null));
  await page.close();
  return { ms, drawn, asked: before };
}

async function loads(browser, url, network = null) {
  const runs = [];
  for (let i = 0; i < LOADS; i++) runs.push(await firstPaint(browser, url, network));
  return { median: median(runs.map((r) => r.ms)), drawn: median(runs.map((r) => r.drawn)), runs };
}

// CPU over 10 s in the viewer once its cursor has rested, and on the plain page, in
// rounds that take turns.
const REST_IDLE_MS = 10000;
async function restingCpu(browser, plainUrl, readerUrl) {
  const cpu = { plain: [], viewer: [] };
  for (let round = 0; round < ROUNDS; round++) {
    const plainPage = await browser.newPage();
    await plainPage.goto(plainUrl);
    await pause(500);
    cpu.plain.push(await idleCpuMs(browser, REST_IDLE_MS));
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
    cpu.viewer.push(await idleCpuMs(browser, REST_IDLE_MS));
    await page.close();
  }
  return { plain: median(cpu.plain), viewer: median(cpu.viewer) };
}

async function main() {
  const plainServer = await serve(ROOT);
  const stalledServer = await serve(ROOT, { trouble: (name) => (name === 'QEX-2.TXT' ? { stall: true } : null) });
  const at = (server, file) => `http://127.0.0.1:${server.address().port}/${file}`;
  const browser = await launch();
  try {
    await firstPaint(browser, at(plainServer, 'index.html'));   // the browser itself warms up
    await firstPaint(browser, at(stalledServer, 'index.html'));
    const plain = await loads(browser, at(plainServer, 'QEX-1.TXT'));
    const reader = await loads(browser, at(plainServer, 'index.html'));
    const stalled = await loads(browser, at(stalledServer, 'index.html'));
    // The same served by nginx, as the site is published (when there is one).
    const nginx = fs.existsSync(process.env.NGINX || '/usr/sbin/nginx') ? await startNginx(ROOT) : null;
    let byNginx = null, plainByNginx = null;
    if (nginx) {
      await firstPaint(browser, `${nginx.origin}/magazine/index.html`);
      plainByNginx = await loads(browser, `${nginx.origin}/magazine/QEX-1.TXT`);
      byNginx = await loads(browser, `${nginx.origin}/magazine/index.html`);
      await nginx.stop();
    }
    const failing = await networkFigures();
    const slowPlain = await loads(browser, at(plainServer, 'QEX-1.TXT'), SLOW);
    const slow = await loads(browser, at(plainServer, 'index.html'), SLOW);

    const gz = (file) => fs.statSync(path.join(ROOT, file + '.gz')).size;
    const firstFiles = [...new Set(reader.runs[0].asked.map((p) => path.basename(p) || 'index.html'))];
    const firstBytes = firstFiles.reduce((sum, f) => sum + gz(f), 0);

    // CPU while waiting, in rounds that take turns, so that whatever else the machine
    // does falls on each alike: the plain page, the same page blinking one element as
    // the cursor blinks (what a blink costs this browser at the least), the reader's
    // opening screen, the reader's viewer with its cursor.
    const cpu = { plain: [], blinking: [], opening: [], viewer: [] };
    let blinking = false;
    for (let round = 0; round < ROUNDS; round++) {
      const plainPage = await browser.newPage();
      await plainPage.goto(at(plainServer, 'QEX-1.TXT'));
      await pause(500);
      cpu.plain.push(await idleCpuMs(browser));
      await plainPage.setContent(BLINKING_PAGE);
      await pause(500);
      cpu.blinking.push(await idleCpuMs(browser));
      await plainPage.close();
      const page = await browser.newPage();
      await page.goto(at(plainServer, 'index.html'));
      const idle = (test) => page.waitForFunction(`window.quillory && quillory.waiting && (${test})`, { polling: 10 });
      await idle('true');
      await pause(500);
      cpu.opening.push(await idleCpuMs(browser));
      await page.keyboard.press('Enter');
      await idle("quillory.rowText(24).includes('Select article')");
      await page.keyboard.press('Enter');
      await idle("quillory.rowText(2).includes('~')");
      blinking = await page.evaluate(() => quillory.cursor().shown);
      await pause(500);
      cpu.viewer.push(await idleCpuMs(browser));
      await page.close();
    }
    const [baseline, blinkFloor, opening, viewer] = ['plain', 'blinking', 'opening', 'viewer'].map((k) => median(cpu[k]));
    const rest = await restingCpu(browser, at(plainServer, 'QEX-1.TXT'), at(plainServer, 'index.html'));
    const viewports = await viewportTable(browser, `http://127.0.0.1:${plainServer.address().port}`);

    const kB = (bytes) => (bytes / 1000).toFixed(1);
    const ms = (v) => v.toFixed(1);
    const met = (ok) => (ok ? 'yes' : '**no**');
    const processor = execFileSync('sh', ['-c', "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"]).toString().trim();
    const version = execFileSync(process.env.CHROMIUM || '/usr/bin/chromium', ['--version'],
                                 { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
    const ratio = reader.median / plain.median;

    const table = [
      '### The browser edition in headless chromium',
      '',
      `${version}, headless, the site folder served from 127.0.0.1 (precompressed files sent as such); ` +
        `${LOADS} cold loads (no cache) each, medians; a plain text page (QEX-1.TXT) beside it in the same run.`,
      '',
      '| Figure | Reader | Plain text page | Goal | Met |',
      '|---|---:|---:|---:|:---:|',
      `| First screen, ms | ${ms(reader.median)} | ${ms(plain.median)} | ≤ 150 and ≤ 1.2× plain (${ratio.toFixed(2)}×) | ${met(reader.median <= 150 && ratio <= 1.2)} |`,
      `| the reader's first frame on the canvas (before that paint), ms | ${ms(reader.drawn)} | — | — | |`,
      ...(byNginx ? [`| First screen served by nginx, ms | ${ms(byNginx.median)} | ${ms(plainByNginx.median)} | ≤ 150 and ≤ 1.2× plain (${(byNginx.median / plainByNginx.median).toFixed(2)}×) | ${met(byNginx.median <= 150 && byNginx.median <= 1.2 * plainByNginx.median)} |`] : []),
      `| First screen, one issue request never answered, ms | ${ms(stalled.median)} | — | as without | ${met(stalled.median <= Math.max(150, reader.median * 1.2))} |`,
      ...networkRows(failing),
      `| First screen at 10 Mbit/s, 40 ms round trip, ms | ${ms(slow.median)} | ${ms(slowPlain.median)} | ≤ 500 | ${met(slow.median <= 500)} |`,
      `| Bytes before the first screen, gzip'd, kB | ${kB(firstBytes)} | — | ≤ 80 | ${met(firstBytes <= 80000)} |`,
      `| of which quillory.wasm + quillory.js, kB | ${kB(gz('quillory.wasm') + gz('quillory.js'))} (${kB(gz('quillory.wasm'))} + ${kB(gz('quillory.js'))}) | — | — | |`,
      `| CPU of all chromium processes over ${IDLE_MS / 1000} s in the viewer${blinking ? ', cursor blinking' : ''}, ms | ${viewer.toFixed(0)} | ${baseline.toFixed(0)} | ≤ 1.5× plain | ${met(viewer <= 1.5 * Math.max(baseline, TICK_MS))} |`,
      `| the same at the opening screen (no cursor), ms | ${opening.toFixed(0)} | ${baseline.toFixed(0)} | — | |`,
      `| the plain page blinking one element 3.75 times a second, ms | — | ${blinkFloor.toFixed(0)} | — | |`,
      `| CPU over ${REST_IDLE_MS / 1000} s in the viewer after its cursor rests, ms | ${rest.viewer.toFixed(0)} | ${rest.plain.toFixed(0)} | ≤ 1.2× plain (${(rest.viewer / Math.max(rest.plain, TICK_MS)).toFixed(2)}×) | ${met(rest.viewer <= 1.2 * Math.max(rest.plain, TICK_MS))} |`,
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
