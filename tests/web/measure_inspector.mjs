// Measures what the inspector panel costs in headless chromium: the CPU
// time of all the browser's processes, as a share of one core, during the
// page-flip animation with the panel closed, open, and closed again (the
// closed cost is the page's own); the idle menu with the panel open.
//   node measure_inspector.mjs PAGE_URL [SECONDS]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const url = process.argv[2];
const seconds = Number(process.argv[3] || 5);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wxl-measure-inspector-'));

// CPU seconds used so far by this browser's processes (found by their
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

// Frames the page was handed and drew on its canvas; states the panel was
// handed and drew.
const counts = () => page.evaluate(() => [Module.wxlPage.stats.presented,
  Module.wxlPage.stats.drawn, Module.wxlInspector.shown.frames, Module.wxlInspector.shown.drawn]);

async function sample(label) {
  await new Promise((r) => setTimeout(r, 1000));
  const [frames0, canvas0, panels0, drawn0] = await counts();
  const cpu0 = browserCpu();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const [frames1, canvas1, panels1, drawn1] = await counts();
  const wall = (Date.now() - t0) / 1000;
  const rate = (a, b) => ((b - a) / wall).toFixed(1);
  console.log(`${label}: ${rate(frames0, frames1)} frames/s (drawn ${rate(canvas0, canvas1)}/s), panel ` +
    `${rate(panels0, panels1)}/s (drawn ${rate(drawn0, drawn1)}/s), CPU ${((100 * (browserCpu() - cpu0)) / wall).toFixed(1)} % of one core`);
}

// 1600 px wide: the panel beside the picture.
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1600, height: 900 },
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = context.pages()[0] || (await context.newPage());
await page.goto(url);
await page.waitForFunction(() => Module.wxlPage.stats.presented > 50, null, { timeout: 30000 });
await page.keyboard.press('Alt+i');
await sample('idle menu, panel open');
await page.keyboard.press('Alt+i');
await page.keyboard.press('o');
await sample('page-flip animation, panel closed');
await page.keyboard.press('Alt+i');
await sample('page-flip animation, panel open');
await page.keyboard.press('Alt+i');
await sample('page-flip animation, panel closed again');
await context.close();
fs.rmSync(profile, { recursive: true, force: true });
