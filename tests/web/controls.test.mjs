// The page as a visitor uses it, in chromium, against the native headless
// runner:
//   - a ?demo= link plays a demonstration in real time, with its keys on
//     its own clock, and takes keys afterwards; Copy link gives the link
//     of what runs, Restart plays the link again;
//   - after a scripted run ends the page goes on live;
//   - browser keys (F11, Ctrl+R, ...) never reach the program;
//   - a screenshot is wxl's PNG byte for byte (also while paused; keys
//     typed while paused wait), and a recording decodes to the frames;
//   - Full screen gives the picture the screen, and back;
//   - on a phone the key bar types, a tap on the picture is any key, and
//     the picture fits upright and on its side;
//   - a program's own page has its own title, help and keys.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Harness, downloadOf, shownHash, waitForShown } from './harness.mjs';

const h = new Harness();
let menu = '';
let bitmap = '';
before(async () => {
  await h.start();
  // An ignored key after 2 s: the menu. L, BITMAP DRAWING, waits for a key
  // under its picture.
  menu = h.lastHash('2s A');
  bitmap = h.lastHash('l 3s');
});
after(() => h.stop());

const clipboard = { permissions: ['clipboard-read', 'clipboard-write'] };
const copiedLink = async (page) => {
  await page.click('#copy-link');
  return page.evaluate(() => navigator.clipboard.readText());
};
const live = (page) => page.waitForFunction(() => document.body.dataset.live === 'yes', null,
  { timeout: 30000 });

