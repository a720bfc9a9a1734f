// The page as an app: after one visit it starts without the network; a new
// build is taken at the first reload after it is published; its manifest
// and icons make it installable. The screen's scale in the windows of
// laptops and of a phone, with the bar where it costs the screen least.
// In Chromium and in Firefox.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');
const sc = require('./scripts');

const SETTINGS = { 'quilmara.dat': s.SETTINGS_FILE };
let tmp;
before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-install-'));
});
after(() => {
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A copy of the page's folder, served by a server of its own.
async function servedCopy() {
  const dir = fs.mkdtempSync(path.join(tmp, 'page-'));
  fs.cpSync(s.PAGE_DIR, dir, { recursive: true });
  return { dir, server: await s.serve(dir) };
}

// Waits until the page's service worker controls it and keeps every file
// of the page's build.
async function kept(p) {
  await p.page.waitForFunction(async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    const mine = 'quilmara-' + window.QuilmaraBuild;
    if (names.length !== 1 || names[0] !== mine) return false;
    const keys = await (await caches.open(mine)).keys();
    return keys.some((k) => /quilmara\.wasm\?v=/.test(k.url)) && keys.some((k) => /quilmara\.data\?v=/.test(k.url)) &&
      keys.some((k) => /quilmara\.js\?v=/.test(k.url)) && keys.some((k) => /index\.html$/.test(k.url));
  }, { timeout: 20000, polling: 100 });
}
const buildOf = (p) => p.page.evaluate(() => window.QuilmaraBuild);

// The width and height of a PNG file, from its header.
const pngSize = (b) => [b.readUInt32BE(16), b.readUInt32BE(20)];

s.inEachEngine('the page as an app', (engine) => {
  const env = s.sharedBrowser(engine);

  it('starts without the network after one visit, with the pictures of drive C:', { timeout: 120000 }, async () => {
    const { server } = await servedCopy();
    const p = await s.openPage(env.browser, server.url, { seed: SETTINGS });
    try {
      await kept(p);
      await s.playInPage(p, sc.move(600, 20) + sc.shape(3) + sc.drag(100, 120, 300, 250) + sc.file(5) +
        sc.answer('AWAY') + sc.closeMessage() + sc.move(600, 20));
      const drawn = await s.snapshot(p, false);
      await server.close();
      await s.reload(p);
      await s.playInPage(p, sc.move(600, 20));
      assert.ok((await s.snapshot(p, false)).equals(drawn), 'the program starts with AWAY.GSG, without the network');
      assert.deepEqual(p.errors.filter((e) => !/Failed to load resource|NetworkError|net::/.test(e)), []);
    } finally {
      await p.context.close();
      await server.close();
    }
  });

  it('takes a new build at the first reload after it is published, and keeps that one for a start without the network', { timeout: 120000 }, async () => {
    const { dir, server } = await servedCopy();
    const p = await s.openPage(env.browser, server.url, { seed: SETTINGS });
    try {
      await kept(p);
      const first = await buildOf(p);
      // The next build: its module differs by a comment.
      fs.appendFileSync(path.join(dir, 'quilmara.js'), '\n// the next build\n');
      execFileSync(process.execPath, [path.join(s.ROOT, 'web', 'stamp.js'), dir, path.join(s.ROOT, 'packaging', 'icons')]);
      const next = fs.readFileSync(path.join(dir, 'index.html'), 'utf8').match(/QuilmaraBuild = '([0-9a-f]+)'/)[1];
      assert.notEqual(next, first);
      await s.reload(p);
      assert.equal(await buildOf(p), next, 'the reload runs the new build');
      assert.ok(await p.page.evaluate((b) => performance.getEntriesByType('resource').some((r) =>
        r.name.endsWith('quilmara.js?v=' + b)), next), 'with its module');
      await kept(p);
      await server.close();
      await s.reload(p);
      assert.equal(await buildOf(p), next, 'without the network, the new build');
      await s.playInPage(p, sc.move(600, 20));
    } finally {
      await p.context.close();
      await server.close();
    }
  });

  it('has a manifest with the program\'s icons, which makes it installable', { timeout: 60000 }, async () => {
    const manifest = await (await fetch(env.server.url + 'manifest.json')).json();
    assert.equal(manifest.name, 'Quilmara');
    assert.equal(manifest.short_name, 'Quilmara');
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    const purposes = {};
    for (const icon of manifest.icons) {
      const bytes = Buffer.from(await (await fetch(env.server.url + icon.src)).arrayBuffer());
      const [w, h] = pngSize(bytes);
      assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      assert.ok(bytes.equals(fs.readFileSync(path.join(s.ROOT, 'packaging', icon.src))), `${icon.src} is the program's icon`);
      purposes[`${icon.purpose} ${icon.sizes}`] = true;
    }
    assert.deepEqual(Object.keys(purposes).sort(), ['any 192x192', 'any 512x512', 'maskable 192x192', 'maskable 512x512']);
    if (engine === 'chromium') {
      // Not in a private context of its own, where nothing is installed.
      const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS,
        context: env.browser.defaultBrowserContext() });
      try {
        await kept(p);
        const { installabilityErrors } = await p.cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, [], 'Chromium would install it');
      } finally {
        await p.page.close();
      }
    }
  });

  it('takes the screen as large as the window lets it, with the bar where it costs least', { timeout: 60000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url, { seed: SETTINGS, query: '?worker=no' });
    const cases = [
      { width: 1920, height: 970, bar: 'side', screen: [1280, 960] },
      { width: 1366, height: 657, bar: 'side', screen: [876, 657] },
      { width: 1280, height: 1000, bar: 'top', screen: [1280, 960] },
      { width: 390, height: 844, scale: 3, bar: 'line', screen: [390, 877 / 3] },
    ];
    try {
      for (const c of cases) {
        const viewport = { width: c.width, height: c.height, deviceScaleFactor: c.scale || 1 };
        if (engine === 'chromium' && c.scale) Object.assign(viewport, { isMobile: true, hasTouch: true });
        await p.page.setViewport(viewport);
        // Once the page has had the window's new size and laid the screen out for it.
        await p.page.waitForFunction((w, h) => Module.quilmaraPage.laidOutFor === `${w} x ${h}`,
          { timeout: 5000 }, c.width, c.height);
        await s.sleep(100);
        const got = await p.page.evaluate(() => {
          const r = Module.quilmaraPage.canvas.getBoundingClientRect();
          const b = document.getElementById('bar').getBoundingClientRect();
          return { bar: document.getElementById('bar').className, left: r.left, top: r.top, width: r.width,
            height: r.height, barRect: { left: b.left, top: b.top, right: b.right, bottom: b.bottom },
            window: [window.innerWidth, window.innerHeight] };
        });
        const label = `${c.width} x ${c.height}: ${JSON.stringify(got)}`;
        assert.equal(got.bar, c.bar, label);
        assert.ok(Math.abs(got.width - c.screen[0]) < 0.5 && Math.abs(got.height - c.screen[1]) < 0.5, label);
        // Whole in the window, clear of the bar.
        assert.ok(got.left >= 0 && got.top >= 0 && got.left + got.width <= got.window[0] + 0.01 &&
          got.top + got.height <= got.window[1] + 0.01, label);
        const b = got.barRect;
        const clear = got.left >= b.right - 0.01 || got.top >= b.bottom - 0.01;
        assert.ok(clear, label);
      }
      // The full-screen button, and back.
      await p.page.setViewport({ width: 1400, height: 1100 });
      await p.page.click('#fullscreen');
      await p.page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
      await p.page.click('#fullscreen');
      await p.page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });
});
