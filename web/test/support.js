// What the page's tests share: the page served from a folder, headless
// Chromium through puppeteer-core, input scripts played in the page as a
// hand would, and the same scripts played by the native headless program.
'use strict';
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { before, after, describe } = require('node:test');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
// The checked page (web/web.mk checked) and the native build beside it.
const PAGE_DIR = path.resolve(ROOT, process.env.QUILMARA_PAGE || 'build-web-obj/checked');
const NATIVE_DIR = path.resolve(ROOT, process.env.QUILMARA_NATIVE || 'build');
const RUNTIME_FILES = ['hzk16', 'egavga.bgi'];

// A settings file that names a picture that is not there: no welcome box.
const SETTINGS_FILE = 'larkspen\r\nNOFILE.GSG\r\n';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png' };

// Serves a folder on 127.0.0.1 at a free port; closed, it answers no more.
async function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((r) => {
      server.close(r);
      server.closeAllConnections();
    }),
  };
}

// The browsers the page's tests run in: headless Chromium and Firefox ESR
// (QUILMARA_ENGINES=chromium or =firefox takes one).
const ENGINES = (process.env.QUILMARA_ENGINES || 'chromium,firefox').split(',').filter(Boolean);
const VIEWPORT = { width: 1400, height: 1100 };

// A browser of Engine with a fresh profile in a home of its own (Firefox
// keeps state under HOME), and a folder that takes its downloads.
async function launch(engine = 'chromium') {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `quilmara-${engine}-`));
  const profile = path.join(home, 'profile');
  const downloads = path.join(home, 'downloads');
  fs.mkdirSync(profile);
  fs.mkdirSync(downloads);
  let browser;
  if (engine === 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      env: { ...process.env, HOME: home },
      defaultViewport: VIEWPORT,
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream',
        // A page's touch events, as on a touch screen.
        'dom.w3c_touch_events.enabled': 1,
      },
    });
  } else {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--window-size=1400,1100'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args,
      defaultViewport: VIEWPORT,
    });
  }
  browser.engine = engine;
  browser.downloads = downloads;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    fs.rmSync(home, { recursive: true, force: true });
  };
  return browser;
}

// The tests of a suite share one server of the page and one browser of
// Engine: Env.server and Env.browser, from before the first test to after
// the last.
function sharedBrowser(engine = 'chromium') {
  const env = { engine };
  before(async () => {
    env.server = await serve(PAGE_DIR);
    env.browser = await launch(engine);
  });
  after(async () => {
    if (env.browser) await env.browser.close();
    if (env.server) await env.server.close();
  });
  return env;
}

// The suites of Body, one for each engine, side by side: Body(engine)
// declares the tests of an engine's suite.
function inEachEngine(title, body) {
  describe(title, { concurrency: true }, () => {
    for (const engine of ENGINES) describe(engine, () => body(engine));
  });
}

// Waits until the page's program runs (its canvas is open).
async function started(page) {
  await page.waitForFunction(() => window.Module && Module.quilmaraPage && Module.quilmaraPage.context, {
    timeout: 30000,
  });
}

// Opens the page in a tab of its own (with its own storage unless Context is
// given) with Seed's files on drive C: before the start; resolves when the
// program has shown its first screen and waits for input. Query is added
// to the page's address.
async function openPage(browser, url, { seed = {}, context = null, query = '' } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  const seedArrays = {};
  for (const name of Object.keys(seed)) seedArrays[name] = Array.from(Buffer.from(seed[name], 'binary'));
  await page.evaluateOnNewDocument((s) => {
    window.QuilmaraSeed = s;
  }, seedArrays);
  await page.goto(url + query);
  await started(page);
  const p = { page, errors, context: ctx, engine: browser.engine, browser, buttons: 0, x: 320, y: 240 };
  p.cdp = browser.engine === 'chromium' ? await page.createCDPSession() : null;
  await settle(p);
  return p;
}

// Reloads the page (leaving it, should it ask, as there are unsaved
// changes) and waits until its program waits for input again.
async function reload(p) {
  const leave = (d) => {
    if (d.type() === 'beforeunload') d.accept();
  };
  p.page.on('dialog', leave);
  await p.page.reload();
  p.page.off('dialog', leave);
  await started(p.page);
  if (p.engine === 'chromium') p.cdp = await p.page.createCDPSession();
  p.buttons = 0;
  await settle(p);
}

