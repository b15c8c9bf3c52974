// The on-screen key bar, for phones and tablets (shown by itself where the
// main pointer is a finger, by the Keys button anywhere): it types as the
// keyboard does. The demonstration program's keys are its menu's, A to P,
// Q (draw the menu again), Esc, and any key (Space) to end or advance a
// demonstration; none of its demonstrations reads an arrow key. A program
// of one's own gets Esc, Enter, Space and the arrows. A tap on the picture
// is any key too.

(function () {
  'use strict';

  const el = (id) => document.getElementById(id);
  const page = Module['wxlPage'];
  const bar = el('keybar');
  const toggle = el('keys');
  if (!page || !bar || !toggle) return;

  // DOS key codes as page.js hands them over: a printable character with
  // bit 16 set, or the character code with the scan code in bits 8-15.
  const kCharacter = 0x10000;
  const character = (c) => c.charCodeAt(0) | kCharacter;
  const esc = 27 | (0x01 << 8);
  const enter = 13 | (0x1c << 8);
  const space = character(' ');

  // [label, key, class]: class 'wide' spans half the bar, 'half' a quarter.
  function demoKeys() {
    const keys = [];
    for (const c of 'abcdefghijklmnop') keys.push([c.toUpperCase(), character(c), '']);
    keys.push(['Space', space, 'wide'], ['Esc', esc, 'half'], ['Q', character('q'), 'half']);
    return keys;
  }
  function programKeys() {
    return [['Esc', esc, 'half'], ['Enter', enter, 'half'], ['Space', space, 'wide'],
      ['\u2190', 0x4b << 8, 'half'], ['\u2191', 0x48 << 8, 'half'],
      ['\u2193', 0x50 << 8, 'half'], ['\u2192', 0x4d << 8, 'half']];
  }

  function press(key) {
    if (page.isEnded()) {
      // As Enter or a click on the ended screen: run it again.
      if (key === space || key === enter) page.restart();
      return;
    }
    page.typeKey(key);
  }

  function build(program) {
    bar.textContent = '';
    // (No destructuring in the loop's head: the page's JavaScript
    // optimiser drops it.)
    for (const entry of program === 'demo' ? demoKeys() : programKeys()) {
      const label = entry[0], key = entry[1], kind = entry[2];
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.dataset.key = label;
      if (kind) b.className = kind;
      // On the press, not the release, and without taking the focus.
      b.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        press(key);
      });
      bar.appendChild(b);
    }
  }

  function show(on) {
    bar.hidden = !on;
    toggle.setAttribute('aria-pressed', String(on));
    if (page.controls) page.controls.relayout();
  }

  const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  if (touch) document.body.classList.add('touch');
  const started = page.started;
  page.started = (program) => {
    started(program);
    build(program);
    show(touch);
  };
  toggle.addEventListener('click', (e) => {
    e.currentTarget.blur();
    show(bar.hidden);
  });
  window.matchMedia('(orientation: landscape)').addEventListener('change', () => {
    if (page.controls) page.controls.relayout();
  });

  // A finger on the picture: any key (the mouse only focuses the canvas).
  el('screen').addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch') return;
    e.preventDefault();
    press(space);
  });
})();
