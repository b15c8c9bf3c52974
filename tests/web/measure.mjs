// Measures the page in headless chromium: frames shown per second and the
// CPU time of all the browser's processes, at the idle menu and during an
// animation (the page-flip demonstration); writes screenshots of both.
//   node measure.mjs PAGE_URL [OUT_DIR]
// HEADFUL=1 (under xvfb-run) runs a headful browser; VIEWPORT=WxH sets the
// page's size (default 1024x820: a 980x735 monitor box).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const url = process.argv[2];
const out = process.argv[3] || '.';
const seconds = 5;
const viewport = (process.env.VIEWPORT || '1024x820').split('x').map(Number);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wxl-measure-'));

// CPU seconds used so far by the processes of this browser (found by their
// profile directory on the command line), in all and by the process's
// type (browser, renderer, gpu-process, utility, ...).
function browserCpu() {
  const byType = {};
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes(profile)) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      const used = Number(fields[11]) + Number(fields[12]);
      const type = (command.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
      byType[type] = (byType[type] || 0) + used / ticksPerSecond;
      ticks += used;
    } catch (e) {
      // the process ended meanwhile
    }
  }
  return { total: ticks / ticksPerSecond, byType: byType };
}

async function sample(page, label) {
  const counts = () => page.evaluate(() => [Module.wxlPage.stats.presented,
    Module.wxlPage.stats.drawn]);
  const [frames0, drawn0] = await counts();
  const cpu0 = browserCpu();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const [frames1, drawn1] = await counts();
  const cpu1 = browserCpu();
  const wall = (Date.now() - t0) / 1000;
  const percent = (seconds) => ((100 * seconds) / wall).toFixed(1);
  const parts = Object.keys(cpu1.byType).sort()
    .map((type) => `${type} ${percent(cpu1.byType[type] - (cpu0.byType[type] || 0))}`);
  const line = `${label}: ${((frames1 - frames0) / wall).toFixed(1)} frames/s ` +
    `(${((drawn1 - drawn0) / wall).toFixed(1)} drawn), ` +
    `CPU ${percent(cpu1.total - cpu0.total)} % of one core (${parts.join(', ')})`;
  console.log(line);
  return line;
}

const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: !process.env.HEADFUL,
  viewport: { width: viewport[0], height: viewport[1] },
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const page = context.pages()[0] || (await context.newPage());
const errors = [];
page.on('pageerror', (e) => errors.push(e.message));
await page.goto(url);
// The fade, then the menu: frames stop once the program waits for a key.
await page.waitForFunction(() => Module.wxlPage.stats.presented > 50, null, { timeout: 30000 });
await new Promise((r) => setTimeout(r, 2000));
await page.screenshot({ path: path.join(out, 'page-menu.png') });
await sample(page, 'idle menu');
await page.keyboard.press('o');
await new Promise((r) => setTimeout(r, 1500));
await page.screenshot({ path: path.join(out, 'page-animation.png') });
await sample(page, 'page-flip animation');
await context.close();
if (errors.length) console.log('page errors: ' + errors.join('; '));
fs.rmSync(profile, { recursive: true, force: true });