// The page's figures (page.cpp's PageFigures).
async function figures(p) {
  return p.page.evaluate(() => {
    if (Module.quilmaraPage.hasEnded) return { ended: true, pending: 0, quietUs: 1e9, polls: 0 };
    const at = Module._malloc(5 * 8);
    Module._PageFigures(at);
    const f = Array.from(new Float64Array(Module.HEAPF64.buffer, at, 5));
    Module._free(at);
    return { pending: f[0] + Module.quilmaraPage.events.length, quietUs: f[1], polls: f[2], frames: f[3], waits: f[4],
      waiting: Module.quilmaraPage.waker !== null };
  });
}

// Waits until the program has taken every input and has shown nothing new
// for QuietMs while it polls, or waits for input.
async function settle(p, quietMs = 150) {
  const until = Date.now() + 20000;
  for (;;) {
    const f = await figures(p);
    if (f.ended) return;
    if (f.pending === 0 && f.quietUs >= quietMs * 1000) {
      const g = await figures(p);
      if (g.ended || g.waiting || g.polls > f.polls) return;
    }
    if (Date.now() > until) throw new Error('the page did not settle: ' + JSON.stringify(f));
    await sleep(10);
  }
}

// Waits until every input event has been taken by the program.
async function taken(p) {
  const until = Date.now() + 20000;
  while ((await figures(p)).pending > 0) {
    if (Date.now() > until) throw new Error('the page did not take its input');
    await sleep(2);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where the centre of screen pixel (X, Y) is on the page.
async function pagePoint(p, x, y) {
  return p.page.evaluate((sx, sy) => {
    const c = Module.quilmaraPage.canvas, r = c.getBoundingClientRect();
    return { x: r.left + ((sx + 0.5) * r.width) / c.width, y: r.top + ((sy + 0.5) * r.height) / c.height };
  }, x, y);
}

const BUTTONS = { left: 1, right: 2, both: 3 };

// Waits until the program has taken every input and waits for more, as a
// headless script's program always has between two of its lines: an input
// never overtakes what the one before it caused (a dialog that is still to
// open, a box still to close), however slow the machine. A program that
// keeps busy gets its input after 5 s all the same.
async function ready(p) {
  const until = Date.now() + 5000;
  for (;;) {
    const f = await figures(p);
    if (f.ended || (f.pending === 0 && f.waiting) || Date.now() > until) return;
    await sleep(1);
  }
}

// A mouse event at the pointer's place, with the buttons P.buttons: in
// Chromium through the DevTools protocol, all buttons in one event; in
// Firefox through WebDriver BiDi, where the middle button stands for both
// (as the page takes it).
async function mouse(p, type, button) {
  await ready(p);
  const at = await pagePoint(p, p.x, p.y);
  if (p.cdp) {
    await p.cdp.send('Input.dispatchMouseEvent', {
      type, x: at.x, y: at.y, button: button || (p.buttons & 1 ? 'left' : p.buttons & 2 ? 'right' : 'none'),
      buttons: p.buttons, clickCount: type === 'mouseMoved' ? 0 : 1,
    });
  } else {
    const m = p.page.mouse, which = { 1: 'left', 2: 'right', 3: 'middle' };
    if (type === 'mouseMoved') await m.move(Math.floor(at.x), Math.floor(at.y));
    else if (type === 'mousePressed') await m.down({ button: which[p.buttons] });
    else await m.up({ button: which[p.pressed] });
  }
  await taken(p);
}

async function move(p, x, y) {
  p.x = x;
  p.y = y;
  await mouse(p, 'mouseMoved');
}

async function press(p, name) {
  const mask = BUTTONS[name || 'left'];
  if (mask === undefined) throw new Error('no button ' + name);
  p.buttons = p.pressed = mask;
  await mouse(p, 'mousePressed', mask & 1 ? 'left' : 'right');
}

async function release(p) {
  const was = p.buttons;
  p.buttons = 0;
  await mouse(p, 'mouseReleased', was & 1 ? 'left' : 'right');
}

// Fingers on the screen, at screen pixels: in Chromium through the DevTools
// protocol's touch events (each event lists every finger that is down), in
// Firefox through WebDriver BiDi's touch pointers.
async function fingerDown(p, x, y) {
  await ready(p);
  const at = await pagePoint(p, x, y);
  p.fingers = p.fingers || [];
  const f = { id: (p.nextFinger = (p.nextFinger || 0) + 1), x: at.x, y: at.y };
  if (p.cdp) {
    p.fingers.push(f);
    await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p.fingers.map(point) });
  } else {
    f.handle = await p.page.touchscreen.touchStart(Math.floor(at.x), Math.floor(at.y));
    p.fingers.push(f);
  }
  return f;
}
async function fingerMove(p, f, x, y) {
  const at = await pagePoint(p, x, y);
  f.x = at.x;
  f.y = at.y;
  if (p.cdp) await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: p.fingers.map(point) });
  else await f.handle.move(Math.floor(at.x), Math.floor(at.y));
}
async function fingerUp(p, f) {
  p.fingers = p.fingers.filter((g) => g !== f);
  if (p.cdp) await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: p.fingers.map(point) });
  else await f.handle.end();
}
const point = (f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 1, radiusY: 1, force: 0.5 });

