// Pictures in and out of the page beside the native headless program's
// clipboard file (QUILMARA_CLIPBOARD) and its `drop`: a picture pasted in
// the page is placed as the native paste places it; the page's copy is the
// native copy's PNG, on the system clipboard where the browser keeps one
// and for the page's own paste where it refuses; a file dropped on the page
// opens as the native drop of the same file opens it, a GSG picture as it
// is, a PNG and a JPEG converted, asking before a picture of the DOS name is
// replaced; no dropped file stays in the module's file system outside
// drive C:.
'use strict';
const { it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');
const sc = require('./scripts');

const SETTINGS = { 'quilmara.dat': s.SETTINGS_FILE };
const NO = () => sc.click(312, 235);
const both = (x, y) => `click ${x} ${y} both\n`;
// A block marked with Edit's block command.
const BLOCK = sc.edit(2) + sc.drag(100, 100, 200, 150);
// Something drawn in several colours, then the pointer off the canvas.
const DRAWN = sc.move(600, 20) + sc.tools(1) + sc.drag(60, 110, 240, 170) + sc.colour(370, 449) +
  sc.shape(3) + sc.drag(120, 95, 190, 160) + sc.move(600, 20);

let tmp;
before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-exchange-'));
});
after(() => {
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A picture made by ImageMagick: Args after the size, into a file of Name.
function picture(name, size, ...args) {
  const file = path.join(tmp, name);
  if (!fs.existsSync(file)) execFileSync('convert', ['-size', size, ...args, file]);
  return fs.readFileSync(file);
}
const photoPng = () => picture('photo.png', '90x60', 'gradient:gold-navy', '-swirl', '120');
const photoJpeg = () => picture('photo.jpg', '300x200', 'plasma:fractal', '-seed', '7', '-quality', '90');
// A GSG picture as quilmara-gsg makes it of a PNG.
function gsgOf(png) {
  const from = path.join(tmp, 'gsg-source-' + png.length + '.png'), to = from + '.gsg';
  fs.writeFileSync(from, png);
  execFileSync(path.join(s.NATIVE_DIR, 'quilmara-gsg'), ['from-png', from, to]);
  return fs.readFileSync(to);
}
// A picture's pixels, red, green, blue and alpha, with its size.
function pixels(png) {
  const size = execFileSync('identify', ['-format', '%w %h', 'png:-'], { input: png }).toString();
  return { size, rgba: execFileSync('convert', ['png:-', 'rgba:-'], { input: png }) };
}
const binary = (bytes) => Buffer.from(bytes).toString('binary');

// A paste event of the page as the browser sends one, its clipboard holding
// a file of Type (or, for a text type, that text). Firefox's constructor
// keeps only the text of the DataTransfer it is given: there the event
// carries the DataTransfer itself, as the browser's own paste event does.
async function pasteEvent(p, bytes, type) {
  await p.page.evaluate((b, t) => {
    const dt = new DataTransfer();
    if (/^text\//.test(t)) dt.setData(t, String.fromCharCode.apply(null, b));
    else dt.items.add(new File([new Uint8Array(b)], 'clip', { type: t }));
    const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
    if (e.clipboardData.items.length !== dt.items.length) Object.defineProperty(e, 'clipboardData', { value: dt });
    document.dispatchEvent(e);
  }, Array.from(bytes), type);
}
// Files dragged over the screen and dropped there: the drag's events as the
// browser sends them. True when the page took the drop (its default prevented).
async function dropFiles(p, files) {
  const handed = await p.page.evaluate(() => Module.quilmaraPage.handed);
  const taken = await p.page.evaluate((list) => {
    const dt = new DataTransfer();
    for (const f of list) dt.items.add(new File([new Uint8Array(f.bytes)], f.name, { type: f.type || '' }));
    const c = Module.quilmaraPage.canvas, r = c.getBoundingClientRect();
    const at = { clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, cancelable: true,
      dataTransfer: dt };
    c.dispatchEvent(new DragEvent('dragenter', at));
    const over = !c.dispatchEvent(new DragEvent('dragover', at));
    const cue = document.body.classList.contains('dropping');
    const dropped = !c.dispatchEvent(new DragEvent('drop', at));
    return { over, cue, dropped };
  }, files.map((f) => ({ name: f.name, type: f.type, bytes: Array.from(f.bytes) })));
  assert.deepEqual(taken, { over: true, cue: true, dropped: true },
    'the page takes the drag, shows it and takes the drop');
  await p.page.waitForFunction((n) => Module.quilmaraPage.handed > n, { timeout: 10000 }, handed);
  await s.settle(p);
}
// The files the page left in the module's file system outside drive C:.
async function leftOutside(p) {
  return p.page.evaluate(() => FS.readdir('/tmp').filter((n) => /^outside-|^paste/.test(n)));
}
async function bar(p) {
  return p.page.$eval('#status', (e) => e.textContent);
}
async function pressKeys(p, ...keys) {
  await s.ready(p);
  const kb = p.page.keyboard;
  for (const k of keys.slice(0, -1)) await kb.down(k);
  await kb.press(keys[keys.length - 1]);
  for (const k of keys.slice(0, -1).reverse()) await kb.up(k);
  await s.taken(p);
}
// Waits until the page's last copy has come (and the clipboard said whether it took it).
async function copyCame(p) {
  await p.page.waitForFunction(() => Module.quilmaraPage.lastCopy() && /clipboard/.test(
    document.getElementById('status').textContent), { timeout: 10000 });
  const copy = await p.page.evaluate(() => {
    const c = Module.quilmaraPage.lastCopy();
    return { bytes: Array.from(c.bytes), reached: c.reached };
  });
  return { bytes: Buffer.from(copy.bytes), reached: copy.reached };
}

// The page's snapshots after Play in a fresh page, beside the native
// program's after Native with Seed's files and Env's settings.
async function beside(env, play, native, { seed = SETTINGS, nativeSeed = seed, nativeEnv = {}, query = '',
  before: prepare = null } = {}) {
  const [want, got] = await Promise.all([
    s.playNative(native, nativeSeed, { env: nativeEnv }),
    (async () => {
      const p = await s.openPage(env.browser, env.server.url, { seed, query });
      try {
        if (prepare) await prepare(p);
        const snaps = await play(p);
        const files = await s.pageFiles(p);
        const outside = await leftOutside(p);
        assert.deepEqual(p.errors, [], 'the page reported errors');
        return { snaps, files, outside, p };
      } finally {
        await p.context.close();
      }
    })(),
  ]);
  assert.deepEqual(got.outside, [], 'nothing left in the module\'s file system outside drive C:');
  return { want, got };
}
function sameSnaps(want, got) {
  assert.deepEqual(Object.keys(got.snaps).sort(), Object.keys(want.snaps).sort());
  for (const name of Object.keys(want.snaps)) assert.ok(got.snaps[name].equals(want.snaps[name]), name + ' as native');
}

s.inEachEngine('the clipboard and drops of the page', (engine) => {
  const env = s.sharedBrowser(engine);

  it('places a picture of a paste event as the native paste places the same PNG', { timeout: 120000 }, async () => {
    const png = photoPng();
    const after = sc.shot('notice.png') + sc.closeMessage() + both(200, 150) + sc.move(600, 20) + sc.shot('placed.png');
    const { want, got } = await beside(env, async (p) => {
      const snaps = await s.playInPage(p, sc.move(600, 20));
      await pasteEvent(p, png, 'image/png');
      await p.page.waitForFunction(() => Module.quilmaraPage.handed > 0, { timeout: 10000 });
      return Object.assign(snaps, await s.playInPage(p, after));
    }, sc.move(600, 20) + 'paste\nwait 20\n' + after, { nativeSeed: { ...SETTINGS, 'clip.png': binary(png) },
      nativeEnv: { QUILMARA_CLIPBOARD: 'clip.png' } });
    sameSnaps(want, got);
  });

  it('places nothing for a clipboard of text, and says so', { timeout: 120000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
    try {
      await s.playInPage(p, sc.move(600, 20));
      const before = await s.snapshot(p, false);
      await pasteEvent(p, Buffer.from('just words'), 'text/plain');
      await s.settle(p);
      assert.match(await bar(p), /no picture/);
      assert.ok((await s.snapshot(p, false)).equals(before), 'nothing placed');
      assert.equal(await p.page.evaluate(() => Module.quilmaraPage.handed), 0);
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });

  it('leaves text pasted into the program\'s text field to the field, while the program waits for typing',
    { timeout: 120000 }, async () => {
      const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
      try {
        await s.playInPage(p, sc.file(5));
        await s.settle(p);
        const taken = await p.page.evaluate(() => {
          const field = document.getElementById('typing');
          const dt = new DataTransfer();
          dt.setData('text/plain', 'KEYS');
          const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
          if (e.clipboardData.items.length !== dt.items.length) Object.defineProperty(e, 'clipboardData', { value: dt });
          return !field.dispatchEvent(e);
        });
        await s.settle(p);
        assert.equal(taken, false, 'the paste goes on to the field');
        assert.doesNotMatch(await bar(p), /no picture/);
        assert.equal(await p.page.evaluate(() => Module.quilmaraPage.handed), 0);
        assert.deepEqual(p.errors, []);
      } finally {
        await p.context.close();
      }
    });

  const readBack = engine === 'firefox'
    ? ' (Firefox headless keeps no pictures on its clipboard to read back: the written one is compared)' : '';
  it('copies to the system clipboard within the key\'s activation the native copy\'s PNG, also when the copy ' +
    `comes late, and pastes it back with Ctrl+Shift+V${readBack}`, { timeout: 120000 }, async () => {
    const paste = sc.shot('notice.png') + sc.closeMessage() + both(300, 250) + sc.move(600, 20) + sc.shot('placed.png');
    let copy, written, read;
    const { want, got } = await beside(env, async (p) => {
      if (p.cdp) await p.cdp.send('Browser.grantPermissions', { origin: env.server.url.replace(/\/$/, ''),
        browserContextId: p.context.id, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
      // What the page writes, as it goes to the browser's own clipboard.
      await p.page.evaluate(() => {
        const real = navigator.clipboard.write.bind(navigator.clipboard);
        navigator.clipboard.write = (items) => {
          items[0].getType('image/png').then((b) => b.arrayBuffer()).then((a) => {
            window.writtenPng = Array.from(new Uint8Array(a));
          });
          return real(items);
        };
      });
      await s.playInPage(p, DRAWN + BLOCK + sc.move(600, 20) + 'press left\n');
      // The copy waits while a button is down: it comes a moment after the key.
      await pressKeys(p, 'Control', 'Shift', 'KeyC');
      await s.sleep(500);
      await s.playInPage(p, 'release\nwait 20\n');
      copy = await copyCame(p);
      assert.equal(copy.reached, true, await bar(p));
      await p.page.waitForFunction(() => window.writtenPng, { timeout: 5000 });
      written = Buffer.from(await p.page.evaluate(() => window.writtenPng));
      if (p.cdp) {
        read = Buffer.from(await p.page.evaluate(async () => {
          const items = await navigator.clipboard.read();
          const blob = await items[0].getType('image/png');
          return Array.from(new Uint8Array(await blob.arrayBuffer()));
        }));
      }
      await pressKeys(p, 'Control', 'Shift', 'KeyV');
      await p.page.waitForFunction(() => Module.quilmaraPage.handed > 0, { timeout: 10000 });
      return s.playInPage(p, paste);
    }, DRAWN + BLOCK + sc.move(600, 20) + 'press left\ncopy\nwait 500\nrelease\nwait 20\npaste\nwait 20\n' + paste,
    { nativeEnv: { QUILMARA_CLIPBOARD: 'clip.png' } });
    assert.ok(copy.bytes.equals(want.files['clip.png']), 'the page\'s copy is the native copy\'s PNG, byte for byte');
    assert.ok(written.equals(want.files['clip.png']), 'the page wrote the native copy\'s PNG to the clipboard');
    // Chromium writes pictures to its clipboard anew: the same pixels.
    if (read) {
      assert.deepEqual(pixels(read), pixels(want.files['clip.png']), 'the clipboard\'s picture has the copy\'s pixels');
    }
    sameSnaps(want, got);
  });

  const noReadBack = engine === 'firefox' ? ' (Firefox headless keeps no pictures on its clipboard to read back)' : '';
  it(`keeps the copy for the page's own paste where the system clipboard refuses it or is missing${noReadBack}`,
    { timeout: 120000 }, async () => {
    const paste = sc.shot('notice.png') + sc.closeMessage() + both(300, 250) + sc.move(600, 20) + sc.shot('placed.png');
    for (const how of ['refused', 'missing']) {
      let copy;
      const { want, got } = await beside(env, async (p) => {
        await s.playInPage(p, DRAWN + sc.move(600, 20));
        await pressKeys(p, 'Control', 'Insert');
        copy = await copyCame(p);
        assert.equal(copy.reached, false, how);
        assert.match(await bar(p), how === 'refused' ? /not reached/ : /no clipboard for pictures/);
        await pressKeys(p, 'Shift', 'Insert');
        await p.page.waitForFunction(() => Module.quilmaraPage.handed > 0, { timeout: 10000 });
        assert.match(await bar(p), /own copy/);
        return s.playInPage(p, paste);
      }, DRAWN + sc.move(600, 20) + 'copy\nwait 20\npaste\nwait 20\n' + paste, {
        nativeEnv: { QUILMARA_CLIPBOARD: 'clip.png' },
        before: (p) => p.page.evaluate((h) => {
          // A browser that refuses the page its clipboard, or has none for pictures.
          const refuse = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
          Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { write: refuse, read: refuse } });
          if (h === 'missing') delete window.ClipboardItem;
        }, how),
      });
      assert.ok(copy.bytes.equals(want.files['clip.png']), how + ': the page\'s copy is the native copy\'s PNG');
      sameSnaps(want, got);
    }
  });

  it('opens a dropped GSG picture as the native drop opens it', { timeout: 120000 }, async () => {
    const gsg = gsgOf(photoPng());
    const { want, got } = await beside(env, async (p) => {
      const snaps = await s.playInPage(p, sc.move(600, 20));
      await dropFiles(p, [{ name: 'GARDEN.GSG', bytes: gsg }]);
      return Object.assign(snaps, await s.playInPage(p, sc.shot('opened.png')));
    }, sc.move(600, 20) + 'drop GARDEN.GSG\nwait 50\n' + sc.shot('opened.png'),
    { nativeSeed: { ...SETTINGS, 'GARDEN.GSG': binary(gsg) } });
    sameSnaps(want, got);
    assert.ok(got.files['GARDEN.GSG'].equals(gsg), 'on drive C: as it was');
  });

  it('converts a dropped PNG and JPEG and opens them as the native drop does', { timeout: 120000 }, async () => {
    const files = [{ name: 'Cat Picture.png', bytes: photoPng(), gsg: 'CATPICTU.GSG' },
      { name: 'Holiday Photo.jpg', bytes: photoJpeg(), type: 'image/jpeg', gsg: 'HOLIDAYP.GSG' }];
    for (const f of files) {
      const { want, got } = await beside(env, async (p) => {
        const snaps = await s.playInPage(p, sc.move(600, 20));
        await dropFiles(p, [f]);
        return Object.assign(snaps, await s.playInPage(p, sc.shot('opened.png')));
      }, sc.move(600, 20) + `drop ${f.name}\nwait 50\n` + sc.shot('opened.png'),
      { nativeSeed: { ...SETTINGS, [f.name]: binary(f.bytes) } });
      assert.ok(got.files[f.gsg], f.name + ' became ' + f.gsg);
      if (f.type !== 'image/jpeg') {
        sameSnaps(want, got);
        assert.ok(got.files[f.gsg].equals(want.files[f.gsg]), f.gsg + ' as native');
        continue;
      }
      // The browser's JPEG decoder against libjpeg's: the pictures in the 16
      // colours, pixel by pixel.
      const a = got.files[f.gsg], b = want.files[f.gsg];
      assert.ok(a.subarray(0, 20).equals(b.subarray(0, 20)), 'the same header');
      let differ = 0;
      for (let i = 20; i < b.length; ++i) differ += a[i] !== b[i];
      assert.equal(differ, 0, `${differ} of ${b.length - 20} pixels differ from the native conversion`);
      sameSnaps(want, got);
    }
  });

  it('asks before a dropped picture replaces one of its DOS name, and takes the first of many files',
    { timeout: 120000 }, async () => {
    const old = gsgOf(picture('old.png', '20x20', 'xc:red'));
    const png = photoPng(), seed = { ...SETTINGS, 'CAT.GSG': binary(old) };
    for (const answer of ['keep', 'replace']) {
      const reply = answer === 'keep' ? NO() : sc.yes();
      const { want, got } = await beside(env, async (p) => {
        const snaps = await s.playInPage(p, sc.move(600, 20));
        await dropFiles(p, [{ name: 'cat.png', bytes: png }, { name: 'dog.png', bytes: old }]);
        assert.match(await bar(p), /2 files were dropped: only the first, cat\.png, is opened/);
        return Object.assign(snaps, await s.playInPage(p, sc.shot('question.png') + reply + sc.move(600, 20) +
          sc.shot('after.png')));
      }, sc.move(600, 20) + 'drop outside/cat.png\nwait 50\n' + sc.shot('question.png') + reply + sc.move(600, 20) +
        sc.shot('after.png'), { seed, nativeSeed: { ...seed, 'outside/cat.png': binary(png) } });
      sameSnaps(want, got);
      assert.ok(got.files['CAT.GSG'].equals(want.files['CAT.GSG']), answer);
      assert.equal(got.files['CAT.GSG'].equals(old), answer === 'keep', answer);
    }
  });
});
