// The browser page end to end, in a real browser (Debian's chromium driven
// by playwright-core), against the page served on 127.0.0.1:
//   - the menu appears, pixel for pixel the picture of a headless run;
//   - a real key press starts a demonstration, ESC ends the program and the
//     page shows that it ended;
//   - a scripted run in the page gives the native headless run's frame
//     hashes, frame for frame (controls.test.mjs: the page then goes live);
//   - the program's standard output appears on the page;
//   - an example built into its own page shows its pinned frames.
// Settings (environment): WXL_PAGE_DIR, the built page (build-web/web);
// WXL_NATIVE, the native wxl command; CHROMIUM, the browser (default: the
// chromium on PATH).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { Harness, native, pageDir, shownHash, waitForShown } from './harness.mjs';

const harness = new Harness();
before(() => harness.start());
after(() => harness.stop());

const nativeHashes = (keys, extra) => harness.nativeHashes(keys, extra);
const hashOf = (line) => line.split(' ')[1];
const openPage = (query) => harness.open(query);
const pageState = (page) => page.evaluate(() => document.body.dataset.state);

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

test('Restart starts the program again in the middle of a demonstration', async () => {
  const menu = hashOf(nativeHashes('2s A').at(-1));
  const page = await openPage('?hashes=1');
  await waitForShown(page, menu, 30000);
  // The page-flip animation runs until a key.
  await page.keyboard.press('o');
  await page.waitForFunction((h) => Module.wxlPage.stats.shownHash !== h, menu, { timeout: 10000 });
  await page.click('#restart');
  await waitForShown(page, menu, 30000);
  assert.equal(await pageState(page), 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Runs `keys` in the page; its report.
async function scriptedRun(keys, extra) {
  const page = await openPage('?hashes=1&keys=' + encodeURIComponent(keys) + (extra || ''));
  // The report, when the script is over (the page then goes on live).
  await page.waitForFunction(() => window.wxlScript, null, { timeout: 120000 });
  const result = await page.evaluate(() => window.wxlScript);
  assert.deepEqual(page.errors, []);
  await page.close();
  return { message: result.message, hashes: result.hashes.split('\n').filter((line) => line) };
}

function assertSameFrames(got, expected) {
  assert.equal(got.length, expected.length, 'frame count');
  const first = got.findIndex((line, i) => line !== expected[i]);
  assert.equal(first, -1, 'first differing frame: page ' + got[first] + ', native ' + expected[first]);
}

test('a scripted run gives the headless run\'s frame hashes', async () => {
  // The tour: every demonstration, the stretch effect, the program's end.
  const tour = path.join(pageDir, 'data', 'tour.keys');
  assert.ok(fs.existsSync(tour), 'no tour key script beside the page');
  const keys = fs.readFileSync(tour, 'utf8');
  const run = await scriptedRun(keys);
  assert.match(run.message, /status 0/);
  assertSameFrames(run.hashes, nativeHashes(keys));
});

test('scripted runs end as the headless runner\'s do', async () => {
  // Out of keys while the program waits: status 3, on a frame scanned
  // after the last drawing.
  const idle = await scriptedRun('c 1s');
  assert.match(idle.message, /status 3/);
  assertSameFrames(idle.hashes, nativeHashes('c 1s'));
  // A frame limit.
  const limited = await scriptedRun('e', '&frames=150');
  assert.match(limited.message, /status 0 after 150 frames/);
  assertSameFrames(limited.hashes, nativeHashes('e', ['--frames', '150']));
});

test('an animation out of keys ends the scripted run as in a headless run', async () => {
  // The palette demonstration tests for a key without waiting for one.
  const run = await scriptedRun('h');
  assert.match(run.message, /status 3 .*none left/);
  assertSameFrames(run.hashes, nativeHashes('h'));
});

test('a bad URL option or key script shows its error', async () => {
  const cases = [
    ['?keys=1' + '0'.repeat(309) + 's', /wait too long/],
    ['?keys=' + encodeURIComponent('a \u0001'), /item 2: not a key: '\\x01'/],
    ['?frames=0x10', /--frames takes a whole number/],
    ['?seconds=1e3', /--seconds takes seconds/],
    ['?bogus=1', /unknown option '--bogus'/],
    ['?demo=z', /--demo takes a menu key a to p, not 'z'/],
    ['?demo=h&frames=10', /--frames and --seconds end a run of keys in virtual time/],
    ['?demo=h&keys=' + encodeURIComponent('2s \u0001'), /item 2: not a key/],
  ];
  for (const [query, message] of cases) {
    const page = await openPage(query);
    await page.waitForFunction(() => document.body.dataset.state === 'failed', null,
      { timeout: 20000 });
    assert.match(await page.textContent('#status'), message, query);
    assert.deepEqual(page.errors, [], query);
    await page.close();
  }
});

test('the program\'s standard output appears on the page', async () => {
  // On a display that is not a VGA the program prints its message and ends.
  const page = await openPage('?adapter=ega');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 20000 });
  assert.equal(await page.textContent('#output'), 'This is not VGA Adapter !\n');
  assert.equal(await page.isVisible('#output'), true);
  assert.match(await page.textContent('#ended-message'), /Program ended/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What the visitor sees of the monitor box (a screenshot of the page,
// composited by the browser, which stretches the canvas) is wxl's
// --aspect-png of a box of that size, pixel for pixel; and the page
// uploads only what the browser cannot stretch exactly: on an axis drawn
// by nearest pixels the mode's size, on an axis drawn by area weighting
// (sharp, not a whole multiple) the box's.
test('the page shows each mode in the window\'s 4:3 box, pixel for pixel', async () => {
  // The menu is 320x200: a 960x720 box is 3x across and 3.6x down. After
  // ESC the 720x400 text screen: 1.33x and 1.8x, so area weighting on both
  // axes, laid out anew for the new mode.
  const menu = '2s A';
  const cases = [
    { keys: menu, scaling: 'sharp', upload: [320, 720], place: [0, 0, 960, 720] },
    { keys: menu, scaling: 'integer', upload: [320, 200], place: [0, 60, 960, 600] },
    { keys: menu, scaling: 'nearest', upload: [320, 200], place: [0, 0, 960, 720] },
    { keys: '2s esc', scaling: 'sharp', upload: [960, 720], place: [0, 0, 960, 720] },
  ];
  for (const c of cases) {
    const label = c.keys + ', ' + c.scaling;
    const shot = path.join(harness.scratch, 'box-' + cases.indexOf(c) + '.png');
    const run = spawnSync(native, ['--headless', '--keys', c.keys, '--aspect-png', '--scale', '3',
      '--scaling', c.scaling, '--screenshot', shot], { encoding: 'utf8' });
    // 3: the menu waits for a key and the script has none left.
    assert.equal(run.status, c.keys === menu ? 3 : 0, run.stderr);
    const page = await harness.browser.newPage({ viewport: { width: 1024, height: 900 } });
    await page.goto(harness.origin + '/index.html?keys=' + encodeURIComponent(c.keys) + '&scaling=' +
      c.scaling);
    await page.waitForFunction(() => window.wxlScript, null, { timeout: 30000 });
    // Tall enough for 720 px of room under the picture's top, less the
    // page's rows of buttons and text: a 960x720 box.
    const chrome = await page.evaluate(() => window.innerHeight - Module.wxlPage.roomHeight());
    const viewport = { width: 1024, height: 720 + chrome };
    await page.setViewportSize(viewport);
    await page.waitForFunction(() => {
      const box = document.getElementById('monitor').getBoundingClientRect();
      return box.width === 960 && box.height === 720;
    }, null, { timeout: 10000 });
    // The last frame drawn: two display refreshes later. (The program's
    // end is said over the picture; the picture is what is compared.)
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() =>
      requestAnimationFrame(r))));
    await page.evaluate(() => { document.getElementById('ended').hidden = true; });
    const setup = await page.evaluate(() => {
      const screen = document.getElementById('screen');
      const box = document.getElementById('monitor').getBoundingClientRect();
      const at = screen.getBoundingClientRect();
      return { upload: [screen.width, screen.height],
        box: [box.x, box.y, box.width, box.height],
        place: [at.x - box.x, at.y - box.y, at.width, at.height],
        rendering: getComputedStyle(screen).imageRendering };
    });
    assert.deepEqual(setup.upload, c.upload, label + ': the canvas uploaded');
    assert.deepEqual(setup.place, c.place, label + ': the picture\'s place in the box');
    assert.equal(setup.rendering, 'pixelated', label);
    const seen = await page.screenshot();
    const dataUrl = (bytes) => 'data:image/png;base64,' + bytes.toString('base64');
    const result = await page.evaluate(async (args) => {
      const pixels = [];
      // The box out of the page's screenshot, and wxl's picture.
      const places = [[args.seen, args.box[0], args.box[1]], [args.wanted, 0, 0]];
      for (const [src, x, y] of places) {
        const image = new Image();
        image.src = src;
        await image.decode();
        const canvas = new OffscreenCanvas(960, 720).getContext('2d');
        canvas.drawImage(image, -x, -y);
        pixels.push({ size: [image.width, image.height],
          data: canvas.getImageData(0, 0, 960, 720).data });
      }
      const a = pixels[0].data, b = pixels[1].data;
      let differ = a.length === b.length ? 0 : -1;
      let first = -1;
      for (let i = 0; differ >= 0 && i < a.length; i++) {
        if (a[i] !== b[i]) {
          if (first < 0) first = i >> 2;
          differ++;
        }
      }
      return { sizes: [pixels[0].size, pixels[1].size], differ: differ, first: first };
    }, { seen: dataUrl(seen), wanted: dataUrl(fs.readFileSync(shot)), box: setup.box });
    assert.deepEqual(result.sizes, [[viewport.width, viewport.height], [960, 720]], label);
    assert.equal(result.differ, 0, label + ': bytes seen that differ from wxl\'s picture' +
      ' (first at pixel ' + result.first + ')');
    await page.close();
  }
});

// A program of one's own built into its own page (wxl_add_page): the
// examples' pages give the frames the native examples' pins hold.
test('an example\'s own page shows its pinned frames', async () => {
  const pins = fs.readFileSync(new URL('../host/test_examples.cpp', import.meta.url), 'utf8');
  for (const name of ['hello', 'split_screen']) {
    const pin = pins.match(new RegExp('\\{"' + name + '", \\{\\{(\\d+), "([0-9a-f]+)"'));
    assert.ok(pin, 'no pin for ' + name);
    const frame = Number(pin[1]);
    const page = await harness.browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(harness.origin + '/examples/' + name + '/index.html?hashes=1&keys=1s&frames=' +
      (frame + 1));
    await page.waitForFunction(() => window.wxlScript, null, { timeout: 60000 });
    const result = await page.evaluate(() => window.wxlScript);
    assert.match(result.message, /status 0/, name);
    const line = result.hashes.split('\n').find((l) => l.startsWith(frame + ' '));
    assert.equal(line, frame + ' ' + pin[2], name);
    assert.equal(await page.evaluate(() => document.body.dataset.program), 'program');
    assert.deepEqual(errors, []);
    await page.close();
  }
});

// The inspector panel: the machine's state at the menu (its mode's
// registers, display memory with the window framed, as pixels and as
// planes), redrawn at every frame
// shown while open and not at all while closed; its keys (Alt+I, the help
// and the Esc that closes it) never reach the program, whose own keys
// still do.
test('the inspector panel shows the state and its keys stay out of the program', async () => {
  const menu = hashOf(nativeHashes('2s A').at(-1));
  const page = await openPage('?hashes=1&inspect=1');
  await waitForShown(page, menu, 30000);
  const registers = () => page.textContent('#inspect-registers');
  await page.waitForFunction(() => document.getElementById('inspect-registers').textContent
    .includes('Memory Mode 06h unchained'), null, { timeout: 10000 });
  // The menu's 320x200 unchained mode at page 0.
  for (const text of ['Memory Mode 06h unchained', 'Offset 28h = 80 bytes a row',
    'Start Address 0000h = page 0', 'Map Mask 0100 plane 2', 'Line Compare 1023 = no split']) {
    assert.ok((await registers()).includes(text), text);
  }
  assert.match(await page.textContent('#inspect-status'), /^Machine frame \d+ {2}time [\d.]+ s\nBeam line/);
  // 65536 rows of 80 plane offsets, four pixels each, in two columns of
  // 400 rows (two pages) and 420; the window shown framed at the top left,
  // the menu's title bar (its blue frame) inside it.
  const memoryAt = (x, y) => page.evaluate(([x, y]) => Array.from(document
    .getElementById('inspect-memory').getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)),
  [x, y]);
  const yellow = [255, 255, 0];
  assert.deepEqual(await page.evaluate(() => [document.getElementById('inspect-memory').width,
    document.getElementById('inspect-memory').height]), [640, 420]);
  assert.deepEqual(await memoryAt(0, 0), yellow);
  assert.deepEqual(await memoryAt(0, 199), yellow);
  for (const [x, y] of [[0, 200], [320, 0], [80, 100]]) {
    assert.notDeepEqual(await memoryAt(x, y), yellow, x + ',' + y);
  }
  // The planes side by side (Alt+M): the window's left edge is each
  // plane's first column, 80 view pixels apart.
  await page.keyboard.press('Alt+m');
  await page.waitForFunction(() => Array.from(document.getElementById('inspect-memory')
    .getContext('2d').getImageData(80, 100, 1, 1).data.slice(0, 3)).join() === '255,255,0', null,
  { timeout: 10000 });
  assert.deepEqual(await memoryAt(160, 100), yellow);
  await page.keyboard.press('Alt+m');
  await page.waitForFunction(() => Array.from(document.getElementById('inspect-memory')
    .getContext('2d').getImageData(80, 100, 1, 1).data.slice(0, 3)).join() !== '255,255,0', null,
  { timeout: 10000 });

  // Alt+I closes it; the program, at its menu, did not get an 'i'.
  await page.keyboard.press('Alt+i');
  assert.equal(await page.isVisible('#inspector'), false);
  // The help lists the page's keys; the Esc that closes it does not end
  // the program.
  await page.keyboard.press('Alt+h');
  assert.equal(await page.isVisible('#inspect-help'), true);
  const help = await page.textContent('#inspect-help');
  for (const key of ['Alt+I', 'Alt+M', 'Alt+H', 'Alt+P', 'Alt+F', 'Alt+L', 'Alt+-', 'Alt+=', 'Alt+0',
    'Alt+S', 'Alt+R', 'Alt+Enter']) {
    assert.ok(help.includes(key), key);
  }
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#inspect-help'), false);
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(await shownHash(page), menu);
  assert.equal(await pageState(page), 'running');
  // Its own keys go on working: the page-flip animation, run while the
  // panel is closed, with nothing handed to the panel; open, it follows
  // every frame shown.
  const shownPanels = () => page.evaluate(() => Module.wxlInspector.shown.frames);
  const before = await shownPanels();
  await page.keyboard.press('o');
  await page.waitForFunction((h) => Module.wxlPage.stats.shownHash !== h, menu, { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await shownPanels(), before);
  await page.click('#inspect-buttons button');
  assert.equal(await page.isVisible('#inspector'), true);
  await page.waitForFunction((n) => Module.wxlInspector.shown.frames > n + 10, before,
    { timeout: 10000 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The time controls during the page-flip animation (which ends at any key
// the program gets): paused, each frame step shows the next frame of a
// headless run's, a scan-line step moves the beam one line on; slow motion
// slows virtual time; none of their keys reaches the program, whose
// animation goes on after them.
test('the time controls step frames and scan lines and keep their keys from the program', async () => {
  const menu = hashOf(nativeHashes('2s A').at(-1));
  const flip = nativeHashes('o 10s', ['--frames', '900']).map(hashOf);
  const page = await openPage('?hashes=1&inspect=1');
  await waitForShown(page, menu, 30000);
  await page.keyboard.press('o');
  // Past the frames a headless run shows more than once (the menu, the
  // pictures being loaded): each picture then names its frame.
  const repeated = flip.findLastIndex((h, i) => flip.indexOf(h) !== i);
  const steady = flip.slice(repeated + 1);
  await page.waitForFunction((hashes) => hashes.includes(Module.wxlPage.stats.shownHash), steady,
    { timeout: 20000 });
  // The first of those still show the background being drawn, with no
  // palette written, then its whole palette set at once; the animation's
  // own frames each write the entries it cycles. Paused only once the
  // panel has shown one of those, every frame held from then on is one.
  await page.waitForFunction(() => {
    const state = Module.wxlInspector.last();
    const m = state && state.status.join('\n').match(/DAC entries written this frame (\d+)/);
    return !!m && Number(m[1]) > 0 && Number(m[1]) < 256;
  }, null, { timeout: 20000 });
  const held = () => page.waitForFunction(() => document.body.dataset.time === 'held', null,
    { timeout: 10000 });
  const shown = () => page.evaluate(() => ({ frame: Module.wxlInspector.last().frame,
    beam: Module.wxlInspector.last().beamLine, hash: Module.wxlPage.stats.shownHash,
    status: document.getElementById('inspect-status').textContent }));
  await page.keyboard.press('Alt+p');
  await held();
  const paused = await shown();
  const at = flip.indexOf(paused.hash);
  assert.ok(at > repeated, 'the paused picture is not one of the animation\'s');
  // Still held a while later.
  await new Promise((r) => setTimeout(r, 300));
  assert.deepEqual(await shown(), paused);
  // The DAC grid marks as many entries (a white corner edged in black on
  // a 12-pixel cell) as the status counts written this frame. A pause and
  // a frame step hold at a delivery, and every frame of the animation
  // flips with its palette.
  const dacWritten = (status) => Number(status.match(/DAC entries written this frame (\d+)/)[1]);
  const dacMarked = () => page.evaluate(() => {
    const data = document.getElementById('inspect-dac').getContext('2d')
      .getImageData(0, 0, 192, 192).data;
    let marked = 0;
    const rgb = (x, y) => Array.from(data.slice(4 * (y * 192 + x), 4 * (y * 192 + x) + 3)).join();
    for (let i = 0; i < 256; i++) {
      const x = (i % 16) * 12;
      const y = Math.floor(i / 16) * 12;
      if (rgb(x + 1, y + 1) === '255,255,255' && rgb(x + 4, y + 4) === '0,0,0') marked++;
    }
    return marked;
  });
  assert.ok(dacWritten(paused.status) > 0, 'DAC entries written in the frame paused');
  assert.equal(await dacMarked(), dacWritten(paused.status));

  // Three frame steps, by key and by button.
  let last = paused;
  for (let step = 1; step <= 3; step++) {
    if (step === 2) {
      await page.click('#inspect-time button:has-text("Frame")');
    } else {
      await page.keyboard.press('Alt+f');
    }
    await page.waitForFunction((f) => Module.wxlInspector.last().frame === f, last.frame + 1,
      { timeout: 10000 });
    await held();
    last = await shown();
    assert.equal(last.hash, flip[at + step], 'frame step ' + step);
    assert.match(last.status, new RegExp('^Machine frame ' + last.frame + ' '));
    const written = dacWritten(last.status);
    assert.ok(written > 0, 'DAC entries written in frame step ' + step);
    // The panel draws on the display's next refresh.
    let marked = await dacMarked();
    for (const start = Date.now(); marked !== written && Date.now() - start < 5000;) {
      await new Promise((r) => setTimeout(r, 50));
      marked = await dacMarked();
    }
    assert.equal(marked, written, 'DAC marks after frame step ' + step);
  }
  // A scan-line step: one line on, in the same frame (the retrace's lines
  // show nothing new).
  await page.keyboard.press('Alt+l');
  await page.waitForFunction((b) => Module.wxlInspector.last().beamLine === b, last.beam + 1,
    { timeout: 10000 });
  const line = await shown();
  assert.equal(line.frame, last.frame);
  assert.equal(line.hash, last.hash);
  assert.match(line.status, new RegExp('Beam line ' + (last.beam + 1) + ' dot '));

  // Slow motion: at x1/4 virtual time runs at most a quarter as fast as
  // the wall clock (and some more for the time it took to resume).
  await page.keyboard.press('Alt+Minus');
  await page.keyboard.press('Alt+Minus');
  await page.keyboard.press('Alt+p');
  await page.waitForFunction(() => document.body.dataset.time === 'running', null, { timeout: 10000 });
  assert.equal(await page.textContent('#inspect-speed'), 'x1/4');
  assert.equal(await page.textContent('#time-state'), 'speed x1/4');
  const virtualTime = () => page.evaluate(() => Module.wxlInspector.last().time);
  const wall0 = Date.now();
  const time0 = await virtualTime();
  await new Promise((r) => setTimeout(r, 2000));
  const slow = (await virtualTime()) - time0;
  assert.ok(slow <= 0.3 * (Date.now() - wall0) / 1000, 'virtual seconds at x1/4: ' + slow);
  await page.keyboard.press('Alt+0');
  await page.waitForFunction(() => document.getElementById('inspect-speed').textContent === 'x1',
    null, { timeout: 10000 });

  // The animation went on through all of it: pausing again holds one of
  // its later frames, not the menu.
  await page.keyboard.press('Alt+p');
  await held();
  assert.ok(flip.indexOf((await shown()).hash) > at + 3, 'the animation did not go on');
  assert.deepEqual(page.errors, []);
  await page.close();
});