// A pen over the screen (Chromium only: Firefox's WebDriver has no pen):
// Buttons 0 hovers, 1 the tip on the screen, 2 the barrel button.
async function pen(p, type, x, y, buttons) {
  await ready(p);
  const at = await pagePoint(p, x, y);
  await p.cdp.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, pointerType: 'pen', buttons,
    button: type === 'mouseMoved' ? 'none' : buttons & 2 || p.penButton === 2 ? 'right' : 'left', clickCount: 1 });
  if (type === 'mousePressed') p.penButton = buttons;
  await taken(p);
}

// Script key names to the keyboard's.
const KEYS = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Space: ' ', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', PgUp: 'PageUp',
  PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete' };

async function key(p, name) {
  await ready(p);
  const kb = p.page.keyboard;
  const mod = /^(Ctrl|Alt)[+-]([A-Za-z])$/.exec(name);
  if (mod) {
    const m = mod[1] === 'Ctrl' ? 'Control' : 'Alt';
    await kb.down(m);
    await kb.press('Key' + mod[2].toUpperCase());
    await kb.up(m);
  } else if (name === 'Shift+Tab') {
    await kb.down('Shift');
    await kb.press('Tab');
    await kb.up('Shift');
  } else if (KEYS[name] || /^F([1-9]|10)$/.test(name)) {
    await kb.press(KEYS[name] || name);
  } else if (name.length === 1) {
    await kb.press(name);
  } else {
    throw new Error('no key ' + name);
  }
  await taken(p);
}

// Step I of Steps from From to To, as the native script player counts it
// (a whole-number division, cut toward zero).
const along = (from, to, i, steps) => from + Math.trunc(((to - from) * i) / steps);

// Plays an input script in the page; a snap or snapcursor gives the
// snapshot's bytes under its file name.
async function playInPage(p, script) {
  const snaps = {};
  for (const raw of script.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const w = line.split(/\s+/);
    const n = (i) => Number(w[i]);
    switch (w[0]) {
      case 'wait': await sleep(n(1)); break;
      case 'move': await move(p, n(1), n(2)); break;
      case 'press': await press(p, w[1]); break;
      case 'release': await release(p); break;
      case 'click':
        await move(p, n(1), n(2));
        await sleep(20);
        await press(p, w[3]);
        await sleep(20);
        await release(p);
        await sleep(20);
        break;
      case 'drag': {
        const steps = w[6] ? n(6) : 10;
        await move(p, n(1), n(2));
        await sleep(20);
        await press(p, w[5]);
        await sleep(20);
        for (let i = 1; i <= steps; ++i) {
          await move(p, along(n(1), n(3), i, steps), along(n(2), n(4), i, steps));
          await sleep(20);
        }
        await release(p);
        await sleep(20);
        break;
      }
      case 'key': await key(p, line.slice(4)); await sleep(20); break;
      case 'undo':
      case 'redo': {
        // The keys of the page: Ctrl+Z, and for redo Ctrl+Y or Ctrl+Shift+Z in turn.
        await ready(p);
        const kb = p.page.keyboard;
        const shifted = w[0] === 'redo' && (p.redos = (p.redos || 0) + 1) % 2 === 0;
        await kb.down('Control');
        if (shifted) await kb.down('Shift');
        await kb.press(w[0] === 'undo' || shifted ? 'KeyZ' : 'KeyY');
        if (shifted) await kb.up('Shift');
        await kb.up('Control');
        await sleep(20);
        break;
      }
      case 'type':
        for (const ch of line.slice(5)) {
          await key(p, ch === ' ' ? 'Space' : ch);
          await sleep(20);
        }
        break;
      case 'snap':
      case 'snapcursor':
        await settle(p);
        snaps[w[1]] = await snapshot(p, w[0] === 'snapcursor');
        break;
      case 'end': return snaps;
      default: throw new Error('the page tests do not play: ' + line);
    }
  }
  await settle(p);
  return snaps;
}

// The screen as the page's module writes a snapshot.
async function snapshot(p, withPointer) {
  const bytes = await p.page.evaluate((cursor) => {
    Module.quilmaraPage.call('_PageSnapshot', '/tmp/test-snap.png', cursor ? 1 : 0);
    const b = Array.from(FS.readFile('/tmp/test-snap.png'));
    FS.unlink('/tmp/test-snap.png');
    return b;
  }, withPointer);
  return Buffer.from(bytes);
}

