// The page on a touch screen and with a pen: the same drawing made with
// fingers in the page and with the mouse in the native headless program
// gives the same snapshots and files, byte for byte: a finger is the left
// button, a finger held still the right one, a second finger while the
// first is down both; a pen's tip is the left button and its hover moves
// the pointer. Where the program waits for typing, the page's text field
// has the focus, so that an on-screen keyboard comes up, and what is typed
// there reaches the program, Enter, Backspace and Esc too.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');
const sc = require('./scripts');

const SETTINGS = { 'quilmara.dat': s.SETTINGS_FILE };
const HOLD_MS = 700;  // longer than the page's long press

// A mouse script's clicks and drags as gestures: a left click a tap, a
// right click a finger held still, a click of both buttons two fingers, a
// left drag a finger drawn across. Moves without a button have no gesture
// and go.
function gestures(mouseScript) {
  return mouseScript.split('\n').map((line) => {
    const w = line.trim().split(/\s+/);
    if (w[0] === 'click') return `${{ left: 'tap', right: 'hold', both: 'two' }[w[3] || 'left']} ${w[1]} ${w[2]}`;
    if (w[0] === 'drag' && (w[5] || 'left') === 'left') return `swipe ${w[1]} ${w[2]} ${w[3]} ${w[4]} ${w[6] || 10}`;
    if (w[0] === 'move') return '';
    if (w[0] === 'drag') throw new Error('no gesture for ' + line);
    return line;
  }).filter((l) => l.trim() !== '').join('\n') + '\n';
}

// The gestures as the native program's mouse script.
function asMouse(script) {
  return script.split('\n').map((line) => {
    const w = line.trim().split(/\s+/);
    switch (w[0]) {
      case 'tap': return `click ${w[1]} ${w[2]} left`;
      case 'two': return `click ${w[1]} ${w[2]} both`;
      case 'hold': return `move ${w[1]} ${w[2]}\nwait 20\npress right\nwait ${HOLD_MS}\nrelease\nwait 20`;
      case 'swipe': return `drag ${w[1]} ${w[2]} ${w[3]} ${w[4]} left ${w[5]}`;
      default: return line;
    }
  }).join('\n');
}

// Plays the gestures with fingers in the page; the other lines as
// playInPage plays them. The snapshots by their names.
async function playTouch(p, script) {
  const snaps = {};
  for (const raw of script.split('\n')) {
    const w = raw.trim().split(/\s+/), n = (i) => Number(w[i]);
    switch (w[0]) {
      case 'tap': {
        const f = await s.fingerDown(p, n(1), n(2));
        await s.sleep(30);
        await s.fingerUp(p, f);
        await s.sleep(30);
        break;
      }
      case 'hold': {
        const f = await s.fingerDown(p, n(1), n(2));
        await s.sleep(HOLD_MS);
        await s.fingerUp(p, f);
        await s.sleep(30);
        break;
      }
      case 'two': {
        const f = await s.fingerDown(p, n(1), n(2));
        await s.sleep(30);
        const g = await s.fingerDown(p, n(1) + 60, n(2) + 40);
        await s.sleep(30);
        await s.fingerUp(p, g);
        await s.fingerUp(p, f);
        await s.sleep(30);
        break;
      }
      case 'swipe': {
        const steps = n(5);
        const f = await s.fingerDown(p, n(1), n(2));
        await s.sleep(20);
        for (let i = 1; i <= steps; ++i) {
          await s.fingerMove(p, f, n(1) + Math.trunc(((n(3) - n(1)) * i) / steps),
            n(2) + Math.trunc(((n(4) - n(2)) * i) / steps));
          await s.sleep(20);
        }
        await s.fingerUp(p, f);
        await s.sleep(30);
        break;
      }
      default:
        if (raw.trim()) Object.assign(snaps, await s.playInPage(p, raw + '\nwait 1\n'));
    }
  }
  await s.settle(p);
  return snaps;
}

// The page's screens and files after Play (in a fresh page) against the
// native program's after Native.
const same = (env, play, native, seed = SETTINGS) => s.sameAsNative(env, play, native, seed);

// Strokes with every tool and a right click on the palette by a finger held
// still; a block placed with two fingers; saved.
const DRAWING = gestures(
  sc.tools(1) + sc.drag(40, 100, 200, 160) +
  sc.colour(370, 449) + sc.brush(2) + sc.drag(60, 240, 250, 260, 8) +
  sc.colour(520, 449, 'right') + sc.shape(1) + sc.click(320, 250) + sc.click(400, 280, 'right') +
  sc.colour(420, 419) + sc.shape(3) + sc.drag(380, 110, 480, 190) +
  sc.shape(4) + sc.drag(100, 330, 520, 380) +
  sc.edit(2) + sc.drag(30, 90, 210, 170, 6) + sc.edit(4) + sc.closeMessage() + sc.click(300, 200, 'both') +
  sc.shot('drawn.png') + sc.file(5) + sc.answer('TOUCH') + sc.shot('saved.png'));

// The text field's focus, as the page's state.
const typingFocused = (p) => p.page.evaluate(() => document.activeElement === document.getElementById('typing'));

