// Measures the CPU the page costs in headless chromium, beside the floor
// of the same browser: the CPU time of all the browser's processes, as a
// share of one core, at the idle menu and during demonstrations, and the
// same for a bare page (floor.html, no emulator) that shows a new picture
// on a canvas of the page's very size and place at every display refresh,
// and for that page's refresh loop alone. Each figure is the median of
// RUNS runs (each a fresh browser), with the range; the share of the
// threads that take most (the page's main thread, chromium's compositor
// in the page's process, the display compositor) beside it. Writes
// screenshots of the menu and of each demonstration.
//   node measure.mjs PAGE_URL [OUT_DIR]
// Settings (environment):
//   RUNS=3          runs of each measurement, interleaved
//   SECONDS=5       length of a sample
//   DEMOS=o         the demonstrations (menu keys), each opened with ?demo=KEY
//   SCALING=        the page's &scaling= (sharp, integer, nearest; default the page's own)
//   FLOORS=put,size,none  the floors measured beside each demonstration:
//                   floor.html's ways of drawing (put, bitmap, bitmaprenderer,
//                   webgl, worker, none: the refresh loop alone) on a canvas
//                   of the page's size and place, and size: put with the
//                   picture uploaded at its size on the page (empty: none)
//   CHROMIUM_FLAGS  the browser's flags instead of --disable-gpu
//   HEADFUL=1       a headful browser (under xvfb-run); VIEWPORT=WxH (1024x820)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const pageUrl = process.argv[2];
const out = process.argv[3] || '.';
if (!pageUrl) {
  console.error('usage: node measure.mjs PAGE_URL [OUT_DIR]');
  process.exit(2);
}
const env = process.env;
const runs = Number(env.RUNS || 3);
const seconds = Number(env.SECONDS || 5);
const demos = (env.DEMOS || 'o').split(',').filter(Boolean);
const floors = (env.FLOORS ?? 'put,size,none').split(',').filter(Boolean);
const viewport = (env.VIEWPORT || '1024x820').split('x').map(Number);
const flags = (env.CHROMIUM_FLAGS ?? '--disable-gpu').split(' ').filter(Boolean);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// --- CPU of the browser's threads ---------------------------------------------
// Seconds used so far by the threads of the browser whose processes carry
// `profile` on their command line, by process type and thread name
// (digits dropped: a pool's threads are one entry).
function browserCpu(profile) {
  const byThread = new Map();
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes(profile)) continue;
      const type = (command.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const close = stat.lastIndexOf(')');
        let name = stat.slice(stat.indexOf('(') + 1, close).replace(/[\d<>]+$/, '');
        // A process's first thread is its main thread.
        if (tid === pid) name = 'main';
        const fields = stat.slice(close + 2).split(' ');
        const used = (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
        const key = type + ' ' + name;
        byThread.set(key, (byThread.get(key) || 0) + used);
      }
    } catch (e) {
      // the process or thread ended meanwhile
    }
  }
  return byThread;
}

function cpuSince(before, after, wall) {
  const threads = {};
  let total = 0;
  for (const [key, used] of after) {
    const share = (100 * (used - (before.get(key) || 0))) / wall;
    threads[key] = share;
    total += share;
    // The page's own process, all its threads.
    if (key.startsWith('renderer ')) threads['renderer, all threads'] = (threads['renderer, all threads'] || 0) + share;
  }
  return { total: total, threads: threads };
}

// --- The floor page, served here ------------------------------------------------
const floorFile = path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor.html');
const server = http.createServer((request, reply) => {
  reply.writeHead(200, { 'Content-Type': 'text/html' });
  reply.end(fs.readFileSync(floorFile));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const floorUrl = `http://127.0.0.1:${server.address().port}/floor.html`;

// --- One sample -------------------------------------------------------------------
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wxl-measure-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: env.CHROMIUM || '/usr/bin/chromium',
    headless: !env.HEADFUL,
    viewport: { width: viewport[0], height: viewport[1] },
    args: flags.concat(['--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync']),
  });
  return { profile: profile, context: context };
}

// Samples `seconds` of the browser with `page` open: CPU and frames a
// second (`frames` counts them in the page).
async function sample(browser, page, frames) {
  const f0 = await page.evaluate(frames);
  const cpu0 = browserCpu(browser.profile);
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const f1 = await page.evaluate(frames);
  const cpu1 = browserCpu(browser.profile);
  const wall = (Date.now() - t0) / 1000;
  return Object.assign({ fps: (f1 - f0) / wall }, cpuSince(cpu0, cpu1, wall));
}

const drawn = () => Module.wxlPage.stats.drawn;

function withQuery(url, settings) {
  const u = new URL(url);
  for (const [name, value] of Object.entries(settings)) u.searchParams.set(name, value);
  return u.toString();
}

