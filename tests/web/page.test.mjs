// The browser page end to end, in a real browser (Debian's chromium driven
// by playwright-core), against the page served on 127.0.0.1:
//   - the menu appears, pixel for pixel the picture of a headless run;
//   - a real key press starts a demonstration, ESC ends the program and the
//     page shows that it ended;
//   - a scripted run in the page gives the native headless run's frame
//     hashes, frame for frame.
// Settings (environment): WXL_PAGE_DIR, the built page (build-web/web);
// WXL_NATIVE, the native wxl command; CHROMIUM, the browser (default: the
// chromium on PATH).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const pageDir = process.env.WXL_PAGE_DIR;
const native = process.env.WXL_NATIVE;
const browserPath = process.env.CHROMIUM || findOnPath('chromium');

let server = null;
let browser = null;
let origin = '';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'wxl-web-test-'));

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return '';
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForServer(url, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error('the page server exited with ' + child.exitCode);
    try {
      const reply = await fetch(url);
      if (reply.ok) return;
    } catch (e) {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the page server did not answer at ' + url);
}

// Runs the native headless runner with `keys`; its frame hashes as lines.
function nativeHashes(keys) {
  const file = path.join(scratch, 'native-' + Date.now() + '.hashes');
  const run = spawnSync(native, ['--headless', '--keys', keys, '--frame-hashes', file], {
    encoding: 'utf8',
  });
  // 3: the program waits for a key and the script has none left.
  assert.ok(run.status === 0 || run.status === 3, 'native run failed: ' + run.stderr);
  return fs.readFileSync(file, 'utf8').split('\n').filter((line) => line);
}

function hashOf(line) {
  return line.split(' ')[1];
}

async function openPage(query) {
  const page = await browser.newPage({ viewport: { width: 1024, height: 820 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(origin + '/index.html' + query);
  return page;
}

const pageState = (page) => page.evaluate(() => document.body.dataset.state);
const shownHash = (page) => page.evaluate(() => Module.wxlPage.stats.shownHash);

async function waitForShown(page, hash, timeout) {
  await page.waitForFunction((h) => Module.wxlPage.stats.shownHash === h, hash, { timeout });
}

before(async () => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'wxl.wasm')), 'WXL_PAGE_DIR: no built page');
  assert.ok(native && fs.existsSync(native), 'WXL_NATIVE: no native wxl');
  assert.ok(browserPath, 'no chromium on PATH (set CHROMIUM)');
  const port = await freePort();
  server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
    '--directory', pageDir], { stdio: 'ignore' });
  origin = 'http://127.0.0.1:' + port;
  await waitForServer(origin + '/index.html', server);
  browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server && server.exitCode === null) process.kill(server.pid, 'SIGTERM');
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the menu appears as in a headless run', async () => {
  // An ignored key after 2 s: the headless run's last frames show the menu.
  const menu = hashOf(nativeHashes('2s A').at(-1));
  const page = await openPage('?hashes=1');
  await waitForShown(page, menu, 30000);
  assert.equal(await page.evaluate(() => document.body.dataset.program), 'demo');
  assert.equal(await pageState(page), 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a key starts a demonstration and ESC ends the program', async () => {
  const menu = hashOf(nativeHashes('2s A').at(-1));
  const page = await openPage('?hashes=1');
  await waitForShown(page, menu, 30000);
  // Circles: drawn for a while, then the menu again.
  await page.keyboard.press('e');
  await page.waitForFunction((h) => Module.wxlPage.stats.shownHash !== h, menu, { timeout: 10000 });
  await waitForShown(page, menu, 30000);
  // The page does not scroll: arrow keys and space go to the program (which
  // ignores them at the menu).
  await page.evaluate(() => { document.body.style.minHeight = '4000px'; });
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press(' ');
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 20000 });
  assert.equal(await page.isVisible('#ended'), true);
  assert.match(await page.textContent('#ended-message'), /Program ended/);
  // The screen is left in text mode: not the menu any more.
  assert.notEqual(await shownHash(page), menu);
  // Enter runs it again.
  await page.keyboard.press('Enter');
  await waitForShown(page, menu, 30000);
  assert.equal(await pageState(page), 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a scripted run gives the headless run\'s frame hashes', async () => {
  const tour = path.join(pageDir, 'data', 'tour.keys');
  assert.ok(fs.existsSync(tour), 'no tour key script beside the page');
  const keys = fs.readFileSync(tour, 'utf8');
  const expected = nativeHashes(keys);
  const page = await openPage('?hashes=1&keys=' + encodeURIComponent(keys));
  await page.waitForFunction(() => document.body.dataset.state === 'script-done', null,
    { timeout: 120000 });
  const result = await page.evaluate(() => window.wxlScript);
  assert.match(result.message, /status 0/);
  const got = result.hashes.split('\n').filter((line) => line);
  assert.equal(got.length, expected.length, 'frame count');
  const first = got.findIndex((line, i) => line !== expected[i]);
  assert.equal(first, -1, 'first differing frame: page ' + got[first] + ', native ' + expected[first]);
  assert.deepEqual(page.errors, []);
  await page.close();
});