s.inEachEngine('the page on a touch screen and with a pen', (engine) => {
  const env = s.sharedBrowser(engine);

  it('draws with fingers as the native program does with the mouse: taps, strokes, a long press, two fingers; the page neither scrolls, zooms nor selects', { timeout: 240000 }, () =>
    same(env, async (p) => {
      const snaps = await playTouch(p, DRAWING);
      const still = await p.page.evaluate(() => ({ scroll: [window.scrollX, window.scrollY],
        zoom: window.visualViewport ? window.visualViewport.scale : 1, selected: String(document.getSelection()) }));
      assert.deepEqual(still, { scroll: [0, 0], zoom: 1, selected: '' });
      return snaps;
    }, asMouse(DRAWING)));

  if (engine === 'chromium') {
    it('draws with a pen as with the mouse: its hover moves the pointer, its tip draws, its barrel button is the right button', { timeout: 120000 }, () =>
      same(env, async (p) => {
        const snaps = {};
        await s.playInPage(p, sc.tools(1));
        for (let x = 300; x <= 360; x += 20) await s.pen(p, 'mouseMoved', x, 200, 0);
        Object.assign(snaps, await s.playInPage(p, sc.shotCursor('hover.png')));
        await s.pen(p, 'mouseMoved', 100, 150, 0);
        await s.pen(p, 'mousePressed', 100, 150, 1);
        for (let i = 1; i <= 8; ++i) await s.pen(p, 'mouseMoved', 100 + 20 * i, 150 + 5 * i, 1);
        await s.pen(p, 'mouseReleased', 260, 190, 0);
        await s.pen(p, 'mouseMoved', 520, 449, 0);
        await s.pen(p, 'mousePressed', 520, 449, 2);
        await s.pen(p, 'mouseReleased', 520, 449, 0);
        Object.assign(snaps, await s.playInPage(p, sc.shotCursor('pen.png')));
        return snaps;
      }, sc.tools(1) + [300, 320, 340, 360].map((x) => `move ${x} 200\nwait 20\n`).join('') + sc.shotCursor('hover.png') +
        'move 100 150\nwait 20\npress left\nwait 20\n' +
        [1, 2, 3, 4, 5, 6, 7, 8].map((i) => `move ${100 + 20 * i} ${150 + 5 * i}\nwait 20\n`).join('') +
        'release\nwait 20\nmove 520 449\nwait 20\npress right\nwait 20\nrelease\nwait 20\n' + sc.shotCursor('pen.png')));
  } else {
    it('(a pen is left out in Firefox: its WebDriver has no pen pointer to drive it with)', () => {});
  }

  it('has the text field focused while the program waits for typing, and what the on-screen keyboard types reaches the program', { timeout: 120000 }, async () => {
    // An on-screen keyboard edits the field as the browser's own editing
    // does (no key events): letters inserted, one taken back, Enter as the
    // field's form submitted; then Esc from a keyboard while the field has
    // the focus.
    const edit = (p, how, text) => p.page.evaluate((h, t) => {
      const field = document.getElementById('typing');
      if (h === 'enter') field.form.requestSubmit();
      else document.execCommand(h, false, t);
    }, how, text);
    await same(env, async (p) => {
      const snaps = {};
      await playTouch(p, gestures(sc.tools(1) + sc.drag(40, 100, 200, 160)));
      assert.equal(await typingFocused(p), false, 'no keyboard in the main window');
      await playTouch(p, gestures(sc.bar(1)));
      assert.equal(await typingFocused(p), false, 'no keyboard on a menu');
      await playTouch(p, gestures(sc.item(sc.FILE_MENU, 5)));
      await s.settle(p);
      assert.equal(await typingFocused(p), true, 'the keyboard for the file-name prompt');
      for (let i = 0; i < 8; ++i) await edit(p, 'delete');
      for (const c of 'KEYS') await edit(p, 'insertText', c);
      await edit(p, 'delete');
      await edit(p, 'insertText', 'B9');
      Object.assign(snaps, await s.playInPage(p, sc.shot('typed.png')));
      await edit(p, 'enter');
      await s.settle(p);
      assert.equal(await typingFocused(p), false, 'no keyboard once the prompt is answered');
      Object.assign(snaps, await s.playInPage(p, sc.closeMessage() + sc.shot('saved.png')));
      await playTouch(p, gestures(sc.file(5)));
      await s.settle(p);
      await edit(p, 'insertText', 'X');
      await p.page.keyboard.press('Escape');
      await s.settle(p);
      Object.assign(snaps, await s.playInPage(p, sc.shot('escaped.png')));
      return snaps;
    }, asMouse(gestures(sc.tools(1) + sc.drag(40, 100, 200, 160) + sc.file(5))) +
      'key Backspace\n'.repeat(8) + 'type KEY\ntype B9\n' + sc.shot('typed.png') + 'key Enter\n' +
      sc.closeMessage() + sc.shot('saved.png') + asMouse(gestures(sc.file(5))) + 'type X\nkey Esc\n' +
      sc.shot('escaped.png'));
  });
});
