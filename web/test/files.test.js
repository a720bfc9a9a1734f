// Drive C: of the page: a saved picture is still there after a reload (and
// the last one opens again), and pictures go in and out of the page byte
// for byte: uploads of .gsg and .png files (photographs as they are and
// dithered, as quilmara-gsg converts them), downloads, F12's screen; in
// Chromium and in Firefox.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');
const sc = require('./scripts');

let tmp;
before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-files-'));
});
after(() => {
  fs.rmSync(tmp, { recursive: true, force: true });
});

const SETTINGS = { 'quilmara.dat': s.SETTINGS_FILE };

async function readC(p, name) {
  return Buffer.from(await p.page.evaluate((n) => Array.from(FS.readFile('/c/' + n)), name));
}

// Waits until drive C: is written back to the browser's storage.
async function stored(p) {
  await p.page.waitForFunction(() => Module.quilmaraPage.stored(), { timeout: 10000 });
}

// Where the screen is on the page, and the height of the page's window.
async function screenPlace(p) {
  return p.page.evaluate(() => {
    const r = Module.quilmaraPage.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom,
      bar: document.getElementById('bar').getBoundingClientRect().bottom, window: window.innerHeight };
  });
}

// The downloads of a page go to a folder; resolves with the bytes of the
// file Name once it is complete. Chromium takes a folder for each page's
// context; Firefox has one for the browser (the names are of this test).
async function downloads(p) {
  let dir = p.browser.downloads;
  if (p.cdp) {
    dir = fs.mkdtempSync(path.join(tmp, 'downloads-'));
    await p.cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir,
      browserContextId: p.context.id });
  }
  return async (name) => {
    const file = path.join(dir, name);
    for (let i = 0; i < 500 && !fs.existsSync(file); ++i) await s.sleep(20);
    assert.ok(fs.existsSync(file), `the download ${name} came`);
    // Firefox writes the file under its name as it comes: until its size holds still.
    let size = -1;
    for (let i = 0; i < 100 && fs.statSync(file).size !== size; ++i) {
      size = fs.statSync(file).size;
      await s.sleep(50);
    }
    const bytes = fs.readFileSync(file);
    fs.rmSync(file);
    return bytes;
  };
}

