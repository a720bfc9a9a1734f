// The program in the page and the native headless program play the same
// input scripts: their snapshots and the files they write are the same,
// byte for byte, in Chromium and in Firefox.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');
const sc = require('./scripts');

// Plays Script in a fresh page of Env's browser and in the native program
// with the same files on drive C:, and compares what both gave.
const same = (env, script, seed) => s.sameAsNative(env, (p) => s.playInPage(p, script), script, seed);

const SETTINGS = { 'quilmara.dat': s.SETTINGS_FILE };

const cases = [
  { name: 'a first start shows the welcome box', seed: {},
    script: 'wait 20\n' + sc.shot('welcome.png') + sc.onlyButton() + sc.shot('main.png') },
  { name: 'a start with a settings file goes straight to the main window', seed: SETTINGS,
    script: sc.move(600, 20) + sc.shotCursor('main.png') },
  { name: 'a drawing session with every tool', seed: SETTINGS, script: sc.drawing() },
  { name: 'File: save as, new, open and exit', seed: SETTINGS,
    script: sc.move(600, 20) + sc.shape(3) + sc.drag(100, 120, 300, 250) + sc.shape(1) +
      sc.click(400, 250) + sc.click(440, 250, 'right') +
      sc.file(5) + sc.answer('PIC1') + sc.shot('saved.png') + sc.closeMessage() +
      sc.file(2) + sc.shot('new.png') + sc.file(1) + sc.answer('PIC1') + sc.shot('open.png') + sc.exit() },
  { name: 'keys: characters and Backspace in the file-name prompt, Esc on a menu', seed: SETTINGS,
    script: sc.move(600, 20) + sc.shape(3) + sc.drag(100, 120, 300, 250) + sc.file(5) + sc.answer('Ab9~_-$%Z') +
      sc.closeMessage() + sc.file(5) + sc.answer('x{1}@#!') + sc.closeMessage() + sc.bar(3) +
      sc.shotCursor('menu.png') + sc.key('Esc') + sc.move(600, 20) + sc.shot('after.png') },
  { name: 'a block moved with both buttons', seed: SETTINGS,
    script: sc.move(600, 20) + sc.brush(1) + sc.colour(370, 449) + sc.drag(60, 150, 160, 150, 5) +
      sc.drag(60, 170, 160, 170, 5) + sc.edit(2) + sc.drag(50, 130, 180, 200, 6) + sc.edit(4) +
      sc.shotCursor('ask.png') + sc.closeMessage() + sc.click(380, 250, 'both') + sc.move(600, 20) +
      sc.shot('moved.png') },
  { name: 'undo and redo by their keys: a stroke, a circle and a wiped canvas, then a save', seed: SETTINGS,
    script: sc.move(600, 20) + sc.tools(1) + sc.drag(40, 100, 200, 160) + sc.shape(3) +
      sc.drag(300, 120, 400, 200) + sc.move(600, 20) + sc.file(5) + sc.answer('PIC2') + sc.closeMessage() +
      sc.bar(6) + sc.move(600, 20) + sc.shot('wiped.png') + 'undo\n' + sc.shot('back.png') + 'undo\n' +
      sc.shot('circle-gone.png') + 'redo\n' + sc.shot('circle-again.png') + 'undo\nundo\n' +
      sc.shot('empty.png') + 'redo\nredo\nredo\n' + sc.shot('all-again.png') + sc.file(5) +
      sc.answer('PIC3') + sc.closeMessage() + sc.shot('saved.png') },
];
s.inEachEngine('the page plays a script as the native program does', (engine) => {
  const env = s.sharedBrowser(engine);
  for (const c of cases) it(c.name, { timeout: 240000 }, () => same(env, c.script, c.seed));
});
