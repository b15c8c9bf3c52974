// Measures the page in headless chromium: frames shown per second and the
// CPU time of all the browser's processes, at the idle menu and during an
// animation (the page-flip demonstration); writes screenshots of both.
//   node measure.mjs PAGE_URL [OUT_DIR]
// HEADFUL=1 (under xvfb-run) runs a headful browser.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const url = process.argv[2];
const out = process.argv[3] || '.';
const seconds = 5;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wxl-measure-'));

// CPU seconds used so far by the processes of this browser (found by their
// profile directory on the command line).
function browserCpu() {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // the process ended meanwhile
    }
  }
  return ticks / ticksPerSecond;
}

async function sample(page, label) {
  const frames0 = await page.evaluate(() => Module.wxlPage.stats.presented);
  const cpu0 = browserCpu();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const frames1 = await page.evaluate(() => Module.wxlPage.stats.presented);
  const cpu1 = browserCpu();
  const wall = (Date.now() - t0) / 1000;
  const line = `${label}: ${((frames1 - frames0) / wall).toFixed(1)} frames/s, ` +
    `CPU ${((100 * (cpu1 - cpu0)) / wall).toFixed(1)} % of one core`;
  console.log(line);
  return line;
}

const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: !process.env.HEADFUL,
  viewport: { width: 1024, height: 820 },
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = context.pages()[0] || (await context.newPage());
await page.goto(url);
// The fade, then the menu: frames stop once the program waits for a key.
await page.waitForFunction(() => Module.wxlPage.stats.presented > 100, null, { timeout: 30000 });
await new Promise((r) => setTimeout(r, 2000));
await page.screenshot({ path: path.join(out, 'page-menu.png') });
await sample(page, 'idle menu');
await page.keyboard.press('o');
await new Promise((r) => setTimeout(r, 1500));
await page.screenshot({ path: path.join(out, 'page-animation.png') });
await sample(page, 'page-flip animation');
await context.close();
fs.rmSync(profile, { recursive: true, force: true });