test('a ?demo= link plays the demonstration live, then takes keys; Copy link and Restart', async () => {
  const page = await h.open('?demo=l&hashes=1', clipboard);
  await waitForShown(page, bitmap);
  await live(page);
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  assert.equal(await copiedLink(page), h.origin + '/index.html?demo=l');
  // Any key ends it: the menu, whose link is the page's own.
  await page.keyboard.press('x');
  await waitForShown(page, menu);
  assert.equal(await copiedLink(page), h.origin + '/index.html');
  // A demonstration chosen at the menu gets its link; the page's settings
  // stay in it, the run's own options do not.
  await page.keyboard.press('l');
  await waitForShown(page, bitmap);
  assert.equal(await copiedLink(page), h.origin + '/index.html?demo=l');
  // Restart plays the page's own link again.
  await page.keyboard.press('x');
  await waitForShown(page, menu);
  await page.click('#restart');
  await waitForShown(page, bitmap);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('keys given with ?demo= are typed on the demonstration\'s clock, in real time', async () => {
  // The page-flip animation runs until a key: the script's space after
  // 1.5 s of it, watched in real time, brings the menu back.
  const page = await h.open('?demo=o&keys=1.5s%20space&hashes=1&scaling=integer', clipboard);
  await live(page);
  const started = Date.now();
  await waitForShown(page, menu, 20000);
  assert.ok(Date.now() - started >= 1400, 'the menu came back after ' + (Date.now() - started) + ' ms');
  // The page's own settings stay in its links.
  await page.keyboard.press('l');
  await waitForShown(page, bitmap);
  assert.equal(await copiedLink(page), h.origin + '/index.html?demo=l&scaling=integer');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('after a scripted run ends the page goes on live', async () => {
  const page = await h.open('?keys=l%201s&hashes=1');
  await page.waitForFunction(() => window.wxlScript, null, { timeout: 30000 });
  const run = await page.evaluate(() => window.wxlScript);
  assert.match(run.message, /status 3/);
  assert.deepEqual(run.hashes.split('\n').filter((l) => l), h.nativeHashes('l 1s'));
  assert.match(await page.textContent('#status'), /Live now/);
  await page.keyboard.press(' ');
  await waitForShown(page, menu);
  await page.keyboard.press('l');
  await waitForShown(page, bitmap);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('browser keys keep their meaning and never reach the program', async () => {
  const page = await h.open('?demo=l&hashes=1');
  await waitForShown(page, bitmap);
  await live(page);
  await page.evaluate(() => {
    window.delivered = [];
    const onKey = Module.wxlPage.onKey;
    Module.wxlPage.onKey = (key) => {
      window.delivered.push(key);
      onKey(key);
    };
    // Added last: sees what the page's handlers did with each key.
    window.seen = [];
    window.addEventListener('keydown', (e) => {
      if (!['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) window.seen.push([e.key, e.defaultPrevented]);
    });
  });
  const keys = ['F1', 'F3', 'F5', 'F6', 'F7', 'F10', 'F11', 'F12', 'Control+r', 'Control+l',
    'Control+Shift+I', 'Control+t', 'Meta+l'];
  for (const key of keys) await page.keyboard.press(key);
  await new Promise((r) => setTimeout(r, 500));
  const seen = await page.evaluate(() => window.seen);
  assert.equal(seen.length, keys.length);
  for (const [key, prevented] of seen) assert.equal(prevented, false, key + ' was taken from the browser');
  assert.deepEqual(await page.evaluate(() => window.delivered), []);
  assert.equal(await shownHash(page), bitmap);
  // The page's own keys are in its help box.
  await page.keyboard.press('Alt+h');
  const help = await page.textContent('#inspect-help');
  for (const key of ['Alt+S', 'Alt+R', 'Alt+Enter', 'Alt+P']) assert.ok(help.includes(key), key);
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#inspect-help'), false);
  // A key of the program's still goes to it (and ends the demonstration).
  await page.keyboard.press('F2');
  await waitForShown(page, menu);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a screenshot is wxl\'s PNG byte for byte, also while paused', async () => {
  const expected = h.nativeScreenshot('l 1s');
  const page = await h.open('?keys=l%201s&hashes=1');
  await page.waitForFunction(() => window.wxlScript, null, { timeout: 30000 });
  const shot = await downloadOf(page, () => page.click('#screenshot'));
  assert.match(shot.name, /^wxl-\d{4}\.png$/);
  assert.ok(shot.bytes.equals(expected), 'the page\'s PNG differs from wxl --screenshot');
  // Paused (the time controls hold the machine): the same picture by
  // Alt+S; a key typed meanwhile waits.
  await page.click('#pause');
  await page.waitForSelector('#paused', { state: 'visible', timeout: 10000 });
  assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'true');
  const paused = await downloadOf(page, () => page.keyboard.press('Alt+s'));
  assert.ok(paused.bytes.equals(expected), 'the PNG while paused differs');
  await page.keyboard.press(' ');
  await new Promise((r) => setTimeout(r, 700));
  const shotAfterKey = await downloadOf(page, () => page.click('#screenshot'));
  assert.ok(shotAfterKey.bytes.equals(expected), 'a key typed while paused was taken');
  // Resumed, the program takes it.
  await page.click('#pause');
  await page.waitForSelector('#paused', { state: 'hidden', timeout: 10000 });
  await waitForShown(page, menu);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The GIF decoded in the browser, each frame compared with `png` framed as
// wxl frames every mode: the largest whole multiple of it within 720x540,
// centred on black.
async function decodeRecording(page, gif, png) {
  return page.evaluate(async ({ gif64, png64 }) => {
    const bytes = Uint8Array.from(atob(gif64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data: bytes, type: 'image/gif' });
    await decoder.tracks.ready;
    const frames = decoder.tracks.selectedTrack.frameCount;
    const { image } = await decoder.decode({ frameIndex: 0 });
    const width = image.displayWidth, height = image.displayHeight;
    const got = new OffscreenCanvas(width, height).getContext('2d');
    got.drawImage(image, 0, 0);
    const a = got.getImageData(0, 0, width, height).data;
    let differ = -1;
    if (png64) {
      const picture = new Image();
      picture.src = 'data:image/png;base64,' + png64;
      await picture.decode();
      const want = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
      want.drawImage(picture, 0, 0);
      const b = want.getImageData(0, 0, picture.width, picture.height).data;
      const fx = Math.floor(width / picture.width), fy = Math.floor(height / picture.height);
      const px = Math.floor((width - picture.width * fx) / 2);
      const py = Math.floor((height - picture.height * fy) / 2);
      differ = 0;
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          const inside = x >= px && y >= py && x < px + picture.width * fx && y < py + picture.height * fy;
          const j = inside ? 4 * (Math.floor((y - py) / fy) * picture.width + Math.floor((x - px) / fx)) : -1;
          for (let c = 0; c < 3; c++) {
            if (a[4 * (y * width + x) + c] !== (j >= 0 ? b[j + c] : 0)) differ++;
          }
        }
      }
    }
    return { frames: frames, width: width, height: height, differ: differ };
  }, { gif64: gif.toString('base64'), png64: png ? png.toString('base64') : '' });
}

test('a recording is wxl\'s GIF of the frames shown, downloaded when stopped', async () => {
  // A still picture: one frame, exactly the picture.
  const still = await h.open('?keys=l%201s');
  await still.waitForFunction(() => window.wxlScript, null, { timeout: 30000 });
  await still.click('#record');
  assert.equal(await still.getAttribute('#record', 'aria-pressed'), 'true');
  await new Promise((r) => setTimeout(r, 300));
  const gif = await downloadOf(still, () => still.click('#record'));
  assert.match(gif.name, /^wxl-\d{4}\.gif$/);
  const decoded = await decodeRecording(still, gif.bytes, h.nativeScreenshot('l 1s'));
  assert.deepEqual([decoded.width, decoded.height], [720, 540]);
  assert.equal(decoded.differ, 0, 'channels that differ from the picture');
  assert.match(await still.textContent('#status'), /wxl-\d{4}\.gif: \d+ frames?/);
  await still.context().close();
  // An animation (Alt+R starts and stops it): many frames.
  const moving = await h.open('?demo=o');
  await live(moving);
  await moving.keyboard.press('Alt+r');
  await new Promise((r) => setTimeout(r, 1000));
  const animation = await downloadOf(moving, () => moving.keyboard.press('Alt+r'));
  const frames = await decodeRecording(moving, animation.bytes, null);
  assert.deepEqual([frames.width, frames.height], [720, 540]);
  assert.ok(frames.frames >= 10, frames.frames + ' frames in a second of animation');
  // A restart ends a recording still running, which is downloaded.
  await moving.click('#record');
  await new Promise((r) => setTimeout(r, 300));
  const cut = await downloadOf(moving, () => moving.click('#restart'));
  assert.match(cut.name, /^wxl-\d{4}\.gif$/);
  assert.equal(await moving.getAttribute('#record', 'aria-pressed'), 'false');
  assert.deepEqual(moving.errors, []);
  await moving.context().close();
});

test('Full screen gives the picture the whole screen, and gives it back', async () => {
  const page = await h.open('?demo=l&hashes=1', { viewport: { width: 1024, height: 768 } });
  await waitForShown(page, bitmap);
  const size = () => page.evaluate(() => [document.getElementById('screen').width,
    document.getElementById('screen').height]);
  const before = await size();
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.querySelector('main'),
    null, { timeout: 10000 });
  // Only the picture, the key bar and the buttons: the help row gives way.
  await page.waitForFunction((h0) => document.getElementById('screen').height > h0, before[1],
    { timeout: 10000 });
  assert.equal(await page.isVisible('.help-demo'), false);
  assert.equal(await shownHash(page), bitmap);
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 10000 });
  await page.waitForFunction((h0) => document.getElementById('screen').height === h0, before[1],
    { timeout: 10000 });
  assert.deepEqual(await size(), before);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

const phone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
  deviceScaleFactor: 3 };

// Where the canvas and the key bar are, and whether the page scrolls.
const layoutOf = (page) => page.evaluate(() => {
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const screen = document.getElementById('screen');
  return { screen: box('screen'), keys: box('keybar'), pixels: [screen.width, screen.height],
    ratio: window.devicePixelRatio, view: [window.innerWidth, window.innerHeight],
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight] };
});

test('on a phone the key bar types, a tap is any key, and the picture fits both ways', async () => {
  const page = await h.open('?hashes=1', phone);
  await waitForShown(page, menu);
  assert.equal(await page.isVisible('#keybar'), true);
  let at = await layoutOf(page);
  // Upright: the picture across the screen, in device pixels, 4:3, the key
  // bar under it, nothing wider than the screen.
  assert.ok(at.screen.left >= 0 && at.screen.right <= 390, JSON.stringify(at));
  assert.ok(at.screen.right - at.screen.left >= 360, JSON.stringify(at));
  assert.ok(at.screen.bottom <= at.keys.top && at.keys.bottom <= 844, JSON.stringify(at));
  assert.equal(at.pixels[0], Math.round((at.screen.right - at.screen.left) * at.ratio));
  assert.ok(Math.abs(at.pixels[0] * 3 - at.pixels[1] * 4) <= 4, 'not 4:3: ' + at.pixels);
  assert.ok(at.scroll[0] <= 390, 'the page scrolls sideways');
  await page.tap('#keybar button[data-key=L]');
  await waitForShown(page, bitmap);
  await page.tap('#screen');
  await waitForShown(page, menu);
  // On its side: the key bar beside the picture, all of it on the screen.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().bottom <= 390,
    null, { timeout: 10000 });
  at = await layoutOf(page);
  assert.ok(at.screen.right <= at.keys.left && at.keys.right <= 844, JSON.stringify(at));
  assert.ok(at.screen.top >= 0 && at.keys.bottom <= 390, JSON.stringify(at));
  assert.ok(at.screen.bottom - at.screen.top >= 250, JSON.stringify(at));
  assert.ok(at.scroll[0] <= 844, 'the page scrolls sideways');
  await page.tap('#keybar button[data-key=Esc]');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 20000 });
  // Space on the ended screen runs it again.
  await page.tap('#keybar button[data-key=Space]');
  await waitForShown(page, menu);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a program\'s own page has its own title, help and keys', async () => {
  const page = await h.open('?keys=1s', {}, '/examples/hello/index.html');
  await page.waitForFunction(() => window.wxlScript, null, { timeout: 30000 });
  assert.equal(await page.title(), 'hello (wxl)');
  assert.equal(await page.isVisible('.help-program'), true);
  assert.equal(await page.isVisible('.help-demo'), false);
  // No menu: its keys are Esc, Enter, Space and the arrows, and no link
  // names a demonstration.
  await page.click('#keys');
  const labels = await page.$$eval('#keybar button', (b) => b.map((x) => x.dataset.key));
  assert.deepEqual(labels, ['Esc', 'Enter', 'Space', '\u2190', '\u2191', '\u2193', '\u2192']);
  assert.equal(await page.evaluate(() => Module.wxlPage.controls.link()),
    h.origin + '/examples/hello/index.html');
  assert.deepEqual(page.errors, []);
  await page.context().close();
  // A link to a menu item it does not have says why it cannot run.
  const linked = await h.open('?demo=a', {}, '/examples/hello/index.html');
  await linked.waitForFunction(() => document.body.dataset.state === 'failed', null,
    { timeout: 20000 });
  assert.match(await linked.textContent('#status'), /--demo needs a program with a menu/);
  await linked.context().close();
});
