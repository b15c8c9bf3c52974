// The page side of the browser front end: the canvas, the keyboard, timers
// that keep running in a background tab, and the text around the picture.
// The C++ side calls Module.wxlPage (see page.h); the page's URL query
// becomes the program's options.

(function () {
  'use strict';

  // --- Options from the URL ------------------------------------------------
  // Every ?name=value becomes --name value; the C++ side reads them with
  // wxl's option table and says which it does not know.
  const args = [];
  new URLSearchParams(window.location.search).forEach((value, name) => {
    args.push('--' + name, value);
  });
  Module['arguments'] = args;

  const el = (id) => document.getElementById(id);
  const screen = el('screen');
  const context = screen.getContext('2d', { alpha: false });
  const overlay = el('ended');
  const output = el('output');
  const statusLine = el('status');

  function setState(state) {
    document.body.dataset.state = state;
  }

  // --- Picture ---------------------------------------------------------------
  // The C++ side lays out the mode's picture in the 4:3 monitor box of the
  // room the page gives it, in device pixels, as the window does, and hands
  // over the picture to upload (see picture.h): on an axis drawn by nearest
  // pixels it keeps the mode's size and the browser stretches it
  // (image-rendering: pixelated), on an axis drawn by area weighting it is
  // already at its size in device pixels. The canvas is that picture,
  // placed in the box by its margins (the box is black).
  // Frames come at the mode's rate (70 or 60 Hz); the canvas is drawn at
  // most once per display refresh, with the latest picture.
  const stats = { presented: 0, drawn: 0, shownHash: '' };
  let room = { width: 0, height: 0 };
  // controls.js, which lays out the page around the picture (the key bar,
  // full screen), says how much room that leaves, in CSS pixels.
  function measureRoom() {
    const monitor = el('monitor');
    const ratio = window.devicePixelRatio || 1;
    const css = Module['wxlRoom'] ? Module['wxlRoom']() : {
      width: monitor.parentElement.clientWidth - 24,
      height: window.innerHeight - monitor.getBoundingClientRect().top - 72,
    };
    const width = Math.max(160, css.width);
    const height = Math.max(120, css.height);
    room = { width: Math.floor(width * ratio), height: Math.floor(height * ratio) };
  }
  let shown = null; // the last picture handed over: pointer, width, height, place
  let pending = null; // rows not yet drawn: [from, to)

  function samePlace(a, b) {
    return a.boxWidth === b.boxWidth && a.boxHeight === b.boxHeight && a.x === b.x &&
      a.y === b.y && a.width === b.width && a.height === b.height;
  }

  function setUp(width, height, place) {
    screen.width = width;
    screen.height = height;
    const ratio = window.devicePixelRatio || 1;
    const css = (px) => px / ratio + 'px';
    screen.style.width = css(place.width);
    screen.style.height = css(place.height);
    screen.style.margin = [css(place.y), css(place.boxWidth - place.x - place.width),
      css(place.boxHeight - place.y - place.height), css(place.x)].join(' ');
  }

  function draw() {
    if (!shown || !pending) return;
    const width = shown.width;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, shown.pointer, width * shown.height * 4);
    context.putImageData(new ImageData(bytes, width, shown.height), 0, 0, 0, pending[0], width,
      pending[1] - pending[0]);
    pending = null;
    stats.drawn++;
  }

  // The C++ side is about to free or reuse the pixels at `pointer`.
  function release(pointer) {
    if (!shown || shown.pointer !== pointer) return;
    if (!document.hidden) draw();
    shown = null;
    pending = null;
  }

  function present(pointer, width, height, from, to, place) {
    if (!shown || shown.width !== width || shown.height !== height ||
        !samePlace(shown.place, place)) {
      setUp(width, height, place);
      from = 0;
      to = height;
      pending = null;
    }
    shown = { pointer: pointer, width: width, height: height, place: place };
    stats.presented++;
    if (from < to) pending = pending ? [Math.min(pending[0], from), Math.max(pending[1], to)] : [from, to];
    // A hidden page draws nothing; it catches up when it is shown again.
    requestRefresh();
  }
  window.addEventListener('resize', () => {
    measureRoom();
    // A program waiting for a key shows the new layout at once.
    wakeInput();
  });

  // --- Timers ------------------------------------------------------------------
  // A shown page runs the machine from the display's refreshes: a sleep
  // that ends within about half a refresh of one ends there, after the
  // canvas is drawn, so that each refresh draws once and wakes the machine
  // once, which then runs to the next frame due (70 Hz frames on a 60 Hz
  // display: now and then a frame is not shown, as on any display). A
  // sleep of nothing, or longer than a few refreshes, takes a timer.
  // Timers of a hidden tab fire at most once a second, and refreshes stop;
  // a worker's timers do not, so a hidden page sleeps on those and the
  // machine keeps its pace in the background.
  let timer = null;
  const sleepers = new Map();
  let nextSleeper = 1;
  try {
    const source = 'onmessage = (e) => { setTimeout(() => postMessage(e.data.id), e.data.ms); };';
    timer = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    timer.onmessage = (e) => {
      const wake = sleepers.get(e.data);
      sleepers.delete(e.data);
      if (wake) wake();
    };
  } catch (e) {
    timer = null;
  }

  let refreshRequested = false;
  let refreshSleeper = null; // { until: performance.now() time, wake, fallback timer }
  let lastRefresh = 0;
  let refreshPeriod = 1000 / 60; // measured between refreshes
  // Sleeps longer than this take a timer.
  const kLongestRefreshSleep = 50;

  function wakeRefreshSleeper() {
    const sleeper = refreshSleeper;
    refreshSleeper = null;
    if (!sleeper) return;
    clearTimeout(sleeper.fallback);
    sleeper.wake();
  }

  function onRefresh(now) {
    refreshRequested = false;
    if (lastRefresh > 0 && now > lastRefresh) {
      refreshPeriod = Math.min(100, 0.9 * refreshPeriod + 0.1 * (now - lastRefresh));
    }
    lastRefresh = now;
    draw();
    if (!refreshSleeper) return;
    if (refreshSleeper.until - performance.now() <= refreshPeriod / 2) {
      wakeRefreshSleeper();
    } else {
      requestRefresh();
    }
  }

  function requestRefresh() {
    if (refreshRequested || document.hidden) return;
    refreshRequested = true;
    requestAnimationFrame(onRefresh);
  }

  document.addEventListener('visibilitychange', () => {
    lastRefresh = 0;
    refreshRequested = false;
    if (document.hidden) {
      // No more refreshes: the sleeper goes on with timers.
      wakeRefreshSleeper();
    } else {
      requestRefresh();
    }
  });

  function sleep(ms) {
    return new Promise((wake) => {
      if (!document.hidden && ms > 0 && ms <= kLongestRefreshSleep) {
        // (A page can be shown and still get no refreshes for a while, e.g. a
        // window covered by another: the timer wakes it then.)
        refreshSleeper = { until: performance.now() + ms, wake: wake,
          fallback: setTimeout(wakeRefreshSleeper, ms + 100) };
        requestRefresh();
        return;
      }
      if (!timer || !document.hidden) {
        setTimeout(wake, ms);
        return;
      }
      const id = nextSleeper++;
      sleepers.set(id, wake);
      timer.postMessage({ id: id, ms: ms });
    });
  }

  // --- Keyboard ----------------------------------------------------------------
  // DOS key codes: [character code, scan code]. Extended keys have code 0.
  const namedKeys = {
    Escape: [27, 0x01], Enter: [13, 0x1c], Backspace: [8, 0x0e],
    Tab: [9, 0x0f], ArrowUp: [0, 0x48], ArrowDown: [0, 0x50], ArrowLeft: [0, 0x4b],
    ArrowRight: [0, 0x4d], Home: [0, 0x47], End: [0, 0x4f], PageUp: [0, 0x49],
    PageDown: [0, 0x51], Insert: [0, 0x52], Delete: [0, 0x53],
  };
  for (let i = 1; i <= 10; i++) namedKeys['F' + i] = [0, 0x3a + i];
  // Keys the browser keeps for itself (help, find, reload, address bar,
  // caret browsing, menu, full screen, tools): never given to the program.
  const browserKeys = new Set(['F1', 'F3', 'F5', 'F6', 'F7', 'F10', 'F11', 'F12']);
  // A key as the C++ side takes it: character code | scan code << 8, or a
  // printable character | kCharacter, whose scan code the C++ side looks
  // up in the US layout (as the window and the key scripts do).
  const kCharacter = 0x10000;
  function dosKey(e) {
    if (browserKeys.has(e.key)) return -1;
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.altKey || e.metaKey) && !altGr) return -1;
    const named = namedKeys[e.key];
    if (named) return named[0] | (named[1] << 8);
    if (e.key.length === 1) {
      const code = e.key.charCodeAt(0);
      if (code >= 0x20 && code <= 0x7e) return code | kCharacter;
    }
    return -1;
  }

  const keys = [];
  let restart = false;
  let ended = false;
  let inputWaiter = null;

  function wakeInput() {
    if (inputWaiter) {
      const wake = inputWaiter;
      inputWaiter = null;
      wake();
    }
  }

  function requestRestart() {
    restart = true;
    ended = false;
    overlay.hidden = true;
    output.textContent = '';
    output.hidden = true;
    setState('running');
    wakeInput();
  }

  window.addEventListener('keydown', (e) => {
    if (ended) {
      if (e.key === 'Enter' && !e.repeat) {
        e.preventDefault();
        requestRestart();
      }
      return;
    }
    const key = dosKey(e);
    if (key < 0) return;
    e.preventDefault();
    typeKey(key);
  });
  // A key for the program, from the keyboard or the page's key bar.
  function typeKey(key) {
    keys.push(key);
    if (Module.wxlPage.onKey) Module.wxlPage.onKey(key);
    wakeInput();
  }
  overlay.addEventListener('click', requestRestart);
  el('restart').addEventListener('click', (e) => {
    e.currentTarget.blur();
    requestRestart();
  });

  // --- The C++ side's calls ------------------------------------------------------
  Module['wxlPage'] = {
    started: (program) => {
      document.body.dataset.program = program;
    },
    present: present,
    release: release,
    roomWidth: () => room.width,
    roomHeight: () => room.height,
    shownHash: (hex) => {
      stats.shownHash = hex;
    },
    sleep: sleep,
    waitInput: () => new Promise((wake) => {
      if (keys.length || restart) wake();
      else inputWaiter = wake;
    }),
    takeKey: () => (keys.length ? keys.shift() : -1),
    restartRequested: () => {
      const asked = restart;
      restart = false;
      return asked;
    },
    output: (text) => {
      output.hidden = false;
      output.textContent += text;
    },
    status: (text) => {
      statusLine.textContent = text;
    },
    programEnded: (message) => {
      ended = true;
      keys.length = 0;
      el('ended-message').textContent = message;
      overlay.hidden = false;
      setState('ended');
    },
    failed: (message) => {
      statusLine.textContent = message;
      setState('failed');
    },
    scriptDone: (message, hashes) => {
      window.wxlScript = { message: message, hashes: hashes };
      el('hashes').textContent = hashes;
      statusLine.textContent = message;
      setState('script-done');
    },
    stats: stats,
    // For controls.js: its key bar types as the keyboard does; Enter on
    // the ended screen runs the program again.
    typeKey: typeKey,
    isEnded: () => ended,
    restart: requestRestart,
    // The page's layout changed (the inspector opened or closed): the
    // picture is laid out again, at once if the program waits for a key.
    relayout: () => {
      measureRoom();
      wakeInput();
    },
    // Something for the C++ side to take (a time control): a program
    // waiting for a key, or held, looks at once.
    wake: wakeInput,
  };

  // --- Picture files ------------------------------------------------------------
  // The build puts them beside the page in data/, listed in data/files.txt;
  // they are fetched into /data, the program's current directory, before it
  // starts. Missing ones are reported; the program then meets a missing file.
  async function fetchPictures() {
    const problems = [];
    try {
      const listing = await fetch('data/files.txt', { cache: 'no-cache' });
      if (!listing.ok) throw new Error('data/files.txt: HTTP ' + listing.status);
      const names = (await listing.text()).split('\n').filter((n) => n && !n.includes('/'));
      await Promise.all(names.map(async (name) => {
        const reply = await fetch('data/' + encodeURIComponent(name));
        if (!reply.ok) {
          problems.push(name + ': HTTP ' + reply.status);
          return;
        }
        FS.writeFile('/data/' + name, new Uint8Array(await reply.arrayBuffer()));
      }));
    } catch (e) {
      problems.push(e.message);
    }
    if (problems.length) statusLine.textContent = 'Picture files not loaded: ' + problems.join('; ');
  }
  Module['preRun'] = [() => {
    FS.mkdir('/data');
    addRunDependency('picture-files');
    fetchPictures().then(() => removeRunDependency('picture-files'));
  }];

  Module['onRuntimeInitialized'] = () => {
    setState('running');
    screen.focus();
  };
  Module['print'] = (text) => console.log(text);
  Module['printErr'] = (text) => console.warn(text);
  Module['onAbort'] = (what) => {
    statusLine.textContent = 'The program stopped: ' + what;
    setState('failed');
  };
  measureRoom();
  setState('loading');
})();