const pageSettings = env.SCALING ? { scaling: env.SCALING } : {};

async function openPage(browser, url) {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  return page;
}

async function closePage(page, label) {
  if (page.errors.length) console.log(`${label}: page errors: ${page.errors.join('; ')}`);
  await page.close();
}

async function measureMenu(browser, run) {
  const page = await openPage(browser, withQuery(pageUrl, pageSettings));
  // The fade, then the menu: frames stop once the program waits for a key.
  await page.waitForFunction(() => Module.wxlPage.stats.presented > 50, null, { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 2000));
  if (run === 0) await page.screenshot({ path: path.join(out, 'page-menu.png') });
  const figures = await sample(browser, page, drawn);
  await closePage(page, 'menu');
  return figures;
}

// A demonstration, and the size and place of the page's canvas during it.
async function measureDemo(browser, key, run) {
  const page = await openPage(browser, withQuery(pageUrl, Object.assign({ demo: key }, pageSettings)));
  // Live from the demonstration's start (the way there runs in virtual time).
  await page.waitForFunction(() => document.body.dataset.live === 'yes', null, { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 1500));
  if (run === 0) await page.screenshot({ path: path.join(out, `page-demo-${key}.png`) });
  const figures = await sample(browser, page, drawn);
  figures.canvas = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return { w: c.width, h: c.height, cw: parseFloat(c.style.width), ch: parseFloat(c.style.height) };
  });
  await closePage(page, 'demo ' + key);
  return figures;
}

async function measureFloor(browser, canvas, api) {
  const page = await openPage(browser, withQuery(floorUrl, Object.assign({ api: api }, canvas)));
  await new Promise((r) => setTimeout(r, 1500));
  const figures = await sample(browser, page, () => window.floor.frames);
  await closePage(page, 'floor ' + api);
  return figures;
}

// --- Runs ---------------------------------------------------------------------------
// results[label] = [figures of each run]
const results = new Map();
const keep = (label, figures) => {
  if (!results.has(label)) results.set(label, []);
  results.get(label).push(figures);
  console.log(`  run ${results.get(label).length}: ${label}: ${figures.fps.toFixed(1)} frames/s, ` +
    `CPU ${figures.total.toFixed(1)} %`);
};
// The floors of a canvas as the page lays it out: each way of floors.
function ways(canvas) {
  const list = [];
  for (const way of floors) {
    if (way === 'size') {
      // The same picture uploaded at its size on the page, shown one to one.
      if (canvas.w !== canvas.cw || canvas.h !== canvas.ch) {
        list.push(['put', { w: Math.round(canvas.cw), h: Math.round(canvas.ch), cw: canvas.cw, ch: canvas.ch }]);
      }
    } else {
      list.push([way, canvas]);
    }
  }
  return list;
}
fs.mkdirSync(out, { recursive: true });
for (let run = 0; run < runs; run++) {
  const browser = await launch();
  try {
    const measured = new Set();
    for (const key of demos) {
      const figures = await measureDemo(browser, key, run);
      const c = figures.canvas;
      keep(`page: demonstration ${key} (canvas ${c.w}x${c.h} shown at ${c.cw}x${c.ch})`, figures);
      for (const [api, canvas] of ways(c)) {
        const what = api === 'none' ? `refresh loop only, nothing drawn (${canvas.cw}x${canvas.ch})` :
          `${api}, canvas ${canvas.w}x${canvas.h} shown at ${canvas.cw}x${canvas.ch}`;
        if (measured.has(what)) continue;
        measured.add(what);
        keep(`floor: ${what}`, await measureFloor(browser, canvas, api));
      }
    }
    // Last, when the browser's own start-up work is long over.
    keep('page: idle menu', await measureMenu(browser, run));
  } finally {
    await browser.context.close();
    fs.rmSync(browser.profile, { recursive: true, force: true });
  }
}
server.close();

// --- Report -------------------------------------------------------------------------
const median = (values) => {
  const v = values.slice().sort((a, b) => a - b);
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
};
const spread = (values) => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)}-` +
  `${Math.max(...values).toFixed(1)})`;
console.log(`\nchromium ${flags.join(' ')}, viewport ${viewport.join('x')}, ${runs} runs of ${seconds} s: ` +
  'median (range) % of one core');
for (const [label, list] of results) {
  const threads = new Set(list.flatMap((f) => Object.keys(f.threads)));
  const shares = [...threads].map((t) => [t, median(list.map((f) => f.threads[t] || 0))])
    .filter((e) => e[1] >= 0.5).sort((a, b) => b[1] - a[1])
    .map((e) => `${e[0]} ${e[1].toFixed(1)}`);
  console.log(`${label}: ${median(list.map((f) => f.fps)).toFixed(1)} frames/s, ` +
    `CPU ${spread(list.map((f) => f.total))} [${shares.join(', ')}]`);
}
