// make bench-web's figures for networks that fail the reader, on a server that hangs or
// cuts every request on command:
//   the first screen after one visit with the network hanging (connections accepted,
//     never answered), beside the same with the network gone (connections cut);
//   Esc during a load that stalls, from the key's event to the painted issue menu.
const { serve, siteFolder } = require('./server');
const { launch, pause } = require('./page');

const LOADS = 9;
const ESCAPES = 7;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const idle = (page, test, timeout = 10000) =>
  page.waitForFunction(`window.quillory && quillory.waiting && (${test})`, { polling: 10, timeout });

// From the start of navigation to the first paint with content.
async function firstScreen(browser, url) {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const ms = await page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list) => {
      const entry = list.getEntriesByName('first-contentful-paint')[0];
      if (entry) resolve(entry.startTime);
    }).observe({ type: 'paint', buffered: true });
  }));
  await idle(page, "quillory.rowText(24).includes('Press any key when ready')");
  await page.close();
  return ms;
}

// From Esc's keydown to the frame that shows the issue menu again, painted.
async function escapeFromStalledLoad(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await idle(page, "quillory.rowText(24).includes('Press any key when ready')");
  await page.keyboard.press('Home');
  await idle(page, "quillory.rowText(0).includes('Selection Menu')");
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction("quillory.rowText(24).trim() === 'Loading QEX-2.TXT ...'", { polling: 10 });
  const measured = page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('keydown', (e) => {
      const pressed = e.timeStamp;
      const look = () => {
        const back = quillory.rowText(0).includes('Selection Menu') && !quillory.screenText().includes('Loading');
        if (!back) return requestAnimationFrame(look);
        // The frame after the one it was drawn in has been painted.
        requestAnimationFrame(() => resolve(performance.now() - pressed));
      };
      requestAnimationFrame(look);
    }, { capture: true, once: true });
  }));
  await pause(200);
  await page.keyboard.down('Escape');
  await pause(60);
  await page.keyboard.up('Escape');
  const ms = await measured;
  await page.close();
  return ms;
}

async function networkFigures() {
  const network = { hang: false, cut: false };
  const server = await serve(siteFolder(), {
    trouble: (name) => (network.hang ? { stall: true } : network.cut ? { drop: true }
      : name === 'QEX-2.TXT' ? { stall: true } : null),
  });
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await launch();
  try {
    // One visit, until the worker has the page's files.
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    await page.close();
    const offline = [], hanging = [];
    for (let i = 0; i < LOADS; i++) {
      Object.assign(network, { cut: true, hang: false });
      offline.push(await firstScreen(browser, url));
      Object.assign(network, { cut: false, hang: true });
      hanging.push(await firstScreen(browser, url));
      server.releaseStalled();
    }
    Object.assign(network, { cut: false, hang: false });
    const escapes = [];
    for (let i = 0; i < ESCAPES; i++) {
      escapes.push(await escapeFromStalledLoad(browser, url));
      server.releaseStalled();
    }
    return { offline: median(offline), hanging: median(hanging), escape: median(escapes) };
  } finally {
    await browser.close();
    server.closeAll();
  }
}

// The table's rows for them.
function networkRows({ offline, hanging, escape }) {
  const met = (ok) => (ok ? 'yes' : '**no**');
  const ratio = hanging / offline;
  return [
    `| First screen after one visit, the network hanging (offline in the plain column), ms | ${hanging.toFixed(1)} | ${offline.toFixed(1)} | ≤ 1.2× offline (${ratio.toFixed(2)}×) | ${met(ratio <= 1.2)} |`,
    `| Esc during a stalled load until the issue menu is painted, ms | ${escape.toFixed(1)} | — | < 100 | ${met(escape < 100)} |`,
  ];
}

module.exports = { networkFigures, networkRows };