s.inEachEngine('drive C: in the browser', (engine) => {
  const env = s.sharedBrowser(engine);
  // The files of this engine's tests, apart from the other engine's, which run meanwhile.
  const own = (name) => {
    fs.mkdirSync(path.join(tmp, engine), { recursive: true });
    return path.join(tmp, engine, name);
  };

  it('keeps a saved picture over a reload, and the last picture opens again at the next visit', { timeout: 120000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
    try {
      const place = await screenPlace(p);
      await s.playInPage(p, sc.move(600, 20) + sc.shape(3) + sc.drag(100, 120, 300, 250) + sc.file(5) +
        sc.answer('KEEP') + sc.closeMessage() + sc.move(600, 20));
      const drawn = await s.snapshot(p, false);
      const saved = await readC(p, 'KEEP.gsg');
      await stored(p);
      // The list of pictures has KEEP.gsg now; the screen has not moved
      // under the pointer for it.
      assert.equal(await p.page.$eval('#pictures', (e) => e.value), 'KEEP.gsg');
      assert.deepEqual(await screenPlace(p), place, 'the screen where it was before the list changed');
      await s.reload(p);
      assert.ok((await readC(p, 'KEEP.gsg')).equals(saved), 'KEEP.gsg after a reload');
      // Opened, and left through Exit, which writes the settings file: the
      // next visit opens KEEP.gsg.
      await s.playInPage(p, sc.move(600, 20) + sc.file(1) + sc.answer('KEEP') + sc.exit());
      await stored(p);
      await s.reload(p);
      assert.ok((await readC(p, 'KEEP.gsg')).equals(saved), 'KEEP.gsg after the next visit');
      await s.playInPage(p, sc.move(600, 20));
      assert.ok((await s.snapshot(p, false)).equals(drawn), 'the next start shows KEEP.gsg as it was saved');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });

  it('takes uploads and gives downloads byte for byte', { timeout: 120000 }, async () => {
    // A picture of 37 x 23 pixels in every colour, as quilmara-gsg writes it.
    const png = own('colours.png');
    execFileSync('convert', ['-size', '37x23', 'xc:', '-sparse-color', 'barycentric',
      '0,0 red 36,0 blue 0,22 yellow', png]);
    const gsg = own('Colour Test.gsg');
    execFileSync(path.join(s.NATIVE_DIR, 'quilmara-gsg'), ['from-png', png, gsg]);
    // A photograph larger than the canvas, which the conversion scales down.
    const photo = own('holiday.png');
    execFileSync('convert', ['-size', '900x700', 'plasma:fractal', '-seed', '5', photo]);
    const photoGsg = own('expected.gsg');
    execFileSync(path.join(s.NATIVE_DIR, 'quilmara-gsg'), ['from-png', photo, photoGsg, '--fit', 'window']);

    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
    try {
      const input = await p.page.$('#upload');
      await input.uploadFile(gsg);
      await p.page.waitForFunction(() => /COLOURTE\.GSG/.test(document.getElementById('status').textContent));
      assert.ok((await readC(p, 'COLOURTE.GSG')).equals(fs.readFileSync(gsg)), 'the .gsg upload');
      await input.uploadFile(photo);
      await p.page.waitForFunction(() => /HOLIDAY\.GSG/.test(document.getElementById('status').textContent));
      assert.ok((await readC(p, 'HOLIDAY.GSG')).equals(fs.readFileSync(photoGsg)), 'the .png upload');
      // A window just tall enough for the screen at twice its size; then a
      // message in the bar long enough for lines of their own: the whole
      // screen is still below the bar and inside the window.
      const bar = (await screenPlace(p)).bar;
      await p.page.setViewport({ width: 1400, height: Math.ceil(bar) + 970 });
      await p.page.waitForFunction(() => Module.quilmaraPage.canvas.getBoundingClientRect().height === 960,
        { timeout: 5000 }).catch(() => {});
      assert.equal((await screenPlace(p)).height, 960, 'the screen at twice its size');
      await p.page.$eval('#status', (e) => { e.textContent = e.textContent.repeat(8); });
      // Once the page has laid the screen out for the bar's new height.
      await p.page.waitForFunction(() => {
        const r = Module.quilmaraPage.canvas.getBoundingClientRect();
        return r.top >= document.getElementById('bar').getBoundingClientRect().bottom && r.bottom <= window.innerHeight;
      }, { timeout: 5000 }).catch(() => {});
      const place = await screenPlace(p);
      assert.ok(place.top >= place.bar && place.bottom <= place.window, JSON.stringify(place));
      await p.page.setViewport({ width: 1400, height: 1100 });
      await s.sleep(100);

      const download = await downloads(p);
      await p.page.select('#pictures', 'COLOURTE.GSG');
      await p.page.click('#download');
      assert.ok((await download('COLOURTE.GSG')).equals(fs.readFileSync(gsg)), 'the download');

      // The program opens the upload; F12 downloads the screen as the snapshot.
      await s.playInPage(p, sc.move(600, 20) + sc.file(1) + sc.answer('COLOURTE') + sc.move(600, 20));
      const screen = await s.snapshot(p, false);
      await p.page.keyboard.press('F12');
      assert.ok((await download('quilmara-0001.png')).equals(screen), 'F12 downloads the screen');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });

  it('dithers an uploaded photograph when asked, as quilmara-gsg --dither does, and remembers the choice', { timeout: 120000 }, async () => {
    const photo = own('sunset.png');
    execFileSync('convert', ['-size', '800x500', 'gradient:orange-navy', '-swirl', '90', photo]);
    const plain = own('plain.gsg'), dithered = own('dithered.gsg');
    const tool = path.join(s.NATIVE_DIR, 'quilmara-gsg');
    execFileSync(tool, ['from-png', photo, plain, '--fit', 'window']);
    execFileSync(tool, ['from-png', photo, dithered, '--fit', 'window', '--dither']);
    assert.ok(!fs.readFileSync(plain).equals(fs.readFileSync(dithered)), 'dithering changes this photograph');

    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
    try {
      assert.equal(await p.page.$eval('#dither', (e) => e.checked), false, 'not dithered unless asked');
      const input = await p.page.$('#upload');
      await input.uploadFile(photo);
      await p.page.waitForFunction(() => /SUNSET\.GSG/.test(document.getElementById('status').textContent));
      assert.ok((await readC(p, 'SUNSET.GSG')).equals(fs.readFileSync(plain)), 'the plain conversion');
      await p.page.click('#dither');
      await p.page.$eval('#status', (e) => { e.textContent = ''; });
      p.page.once('dialog', (d) => d.accept());
      await input.uploadFile(photo);
      await p.page.waitForFunction(() => /SUNSET\.GSG/.test(document.getElementById('status').textContent));
      assert.ok((await readC(p, 'SUNSET.GSG')).equals(fs.readFileSync(dithered)), 'the dithered conversion');
      await s.reload(p);
      assert.equal(await p.page.$eval('#dither', (e) => e.checked), true, 'the choice kept over a reload');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });
});
