// A picture saved in the page is a picture kept: two pages of one origin
// saving in turn keep both pictures, and each sees the other's; a reload at
// once after the save's message keeps it; the next visit opens the last
// picture without File, Exit and shows the welcome box only at the first; a
// picture left unsaved when its page was closed is offered back at the next
// visit, and the page asks before it goes only while there are unsaved
// changes. In Chromium and in Firefox.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const s = require('./support');
const sc = require('./scripts');

const SETTINGS = { 'quilmara.dat': s.SETTINGS_FILE };
// The picture inside the canvas's frame, (22, 87)-(616, 396), of a snapshot.
const canvasOf = (png) => execFileSync('convert', ['png:-', '-crop', '595x310+22+87', 'rgb:-'], { input: png });

async function readC(p, name) {
  return p.page.evaluate((n) => {
    try {
      return Array.from(FS.readFile('/c/' + n));
    } catch (e) {
      return null;
    }
  }, name).then((a) => (a ? Buffer.from(a) : null));
}
const names = (p) => p.page.evaluate(() => FS.readdir('/c').filter((n) => /\.gsg$/i.test(n)).sort());
const offered = (p) => p.page.evaluate(() => {
  const o = document.getElementById('offer');
  return o.hidden ? '' : document.getElementById('offer-text').textContent;
});
// A drawing and its Save As Name, up to the message that it is saved.
const drawAndSave = (x, name) => sc.move(600, 20) + sc.shape(3) + sc.drag(x, 120, x + 150, 250) + sc.file(5) +
  sc.answer(name);

