// The inspector panel of the page, beside the canvas (below it on a narrow
// screen): the machine's state at each frame the page shows, as the
// inspector core reads it (inspect_panel.cpp hands over its texts as JSON,
// the memory view and the DAC as pixels): the registers unit by unit with
// the changed ones marked, the DAC as 16x16 colours, the beam, time and
// traffic, and display memory with the window and split frames. HTML, so
// the text can be selected and copied. Its keys are held with Alt, which
// never reach the program; a help box lists every key.

(function () {
  'use strict';

  const el = (id) => document.getElementById(id);
  const panel = el('inspector');
  const buttons = el('inspect-buttons');
  if (!panel) return;

  const style = document.createElement('style');
  style.textContent = `
    #inspector { box-sizing: border-box; background: #181820; color: #c8c8c8; padding: 8px 10px;
      margin: 0 12px 12px; font: 12px/1.35 ui-monospace, 'DejaVu Sans Mono', monospace; }
    /* Beside the picture on a wide screen (the page's room narrower by as
       much), below it on a narrow one. */
    @media (min-width: 1200px) {
      body[data-inspector=open] main { margin-right: 672px; }
      #inspector { position: fixed; top: 0; right: 0; bottom: 0; width: 672px; margin: 0;
        overflow: auto; }
    }
    #inspector[hidden] { display: none; }
    #inspector h2 { margin: 0; font-size: 13px; color: #9cf; }
    #inspector h3 { margin: 6px 0 0; font-size: 12px; color: #80c0ff; font-weight: normal; }
    #inspector .head { display: flex; gap: 6px; align-items: center; flex-wrap: wrap; }
    #inspector .head h2 { flex: 1; }
    #inspect-time { margin-top: 4px; }
    #inspect-speed { min-width: 4ch; text-align: center; }
    #time-state { color: #fc6; margin: 0 8px; }
    #inspector .top { display: flex; gap: 10px; margin-top: 6px; }
    #inspect-dac { width: 192px; height: 192px; flex: none; image-rendering: pixelated; }
    #inspect-status { margin: 0; white-space: pre-wrap; flex: 1; min-width: 0; contain: content; }
    #inspect-dac-entry { min-height: 1.35em; color: #999; }
    #inspect-memory { display: block; margin-top: 6px; max-width: 100%; image-rendering: pixelated; }
    #inspect-legend { color: #999; }
    #inspect-legend .window { color: #ff0; }
    #inspect-legend .split { color: #0ff; }
    #inspect-registers { display: flex; flex-wrap: wrap; gap: 0 14px; margin-top: 4px; }
    #inspect-registers > div { flex: 1 1 280px; min-width: 0; contain: content; }
    #inspect-registers section div { padding-left: 2ch; text-indent: -2ch; }
    #inspect-registers .changed { color: #ffe040; }
    #inspector button, #inspect-buttons button { font: 12px system-ui, sans-serif; }
    #inspect-help { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.65); display: flex;
      align-items: center; justify-content: center; z-index: 10; }
    #inspect-help[hidden] { display: none; }
    #inspect-help > div { background: #202028; color: #ddd; padding: 14px 18px; max-width: 560px;
      max-height: 90vh; overflow: auto; border: 1px solid #555; }
    #inspect-help table { border-collapse: collapse; }
    #inspect-help td { padding: 2px 10px 2px 0; vertical-align: top; }
    #inspect-help h2 { margin: 0 0 6px; font-size: 15px; }
    #inspect-help h3 { margin: 10px 0 4px; font-size: 13px; color: #9cf; }
  `;
  document.head.appendChild(style);

  // --- Keys -------------------------------------------------------------------
  // The page's own keys, all with Alt: page.js gives the program no key held
  // with Alt, Ctrl or a logo key, so none of these reaches it.
  // `name`: a letter (the one typed, whatever the layout, or the key's
  // place where Alt types another character), or a key's code (Minus).
  const pageKeys = [];
  function addKey(name, label, what, action) {
    pageKeys.push({ name: name, label: label, what: what, action: action });
  }
  function keyFor(e) {
    const typed = e.key.length === 1 && /[a-z]/i.test(e.key) ? e.key.toLowerCase() : '';
    const place = e.code && e.code.startsWith('Key') ? e.code.slice(3).toLowerCase() : '';
    return pageKeys.find((k) => k.action && k.name === (typed || place)) ||
      pageKeys.find((k) => k.action && k.name === e.code);
  }

  // --- The panel's elements -------------------------------------------------------
  function button(text, title, onClick) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.title = title;
    b.addEventListener('click', (e) => {
      // Keys go on to the program, not to a button that keeps the focus.
      e.currentTarget.blur();
      onClick();
    });
    return b;
  }

  panel.innerHTML = `
    <div class="head"><h2>Inspector</h2><span id="inspect-tools"></span></div>
    <div class="head" id="inspect-time"></div>
    <div class="top">
      <div><canvas id="inspect-dac" width="192" height="192"></canvas>
        <div id="inspect-dac-entry"></div></div>
      <pre id="inspect-status"></pre>
    </div>
    <canvas id="inspect-memory" width="320" height="200"></canvas>
    <div id="inspect-legend">Display memory, <span id="inspect-layout"></span>:
      <span class="window">the window shown</span>,
      <span class="split">the rows below the split</span>.</div>
    <div id="inspect-registers"></div>`;
  const tools = el('inspect-tools');
  const timeTools = el('inspect-time');
  const statusText = el('inspect-status');
  const dacCanvas = el('inspect-dac');
  const dacContext = dacCanvas.getContext('2d', { alpha: false });
  const dacEntry = el('inspect-dac-entry');
  const memoryCanvas = el('inspect-memory');
  const memoryContext = memoryCanvas.getContext('2d', { alpha: false });
  const layoutName = el('inspect-layout');
  const registers = el('inspect-registers');

  const help = document.createElement('div');
  help.id = 'inspect-help';
  help.hidden = true;
  document.body.appendChild(help);

  // --- Open and closed --------------------------------------------------------------
  // What the C++ side follows (wish()): the panel open, the planes layout.
  const wanted = { open: false, planes: false };
  let last = null; // the last state shown: texts and numbers
  const shown = { frames: 0, drawn: 0 }; // states handed over, and drawn

  function relayout() {
    if (Module.wxlPage && Module.wxlPage.relayout) Module.wxlPage.relayout();
  }

  function setOpen(on) {
    wanted.open = on;
    panel.hidden = !on;
    toggle.textContent = on ? 'Close inspector' : 'Inspector';
    document.body.dataset.inspector = on ? 'open' : 'closed';
    relayout();
  }

  function setPlanes(on) {
    wanted.planes = on;
    planesButton.textContent = on ? 'Pixels' : 'Planes';
    layoutName.textContent = on ? 'the four planes side by side' : 'as the program sees it';
    relayout();
  }

  const toggle = button('Inspector', 'The machine\'s state beside the picture (Alt+I)',
    () => setOpen(!wanted.open));
  const planesButton = button('Planes', 'Display memory as pixels or as the four planes (Alt+M)',
    () => setPlanes(!wanted.planes));
  const helpButton = button('?', 'Every key (Alt+H)', () => setHelp(help.hidden));
  tools.append(planesButton, button('Close', 'Close the inspector (Alt+I)', () => setOpen(false)));
  if (buttons) buttons.append(toggle, helpButton);

  addKey('i', 'Alt+I', 'the inspector, open and closed', () => setOpen(!wanted.open));
  addKey('m', 'Alt+M', 'display memory as pixels or as the four planes', () => setPlanes(!wanted.planes));
  addKey('h', 'Alt+H', 'this help', () => setHelp(help.hidden));

  // --- Time controls ------------------------------------------------------------------
  // Commands for the C++ side's time controls (host::TimeCommand's values),
  // taken at its next frame or at once where it waits or holds.
  const Time = { Pause: 0, StepFrame: 1, StepLine: 2, Slower: 3, Faster: 4, NormalSpeed: 5 };
  const timeCommands = [];
  function command(code) {
    // A page whose program does not take them (a scripted run) keeps a few.
    if (timeCommands.length < 16) timeCommands.push(code);
    if (Module.wxlPage && Module.wxlPage.wake) Module.wxlPage.wake();
  }
  const timeState = { paused: false, holding: false, speed: 'x1' };
  const pauseButton = button('Pause', 'Pause and resume (Alt+P)', () => command(Time.Pause));
  const speedText = document.createElement('span');
  speedText.id = 'inspect-speed';
  speedText.textContent = 'x1';
  timeTools.append(pauseButton,
    button('Frame', 'Step one frame (Alt+F)', () => command(Time.StepFrame)),
    button('Line', 'Step one scan line (Alt+L)', () => command(Time.StepLine)),
    button('Slower', 'Slower, down to x1/4 (Alt+-)', () => command(Time.Slower)),
    speedText,
    button('Faster', 'Faster, up to x8 (Alt+=)', () => command(Time.Faster)));
  const timeBadge = document.createElement('span');
  timeBadge.id = 'time-state';
  if (buttons) buttons.append(timeBadge);
  function showTime(paused, holding, speed) {
    timeState.paused = paused;
    timeState.holding = holding;
    timeState.speed = speed;
    pauseButton.textContent = paused ? 'Resume' : 'Pause';
    speedText.textContent = speed;
    // Held, the panel shows the frame held as soon as the page says so.
    if (holding) drawLatest();
    document.body.dataset.time = holding ? 'held' : paused ? 'stepping' : 'running';
    // (The picture shows the pause itself.)
    timeBadge.textContent = speed !== 'x1' ? 'speed ' + speed : '';
  }
  addKey('p', 'Alt+P', 'pause and resume', () => command(Time.Pause));
  addKey('f', 'Alt+F', 'step one frame (pauses)', () => command(Time.StepFrame));
  addKey('l', 'Alt+L', 'step one scan line (pauses): the lines below the beam are the last frame\'s',
    () => command(Time.StepLine));
  addKey('Minus', 'Alt+-', 'slower: x1/2, x1/4', () => command(Time.Slower));
  addKey('Equal', 'Alt+=', 'faster: x2, x4, x8', () => command(Time.Faster));
  addKey('Digit0', 'Alt+0', 'normal speed (x1)', () => command(Time.NormalSpeed));

  // --- Drawing --------------------------------------------------------------------------
  const lineElements = []; // per register line: the element, its text and mark

  // Two columns, the units in order, the second starting with the unit
  // that passes half the lines. (Fixed columns, not CSS columns: those are
  // balanced again at every change of text.)
  function buildRegisters(units) {
    registers.textContent = '';
    lineElements.length = 0;
    let total = 0;
    for (const unit of units) total += unit.lines.length;
    const columns = [document.createElement('div'), document.createElement('div')];
    let placed = 0;
    for (const unit of units) {
      const section = document.createElement('section');
      const heading = document.createElement('h3');
      heading.textContent = unit.name;
      section.appendChild(heading);
      for (let i = 0; i < unit.lines.length; i++) {
        const line = document.createElement('div');
        section.appendChild(line);
        lineElements.push({ element: line, text: null, changed: null });
      }
      columns[2 * placed < total ? 0 : 1].appendChild(section);
      placed += unit.lines.length;
    }
    registers.append(columns[0], columns[1]);
  }

  // Only what changed is written again: a static picture leaves the text,
  // and a selection in it, alone.
  function drawRegisters(units) {
    let count = 0;
    for (const unit of units) count += unit.lines.length;
    if (count !== lineElements.length) buildRegisters(units);
    let i = 0;
    for (const unit of units) {
      // (No destructuring: emscripten's JS optimizer drops it in a for-of.)
      for (const pair of unit.lines) {
        const text = pair[0];
        const changed = pair[1];
        const line = lineElements[i++];
        if (line.text !== text) {
          line.element.textContent = text;
          line.text = text;
        }
        if (line.changed !== changed) {
          line.element.className = changed ? 'changed' : '';
          line.changed = changed;
        }
      }
    }
  }

  const hex2 = (v) => v.toString(16).toUpperCase().padStart(2, '0');
  let dacBytes = new Uint8Array(768);

  // Only the entries whose colour or mark changed are drawn again.
  const drawnRgb = new Int32Array(256).fill(-1);
  const drawnMarks = new Uint8Array(256);
  function drawDac(rgb, marks) {
    for (let i = 0; i < 256; i++) {
      const colour = rgb[i] & 0xffffff;
      if (colour === drawnRgb[i] && marks[i] === drawnMarks[i]) continue;
      drawnRgb[i] = colour;
      drawnMarks[i] = marks[i];
      const x = (i % 16) * 12;
      const y = Math.floor(i / 16) * 12;
      dacContext.fillStyle = '#' + colour.toString(16).padStart(6, '0');
      dacContext.fillRect(x, y, 12, 12);
      if (marks[i]) {
        // An entry written this frame: a white corner on a black edge.
        dacContext.fillStyle = '#000';
        dacContext.fillRect(x, y, 5, 5);
        dacContext.fillStyle = '#fff';
        dacContext.fillRect(x, y, 4, 4);
      }
    }
  }

  function describeEntry(i) {
    const r = dacBytes[3 * i], g = dacBytes[3 * i + 1], b = dacBytes[3 * i + 2];
    return 'DAC ' + i + ' (' + hex2(i) + 'h): ' + r + ' ' + g + ' ' + b + ' of 63';
  }
  let dacHover = -1;
  dacCanvas.addEventListener('mousemove', (e) => {
    const box = dacCanvas.getBoundingClientRect();
    const col = Math.floor(((e.clientX - box.left) / box.width) * 16);
    const row = Math.floor(((e.clientY - box.top) / box.height) * 16);
    dacHover = col >= 0 && col < 16 && row >= 0 && row < 16 ? row * 16 + col : -1;
    dacEntry.textContent = dacHover >= 0 ? describeEntry(dacHover) : '';
  });
  dacCanvas.addEventListener('mouseleave', () => {
    dacHover = -1;
    dacEntry.textContent = '';
  });

  // The view in two columns when it is tall: the first `columnRows` rows
  // on the left, the rest on the right.
  function drawMemory(pointer, width, height, columnRows) {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
    const image = new ImageData(bytes, width, height);
    const two = columnRows < height;
    const w = two ? 2 * width : width;
    const h = two ? Math.max(columnRows, height - columnRows) : height;
    if (memoryCanvas.width !== w || memoryCanvas.height !== h) {
      memoryCanvas.width = w;
      memoryCanvas.height = h;
    }
    memoryContext.fillStyle = '#181820';
    memoryContext.fillRect(0, 0, w, h);
    memoryContext.putImageData(image, 0, 0, 0, 0, width, two ? columnRows : height);
    if (two) memoryContext.putImageData(image, width, -columnRows, 0, columnRows, width, height - columnRows);
  }

  // The states handed over are drawn at most once a display refresh, the
  // latest only, in the refresh's own callbacks (where the browser lays out
  // and paints once for the canvas and the panel together); fast forward
  // hands over several a refresh. The DAC is copied as handed over (the
  // core takes the next frame's into the same place); the memory view's
  // pixels stay in the heap until the core hands over new ones, so a later
  // state without new pixels keeps the earlier ones to draw.
  let pending = null; // { state, dacRgb, dac, written }
  let pendingMemory = null; // { memory, width, height, columnRows }
  let drawRequested = false;

  // While states keep coming the refresh after a draw is asked for at
  // once: a state handed over in a refresh's callbacks (the machine runs
  // from the page's) is then drawn in that same refresh, not every other.
  function drawPending() {
    if (!pending) {
      drawRequested = false;
      return;
    }
    requestAnimationFrame(drawPending);
    drawLatest();
  }

  function drawLatest() {
    if (!pending) return;
    const p = pending;
    const m = pendingMemory;
    pending = null;
    pendingMemory = null;
    last = p.state;
    if (panel.hidden) return;
    shown.drawn++;
    const status = p.state.status.join('\n');
    if (statusText.textContent !== status) statusText.textContent = status;
    drawRegisters(p.state.units);
    dacBytes = p.dac;
    drawDac(p.dacRgb, p.written);
    if (dacHover >= 0) dacEntry.textContent = describeEntry(dacHover);
    if (m) drawMemory(m.memory, m.width, m.height, m.columnRows);
  }

  function show(json, memory, width, height, dacRgb, dac, written) {
    const state = JSON.parse(json);
    shown.frames++;
    if (state.columnRows !== null) {
      pendingMemory = { memory: memory, width: width, height: height, columnRows: state.columnRows };
    }
    if (panel.hidden) {
      // Nothing to draw; a panel opened again is given a whole state.
      last = state;
      pending = null;
      pendingMemory = null;
      return;
    }
    pending = {
      state: state,
      dacRgb: new Uint32Array(HEAPU8.buffer.slice(dacRgb, dacRgb + 1024)),
      dac: HEAPU8.slice(dac, dac + 768),
      written: HEAPU8.slice(written, written + 256),
    };
    // A held machine hands over seldom, and the page says it is held
    // before or after: drawn at once, the panel shows the frame held.
    if (timeState.holding) {
      drawLatest();
      return;
    }
    if (!drawRequested) {
      drawRequested = true;
      requestAnimationFrame(drawPending);
    }
  }

  // --- Help ---------------------------------------------------------------------------
  function setHelp(on) {
    if (on) {
      const rows = pageKeys.map((k) => `<tr><td><kbd>${k.label}</kbd></td><td>${k.what}</td></tr>`);
      help.innerHTML = `<div role="dialog" aria-label="Keys">
        <h2>Keys</h2>
        <h3>The program</h3>
        <p>Every key without Alt, Ctrl or a logo key goes to the program as the DOS key code
          it would get: letters, digits and signs, <kbd>Enter</kbd>, <kbd>Esc</kbd>,
          <kbd>Space</kbd>, <kbd>Tab</kbd>, <kbd>Backspace</kbd>, the arrows, <kbd>Home</kbd>,
          <kbd>End</kbd>, <kbd>PgUp</kbd>, <kbd>PgDn</kbd>, <kbd>Insert</kbd>, <kbd>Delete</kbd>
          and the function keys the browser does not keep for itself (<kbd>F2</kbd>,
          <kbd>F4</kbd>, <kbd>F8</kbd>, <kbd>F9</kbd>).</p>
        <h3>The page</h3>
        <table>${rows.join('')}</table>
        <p><kbd>Esc</kbd> or a click closes this help; that <kbd>Esc</kbd> does not reach the
          program.</p></div>`;
    }
    help.hidden = !on;
    document.body.dataset.help = on ? 'open' : 'closed';
  }
  help.addEventListener('click', () => setHelp(false));

  // Taken before page.js's listener sees the key (the capture phase of the
  // window comes first), so a key the page keeps never reaches the program.
  window.addEventListener('keydown', (e) => {
    if (!help.hidden && e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      setHelp(false);
      return;
    }
    if (!e.altKey || e.ctrlKey || e.metaKey) return;
    const key = keyFor(e);
    if (!key) return;
    e.preventDefault();
    e.stopPropagation();
    if (!e.repeat) key.action();
  }, true);

  Module['wxlInspector'] = {
    wish: () => (wanted.open ? 1 : 0) | (wanted.planes ? 2 : 0),
    setOpen: setOpen,
    show: show,
    // For tests: the state shown last, and how many were shown.
    last: () => last,
    shown: shown,
    // A key the page handles elsewhere (controls.js), listed in the help.
    listKey: (label, what) => {
      if (!pageKeys.some((k) => k.label === label)) addKey('', label, what, null);
    },
    takeTimeCommand: () => (timeCommands.length ? timeCommands.shift() : -1),
    // For the page's own Pause button (controls.js).
    command: command,
    Time: Time,
    showTime: showTime,
    time: timeState,
  };
  setPlanes(false);
  document.body.dataset.inspector = 'closed';
})();
