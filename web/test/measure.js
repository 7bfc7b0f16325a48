// make bench-web: the browser edition measured in headless chromium, printed as a
// Markdown table and kept in web/bench-table.md. QUILLORY_WEB names the built page.
//   load to the first screen: performance.now() at the first frame drawn (time from
//     the start of navigation), median of fresh loads, with and without the cache;
//   page size: each file as a server sends it gzip'd (gzip -9);
//   CPU while waiting: every chromium process's user+system time over 5 s at the
//     opening screen, against the same browser showing an empty page.
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve, siteFolder } = require('./server');

const ROOT = siteFolder();
const LOADS = 9;
const IDLE_MS = 5000;
const TICK_MS = 1000 / 100;   // USER_HZ

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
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

function cpuTicks(pid) {
  let ticks = 0;
  for (const p of descendants(pid)) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);   // utime, stime
    } catch { /* gone */ }
  }
  return ticks;
}

async function idleCpuMs(browser, page) {
  const pid = browser.process().pid;
  const before = cpuTicks(pid);
  await pause(IDLE_MS);
  return (cpuTicks(pid) - before) * TICK_MS;
}

async function firstScreen(browser, origin, cached) {
  const page = await browser.newPage();
  await page.setCacheEnabled(cached);
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.quillory && quillory.firstScreenMs !== null, { polling: 10 });
  const ms = await page.evaluate(() => quillory.firstScreenMs);
  await page.close();
  return ms;
}

async function main() {
  const server = await serve(ROOT);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    await firstScreen(browser, origin, true);   // the browser itself warms up
    const cold = [], warm = [];
    for (let i = 0; i < LOADS; i++) cold.push(await firstScreen(browser, origin, false));
    for (let i = 0; i < LOADS; i++) warm.push(await firstScreen(browser, origin, true));

    const blank = await browser.newPage();
    await blank.goto(`${origin}/QEX-1.TXT`);
    await pause(500);
    const baseline = await idleCpuMs(browser, blank);
    await blank.close();
    const page = await browser.newPage();
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.quillory && quillory.waiting, { polling: 10 });
    await pause(500);
    const waiting = await idleCpuMs(browser, page);
    await page.close();

    const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(ROOT, file)), { level: 9 }).length;
    const own = ['index.html', 'font.js', 'keys.js', 'screen.js', 'pointer.js', 'reader.js'];
    const ownGz = own.reduce((sum, f) => sum + gz(f), 0);
    const wasmGz = gz('quillory.wasm'), jsGz = gz('quillory.js');
    const kB = (bytes) => (bytes / 1000).toFixed(1);
    const cpu = execFileSync('sh', ['-c', "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"]).toString().trim();
    const version = execFileSync(process.env.CHROMIUM || '/usr/bin/chromium', ['--version'],
                                 { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();

    const table = [
      '### The browser edition in headless chromium',
      '',
      `${version}, headless, served from 127.0.0.1; ${LOADS} loads each.`,
      '',
      '| Measure | Value | Goal |',
      '|---|---:|---:|',
      `| Load to the first screen, no cache, ms (median) | ${median(cold).toFixed(1)} | 300 |`,
      `| Load to the first screen, cached, ms (median) | ${median(warm).toFixed(1)} | 300 |`,
      `| Load to the first screen, slowest of all loads, ms | ${Math.max(...cold, ...warm).toFixed(1)} | — |`,
      `| quillory.wasm + quillory.js, gzip -9, kB | ${kB(wasmGz + jsGz)} (${kB(wasmGz)} + ${kB(jsGz)}) | 400 |`,
      `| The whole page with our scripts and font, gzip -9, kB | ${kB(wasmGz + jsGz + ownGz)} | — |`,
      `| CPU of all chromium processes over ${IDLE_MS / 1000} s waiting at the opening screen, ms | ${waiting.toFixed(0)} | — |`,
      `| The same browser over ${IDLE_MS / 1000} s showing a plain text page, ms | ${baseline.toFixed(0)} | — |`,
      '',
      `Measured ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC on ${cpu} ` +
        `(${os.cpus().length} processors). Reproduce with \`make bench-web\`.`,
    ].join('\n');
    console.log(table);
    fs.writeFileSync(path.join(__dirname, '../bench-table.md'), table + '\n');
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