// The files of the page's drive C: (without the run-time files).
async function pageFiles(p) {
  const files = await p.page.evaluate(() => {
    const out = {};
    for (const n of FS.readdir('/c')) {
      if (n === '.' || n === '..' || !FS.isFile(FS.stat('/c/' + n).mode)) continue;
      out[n] = Array.from(FS.readFile('/c/' + n));
    }
    return out;
  });
  const result = {};
  for (const n of Object.keys(files)) if (!RUNTIME_FILES.includes(n)) result[n] = Buffer.from(files[n]);
  return result;
}

// The same script played by the native program, headless, in a fresh folder
// with the run-time files and Seed's: its snapshots and the files it left.
// With FileLimitKb the program may write no file larger than that (ulimit -f);
// Env's settings are added to the program's (QUILMARA_CLIPBOARD: a file of
// the folder).
async function playNative(script, seed = {}, { fileLimitKb = 0, env = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-native-'));
  try {
    for (const f of RUNTIME_FILES) fs.copyFileSync(path.join(NATIVE_DIR, f), path.join(dir, f));
    for (const n of Object.keys(seed)) {
      fs.mkdirSync(path.dirname(path.join(dir, n)), { recursive: true });
      fs.writeFileSync(path.join(dir, n), Buffer.from(seed[n], 'binary'));
    }
    const snapDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-snaps-'));
    const names = [];
    const text = script.replace(/^(\s*snap(?:cursor)?\s+)(\S+)/gm, (all, cmd, name) => {
      names.push(name);
      return cmd + path.join(snapDir, name);
    });
    fs.writeFileSync(path.join(dir, 'script.txt'), text);
    await new Promise((resolve) => {
      const program = path.join(NATIVE_DIR, 'quilmara');
      const [file, args] = fileLimitKb ? ['sh', ['-c', `ulimit -f ${2 * fileLimitKb} && exec "$0"`, program]] : [program, []];
      execFile(file, args, {
        cwd: dir,
        env: { ...process.env, ...env, QUILMARA_DISPLAY: 'headless', QUILMARA_SCRIPT: path.join(dir, 'script.txt') },
      }, () => resolve());
    });
    const snaps = {};
    for (const n of names) snaps[n] = fs.readFileSync(path.join(snapDir, n));
    fs.rmSync(snapDir, { recursive: true, force: true });
    const files = {};
    for (const n of fs.readdirSync(dir)) {
      if (!RUNTIME_FILES.includes(n) && n !== 'script.txt' && fs.statSync(path.join(dir, n)).isFile())
        files[n] = fs.readFileSync(path.join(dir, n));
    }
    return { snaps, files };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Play (a function of a fresh page of Env's browser that gives its
// snapshots) against the native program playing the script Native, with
// the same files Seed on drive C:: their snapshots and the files they
// leave are the same, byte for byte. A snapshot that differs is kept with
// its native one for a look.
async function sameAsNative(env, play, native, seed) {
  const [want, got] = await Promise.all([
    playNative(native, seed),
    (async () => {
      const p = await openPage(env.browser, env.server.url, { seed });
      try {
        const snaps = await play(p);
        const files = await pageFiles(p);
        assert.deepEqual(p.errors, [], 'the page reported errors');
        return { snaps, files };
      } finally {
        await p.context.close();
      }
    })(),
  ]);
  assert.deepEqual(Object.keys(got.snaps).sort(), Object.keys(want.snaps).sort());
  for (const name of Object.keys(want.snaps)) {
    if (got.snaps[name].equals(want.snaps[name])) continue;
    const kept = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-page-differs-'));
    fs.writeFileSync(path.join(kept, 'page-' + name), got.snaps[name]);
    fs.writeFileSync(path.join(kept, 'native-' + name), want.snaps[name]);
    assert.fail(`the snapshot ${name} differs from the native one (both kept in ${kept})`);
  }
  assert.deepEqual(Object.keys(got.files).sort(), Object.keys(want.files).sort(), 'the files of drive C:');
  for (const name of Object.keys(want.files))
    assert.ok(got.files[name].equals(want.files[name]), `the file ${name} differs from the native one`);
}

module.exports = { ROOT, PAGE_DIR, NATIVE_DIR, SETTINGS_FILE, ENGINES, serve, launch, sharedBrowser, inEachEngine, started, openPage, reload,
  figures, settle, ready, taken, pagePoint, fingerDown, fingerMove, fingerUp, pen, playInPage, snapshot, pageFiles,
  playNative, sameAsNative, sleep };
