// What the page's browser tests share: the built page served on 127.0.0.1,
// Debian's chromium driven by playwright-core, and the native headless
// runner whose frames and files the page must match.
// Settings (environment): WXL_PAGE_DIR, the built page (build-web/web);
// WXL_NATIVE, the native wxl command; CHROMIUM, the browser (default: the
// chromium on PATH).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const pageDir = process.env.WXL_PAGE_DIR;
export const native = process.env.WXL_NATIVE;
const browserPath = process.env.CHROMIUM || findOnPath('chromium');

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

// The server, the browser and a scratch folder, for one test file.
export class Harness {
  async start() {
    assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'wxl.wasm')), 'WXL_PAGE_DIR: no built page');
    assert.ok(native && fs.existsSync(native), 'WXL_NATIVE: no native wxl');
    assert.ok(browserPath, 'no chromium on PATH (set CHROMIUM)');
    this.scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'wxl-web-test-'));
    const port = await freePort();
    this.server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
      '--directory', pageDir], { stdio: 'ignore' });
    this.origin = 'http://127.0.0.1:' + port;
    await waitForServer(this.origin + '/index.html', this.server);
    this.browser = await chromium.launch({
      executablePath: browserPath,
      headless: true,
      args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
  }

  async stop() {
    if (this.browser) await this.browser.close();
    if (this.server && this.server.exitCode === null) process.kill(this.server.pid, 'SIGTERM');
    if (this.scratch) fs.rmSync(this.scratch, { recursive: true, force: true });
  }

  // A page of its own context (`context`: playwright's options, e.g. a
  // phone's viewport and touch) at `file` (wxl's own page by default) and
  // `query`; page.errors gathers its errors.
  async open(query, context, file) {
    const ctx = await this.browser.newContext(Object.assign(
      { viewport: { width: 1024, height: 820 }, acceptDownloads: true }, context || {}));
    const page = await ctx.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await page.goto(this.origin + (file || '/index.html') + query);
    return page;
  }

  // Runs the native headless runner; its frame hashes as lines.
  nativeHashes(keys, extra) {
    const file = path.join(this.scratch, 'native-' + Date.now() + '-' + Math.random() + '.hashes');
    this.runNative(['--keys', keys, '--frame-hashes', file].concat(extra || []));
    return fs.readFileSync(file, 'utf8').split('\n').filter((line) => line);
  }

  // The hash of the last frame a native run of `keys` displays.
  lastHash(keys) {
    return this.nativeHashes(keys).at(-1).split(' ')[1];
  }

  // The bytes of wxl --screenshot at the end of a native run of `keys`.
  nativeScreenshot(keys) {
    const file = path.join(this.scratch, 'native-' + Date.now() + '.png');
    this.runNative(['--keys', keys, '--screenshot', file]);
    return fs.readFileSync(file);
  }

  runNative(args) {
    const run = spawnSync(native, ['--headless'].concat(args), { encoding: 'utf8' });
    // 3: the program waits for a key and the script has none left.
    assert.ok(run.status === 0 || run.status === 3, 'native run failed: ' + run.stderr);
  }
}

export const shownHash = (page) => page.evaluate(() => Module.wxlPage.stats.shownHash);

export async function waitForShown(page, hash, timeout) {
  await page.waitForFunction((h) => Module.wxlPage.stats.shownHash === h, hash,
    { timeout: timeout || 30000 });
}

// The bytes of the next file the page offers for download, after `action`.
export async function downloadOf(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 20000 }), action()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}