s.inEachEngine('pictures kept by the browser', (engine) => {
  const env = s.sharedBrowser(engine);

  it('keeps the pictures of two pages that save in turn, and each page opens the other\'s', { timeout: 120000 }, async () => {
    const context = await env.browser.createBrowserContext();
    try {
      const a = await s.openPage(env.browser, env.server.url, { seed: SETTINGS, context });
      const b = await s.openPage(env.browser, env.server.url, { context });
      // The page in front plays; the other waits behind it.
      const play = async (p, script) => {
        await p.page.bringToFront();
        return s.playInPage(p, script);
      };
      await play(a, drawAndSave(100, 'AAA') + sc.closeMessage() + sc.move(600, 20));
      const drawnA = await s.snapshot(a, false);
      await play(b, drawAndSave(300, 'BBB') + sc.closeMessage() + sc.move(600, 20));
      const drawnB = await s.snapshot(b, false);
      await play(a, sc.file(5) + sc.answer('AAA2') + sc.closeMessage());
      // Each page has the other's picture, and opens it.
      await a.page.waitForFunction(() => FS.readdir('/c').includes('BBB.gsg'), { timeout: 5000 });
      await b.page.waitForFunction(() => FS.readdir('/c').includes('AAA2.gsg'), { timeout: 5000 });
      assert.deepEqual(await names(a), ['AAA.gsg', 'AAA2.gsg', 'BBB.gsg']);
      assert.deepEqual(await names(b), ['AAA.gsg', 'AAA2.gsg', 'BBB.gsg']);
      await play(a, sc.file(1) + sc.answer('BBB') + sc.move(600, 20));
      assert.ok((await s.snapshot(a, false)).equals(drawnB), 'page A opens the picture page B saved');
      await play(b, sc.file(1) + sc.answer('AAA') + sc.move(600, 20));
      assert.ok((await s.snapshot(b, false)).equals(drawnA), 'page B opens the picture page A saved');
      const bytes = { AAA: await readC(a, 'AAA.gsg'), BBB: await readC(b, 'BBB.gsg') };
      assert.deepEqual(a.errors.concat(b.errors), []);
      await a.page.close();
      await b.page.close();
      // A new page of the origin has all three.
      const c = await s.openPage(env.browser, env.server.url, { context });
      assert.deepEqual(await names(c), ['AAA.gsg', 'AAA2.gsg', 'BBB.gsg']);
      assert.ok((await readC(c, 'AAA.gsg')).equals(bytes.AAA));
      assert.ok((await readC(c, 'BBB.gsg')).equals(bytes.BBB));
    } finally {
      await context.close();
    }
  });

  it('keeps a picture when the page is reloaded at once after the message that it is saved, and asks the browser to keep its storage', { timeout: 120000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
    try {
      // The page's requests that the browser keep its storage, counted.
      await p.page.evaluateOnNewDocument(() => {
        const asked = Number(sessionStorage.getItem('persist') || 0);
        navigator.storage.persist = () => {
          sessionStorage.setItem('persist', String(asked + 1));
          return Promise.resolve(false);
        };
        navigator.storage.persisted = () => Promise.resolve(false);
      });
      await s.reload(p);
      for (const [i, name] of ['NOW1', 'NOW2', 'NOW3'].entries()) {
        // All but the name prompt's Enter; then Enter, and the reload as soon
        // as the program waits in the message that the picture is saved.
        const script = drawAndSave(100 + 60 * i, name);
        await s.playInPage(p, script.slice(0, script.lastIndexOf('key Enter')));
        await p.page.keyboard.press('Enter');
        await p.page.waitForFunction((n) => {
          try {
            FS.stat('/c/' + n);
          } catch (e) {
            return false;
          }
          return Module.quilmaraPage.waker !== null;
        }, { polling: 1, timeout: 10000 }, name + '.gsg');
        const bytes = await readC(p, name + '.gsg');
        await s.reload(p);
        const after = await readC(p, name + '.gsg');
        assert.ok(after && after.equals(bytes), `${name}.gsg after a reload at once`);
      }
      assert.equal(await p.page.evaluate(() => sessionStorage.getItem('persist')), '3', 'asked once each visit that stored a picture');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });

  it('keeps a picture saved while the page takes in what other pages stored', { timeout: 120000 }, async () => {
    // The page is shown again and again while it saves: each time it reads
    // what the storage holds, which may be from before the save.
    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS });
    try {
      await p.page.evaluate(() => {
        window.shown = setInterval(() => document.dispatchEvent(new Event('visibilitychange')), 0);
      });
      for (const name of ['RACE1', 'RACE2', 'RACE3']) await s.playInPage(p, drawAndSave(120, name) + sc.closeMessage());
      await p.page.evaluate(() => clearInterval(window.shown));
      await p.page.waitForFunction(() => Module.quilmaraPage.stored(), { timeout: 10000 });
      assert.deepEqual(await names(p), ['RACE1.gsg', 'RACE2.gsg', 'RACE3.gsg'], 'on drive C:');
      await s.reload(p);
      assert.deepEqual(await names(p), ['RACE1.gsg', 'RACE2.gsg', 'RACE3.gsg'], 'in the storage');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });

  it('fails a save that the storage does not take, as a full disk fails it, and keeps the old picture', { timeout: 120000 }, async () => {
    // The native program may write no file of 100 KB (a picture is 186 KB);
    // the page's storage takes no file (its room is used up).
    const seed = { ...SETTINGS, 'FAIL.GSG': 'QZ' + '\0'.repeat(98) };
    const script = sc.move(600, 20) + sc.shape(3) + sc.drag(100, 120, 300, 250) + sc.file(5) + sc.answer('FAIL') +
      sc.yes() + sc.shot('failed.png') + sc.closeMessage() + sc.move(600, 20) + sc.shot('after.png');
    const [native, p] = await Promise.all([s.playNative(script, seed, { fileLimitKb: 100 }),
      s.openPage(env.browser, env.server.url, { seed })]);
    try {
      await p.page.evaluate(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function () {
          if (this.name === 'files') throw new DOMException('no room left', 'QuotaExceededError');
          return put.apply(this, arguments);
        };
      });
      const snaps = await s.playInPage(p, script);
      for (const name of ['failed.png', 'after.png'])
        assert.ok(snaps[name].equals(native.snaps[name]), `${name} as the native program's`);
      assert.match(await p.page.$eval('#status', (e) => e.textContent), /not kept/);
      assert.ok((await readC(p, 'FAIL.GSG')).equals(native.files['FAIL.GSG']), 'the old picture on drive C:');
      assert.deepEqual((await names(p)).concat().sort(), Object.keys(native.files).filter((n) => /gsg$/i.test(n)).sort(),
        'no file left behind');
      await s.reload(p);
      assert.ok((await readC(p, 'FAIL.GSG')).equals(native.files['FAIL.GSG']), 'and in the storage');
    } finally {
      await p.context.close();
    }
  });

  it('takes over the pictures of the drive of the page\'s earlier builds, once', { timeout: 120000 }, async () => {
    // The earlier builds kept drive C: whole in a database of their own
    // (emscripten's IDBFS, named after the folder): OLD.GSG there, and the
    // run-time files, which the page has of its own.
    const context = await env.browser.createBrowserContext();
    try {
      const setup = await context.newPage();
      await setup.goto(env.server.url + 'manifest.json');
      await setup.evaluate(() => new Promise((resolve, reject) => {
        const r = indexedDB.open('/c', 21);
        r.onupgradeneeded = () => {
          const store = r.result.createObjectStore('FILE_DATA');
          store.createIndex('timestamp', 'timestamp', { unique: false });
        };
        r.onsuccess = () => {
          const tx = r.result.transaction('FILE_DATA', 'readwrite');
          const files = tx.objectStore('FILE_DATA');
          files.put({ timestamp: new Date(), mode: 16877 }, '/c');
          files.put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array([81, 90, 0, 1, 0, 1, 0, 7]) }, '/c/OLD.GSG');
          files.put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array([1, 2, 3]) }, '/c/hzk16');
          tx.oncomplete = () => {
            r.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
        r.onerror = () => reject(r.error);
      }));
      await setup.close();
      const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS, context });
      assert.deepEqual(Array.from(await readC(p, 'OLD.GSG')), [81, 90, 0, 1, 0, 1, 0, 7], 'OLD.GSG on drive C:');
      assert.ok((await readC(p, 'hzk16')).length > 1000, 'the page\'s own font file');
      await p.page.waitForFunction(async () => !(await indexedDB.databases()).some((d) => d.name === '/c'),
        { timeout: 5000 });
      await s.reload(p);
      assert.deepEqual(Array.from(await readC(p, 'OLD.GSG')), [81, 90, 0, 1, 0, 1, 0, 7], 'OLD.GSG in the storage now');
      assert.deepEqual(p.errors, []);
    } finally {
      await context.close();
    }
  });

  it('opens the last picture again at the next visit without File, Exit, and shows the welcome box at the first visit only', { timeout: 120000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url);
    try {
      const [welcome] = await Promise.all([s.playNative('wait 20\n' + sc.shot('welcome.png')),
        s.playInPage(p, 'wait 20\n')]);
      assert.ok((await s.snapshot(p, false)).equals(welcome.snaps['welcome.png']), 'the welcome box at the first visit');
      await s.playInPage(p, sc.onlyButton() + drawAndSave(200, 'LAST') + sc.closeMessage() + sc.move(600, 20));
      const drawn = await s.snapshot(p, false);
      await s.reload(p);
      await s.playInPage(p, sc.move(600, 20));
      assert.ok((await s.snapshot(p, false)).equals(drawn), 'the next visit opens LAST.GSG, without the welcome box');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });

  it('offers a picture left unsaved in a closed page back at the next visit, and asks before leaving only while there are unsaved changes', { timeout: 120000 }, async () => {
    const context = await env.browser.createBrowserContext();
    try {
      // Saved and unchanged: no question, nothing kept.
      const a = await s.openPage(env.browser, env.server.url, { seed: SETTINGS, context });
      await s.playInPage(a, drawAndSave(100, 'SAFE') + sc.closeMessage() + sc.move(600, 20));
      assert.equal(await a.page.evaluate(() => Module.quilmaraPage.call('_PageUnsaved')), 0, 'saved: no changes');
      const questions = [];
      a.page.on('dialog', (d) => {
        questions.push(d.type());
        d.accept();
      });
      // Changed: the question before the page goes (and the page stays when it is answered so).
      await s.playInPage(a, sc.shape(4) + sc.drag(300, 300, 500, 380) + sc.move(600, 20));
      assert.equal(await a.page.evaluate(() => Module.quilmaraPage.call('_PageUnsaved')), 1, 'changed');
      const changed = await s.snapshot(a, false);
      // A page that is open still keeps its picture to itself.
      const b = await s.openPage(env.browser, env.server.url, { context });
      await s.sleep(500);
      assert.equal(await offered(b), '', 'nothing offered while its page is open');
      await b.page.close();
      await a.page.close({ runBeforeUnload: true });
      for (let i = 0; i < 100 && !a.page.isClosed(); ++i) await s.sleep(20);
      assert.deepEqual(questions, ['beforeunload'], 'asked once, for the unsaved changes');

      // The next visit offers it; restored, it is on drive C: and opens as it was.
      const c = await s.openPage(env.browser, env.server.url, { context });
      await c.page.waitForFunction(() => !document.getElementById('offer').hidden, { timeout: 5000 });
      assert.match(await offered(c), /SAFE\.GSG/i);
      await c.page.click('#restore');
      assert.equal(await offered(c), '', 'offered once');
      await c.page.waitForFunction(() => FS.readdir('/c').includes('SAFE~1.GSG'), { timeout: 5000 });
      // The program opens it as a dropped file; File, Open opens it as well.
      await s.playInPage(c, sc.move(600, 20));
      assert.ok(canvasOf(await s.snapshot(c, false)).equals(canvasOf(changed)), 'the restored picture, opened');
      await s.playInPage(c, sc.file(2) + sc.file(1) + sc.answer('SAFE~1') + sc.move(600, 20));
      assert.ok(canvasOf(await s.snapshot(c, false)).equals(canvasOf(changed)), 'the restored picture as it was left');
      assert.deepEqual(c.errors, []);
      await c.page.close();

      // Restored, it is not offered again; one discarded neither. (The next
      // visit opens SAFE~1.GSG, the last picture, and changes it.)
      const d = await s.openPage(env.browser, env.server.url, { context });
      await s.playInPage(d, sc.shape(4) + sc.drag(100, 300, 200, 380));
      await d.page.close();
      const e = await s.openPage(env.browser, env.server.url, { context });
      await e.page.waitForFunction(() => !document.getElementById('offer').hidden, { timeout: 5000 });
      assert.match(await offered(e), /SAFE~1\.GSG/i);
      assert.doesNotMatch(await offered(e), /more/, 'the restored one is not offered again');
      await e.page.click('#discard');
      await e.page.close();
      const f = await s.openPage(env.browser, env.server.url, { context });
      await s.sleep(600);
      assert.equal(await offered(f), '', 'nothing after a discard');
    } finally {
      await context.close();
    }
  });
});
