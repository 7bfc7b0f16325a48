// make web-screenshot: docs/browser.png, the article menu of the first sample issue as
// headless chromium shows the built page, with a little of the border around it.
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve, siteFolder } = require('./server');

const ROOT = siteFolder();
const OUTPUT = path.join(__dirname, '../../docs/browser.png');

async function main() {
  const server = await serve(ROOT);
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 680, height: 440 });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    const idle = (test) => page.waitForFunction(`window.quillory && quillory.waiting && (${test})`, { polling: 20 });
    await idle('true');
    await page.keyboard.press('Enter');
    await idle("quillory.rowText(24).includes('Select article')");
    await page.mouse.move(340, 60);   // the pointer off the entries
    await page.mouse.move(340, 200);
    await idle('true');
    await page.screenshot({ path: OUTPUT });
    console.log(`wrote ${OUTPUT}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
