// The page's controls around the picture: pause, screenshot, recording,
// copy link and full screen (buttons, and the window's Alt keys), the room
// the picture gets from the layout, and what the status line says of the
// run. The C++ side calls the functions added to Module.wxlPage here (see
// page_controls.h); page.js keeps the canvas, the keyboard and the timers.

(function () {
  'use strict';

  const el = (id) => document.getElementById(id);
  const page = Module['wxlPage'];
  const main = document.querySelector('main');
  const stage = el('stage');
  const statusLine = el('status');
  if (!page || !main || !stage) return;

  function setStatus(text) {
    statusLine.textContent = text;
  }
  // The line shows two lines at most; its title has all of it.
  new MutationObserver(() => {
    statusLine.title = statusLine.textContent;
  }).observe(statusLine, { childList: true, characterData: true, subtree: true });

  // --- The room of the picture -------------------------------------------------
  // The width of the stage's column (less whatever stands beside it: the
  // key bar and the buttons on a phone on its side) by the height from the
  // picture's top to the window's bottom, less whatever stands under it in
  // its column (the key bar, the rows of buttons and text); page.js asks on
  // every layout change. Only the picture's size depends on the room.
  const keybar = el('keybar');
  Module['wxlRoom'] = () => {
    const style = getComputedStyle(main);
    const box = main.getBoundingClientRect();
    const left = box.left + parseFloat(style.paddingLeft) + main.clientLeft;
    const right = box.left + main.clientLeft + main.clientWidth - parseFloat(style.paddingRight);
    const stageBox = stage.getBoundingClientRect();
    const around = [keybar].concat(Array.from(main.querySelectorAll(':scope > .bar')))
      .filter((e) => e.offsetParent !== null)
      .map((e) => e.getBoundingClientRect());
    const beside = around.filter((r) => r.left >= stageBox.right - 1);
    const under = around.filter((r) => r.left < stageBox.right - 1 && r.top >= stageBox.bottom - 1);
    const gap = parseFloat(style.columnGap) || 0;
    const width = (beside.length ? Math.min(...beside.map((r) => r.left)) - gap : right) - left;
    const below = under.length ? Math.max(...under.map((r) => r.bottom)) - stageBox.bottom : 0;
    const height = window.innerHeight - stageBox.top - parseFloat(style.paddingBottom) - below;
    return { width: width, height: height };
  };
  function relayout() {
    if (page.relayout) page.relayout();
  }

  // --- Pause ---------------------------------------------------------------------
  // The page's time controls (inspect_panel.js, on the shared time-control
  // core) pause and resume; this button and the badge on the picture only
  // follow them. Alt+P is theirs.
  const pauseButton = el('pause');
  const time = Module['wxlInspector'];
  function togglePause() {
    if (time && time.command) time.command(time.Time.Pause);
  }
  if (time && time.showTime) {
    const showTime = time.showTime;
    time.showTime = (paused, holding, speed) => {
      showTime(paused, holding, speed);
      pauseButton.setAttribute('aria-pressed', String(paused));
      pauseButton.textContent = paused ? 'Resume' : 'Pause';
      el('paused').hidden = !paused;
    };
  } else {
    pauseButton.hidden = true;
  }

  // --- Requests: screenshot and recording ------------------------------------------
  const requests = [];
  const kScreenshot = 1;
  const kStartRecording = 2;
  const kStopRecording = 3;
  function request(what) {
    requests.push(what);
    page.wake();
  }
  page.takeRequest = () => (requests.length ? requests.shift() : 0);

  const recordButton = el('record');
  let recording = false;
  function setRecording(on) {
    recording = on;
    recordButton.setAttribute('aria-pressed', String(on));
    recordButton.textContent = on ? 'Stop recording' : 'Record';
  }
  page.recording = (on, message) => {
    setRecording(on);
    if (on) setStatus('Recording... (Record again, or Alt+R, stops it and downloads the GIF)');
    else if (message) setStatus(message);
  };
  function toggleRecording() {
    // Shown at once; the C++ side confirms (or says why not).
    request(recording ? kStopRecording : kStartRecording);
    setRecording(!recording);
  }

  // Downloads: a file of the bytes the C++ side made (wxl's own writers).
  const downloads = [];
  page.download = (name, mime, bytes) => {
    const url = URL.createObjectURL(new Blob([bytes], { type: mime }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    downloads.push({ name: name, size: bytes.length });
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    if (mime === 'image/png') setStatus('Screenshot: ' + name);
  };

  // --- Copy link -----------------------------------------------------------------------
  // The link that plays what runs now: ?demo=KEY for the menu item on
  // screen (the menu's own page when none is), with the page's settings
  // (speed, bus, scaling, adapter) kept; a key script, limits and hashes
  // belong to the run they started and are left out.
  let hasMenu = false;
  let atMenu = true;
  let item = '';
  const runOnly = new Set(['keys', 'frames', 'seconds', 'hashes', 'demo', 'inspect']);
  function noteKey(code) {
    if (hasMenu && atMenu && code >= 0x61 && code <= 0x70) {
      item = String.fromCharCode(code);
      atMenu = false;
    }
  }
  page.hasMenu = (on) => {
    hasMenu = on;
    atMenu = true;
    item = '';
  };
  page.keyTyped = (code) => noteKey(code);
  page.onKey = (key) => noteKey(key & 0x10000 ? key & 0x7f : key & 0xff);
  page.itemReturned = () => {
    atMenu = true;
    item = '';
  };
  function currentLink() {
    const params = new URLSearchParams();
    if (item) params.set('demo', item);
    new URLSearchParams(window.location.search).forEach((value, name) => {
      if (!runOnly.has(name)) params.append(name, value);
    });
    const query = params.toString();
    return window.location.origin + window.location.pathname + (query ? '?' + query : '');
  }
  async function copyLink() {
    const link = currentLink();
    try {
      await navigator.clipboard.writeText(link);
      setStatus('Link copied: ' + link);
    } catch (e) {
      // No clipboard (an insecure page, or refused): the link to copy by hand.
      setStatus('Link: ' + link);
    }
  }

  // --- Full screen -------------------------------------------------------------------------
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (main.requestFullscreen) {
      main.requestFullscreen().catch((e) => setStatus('No full screen: ' + e.message));
    }
  }
  document.addEventListener('fullscreenchange', relayout);

  // --- The run, as the status line tells it ------------------------------------------------
  page.live = (message) => {
    document.body.dataset.live = 'yes';
    const how = keybar.hidden ? 'type keys' : 'tap the keys or type';
    setStatus(message + ' Live now: ' + how + '.');
  };

  // --- Buttons and keys ------------------------------------------------------------------------
  function onButton(id, action) {
    el(id).addEventListener('click', (e) => {
      e.currentTarget.blur();
      action();
    });
  }
  onButton('pause', togglePause);
  onButton('screenshot', () => request(kScreenshot));
  onButton('record', toggleRecording);
  onButton('copy-link', copyLink);
  onButton('fullscreen', toggleFullscreen);
  // The window's hot keys: held with Alt, which the program never gets
  // (Alt+P, pause, is the time controls').
  const altKeys = { s: () => request(kScreenshot), r: toggleRecording, Enter: toggleFullscreen };
  // Listed with the others in the page's help (inspect_panel.js).
  if (Module.wxlInspector) {
    Module.wxlInspector.listKey('Alt+S', 'a screenshot (as the Screenshot button)');
    Module.wxlInspector.listKey('Alt+R', 'start and stop a recording (as the Record button)');
    Module.wxlInspector.listKey('Alt+Enter', 'full screen on and off');
  }
  window.addEventListener('keydown', (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || e.repeat) return;
    const name = e.key === 'Enter' ? 'Enter' : (e.code || '').replace(/^Key/, '').toLowerCase();
    const action = altKeys[name];
    if (!action) return;
    e.preventDefault();
    action();
  });

  page.controls = { link: currentLink, item: () => item, downloads: downloads, relayout: relayout };
})();
