// The manual on the page: the bar's Help link opens it, and after one visit
// the service worker keeps its pages and every picture they show, so that
// it reads without the network. In Chromium and in Firefox.
'use strict';
const { it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

let tmp;
before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'quilmara-manual-'));
});
after(() => {
  fs.rmSync(tmp, { recursive: true, force: true });
});

// The pictures a manual of docs/ shows, in their order.
const picturesOf = (file) => [...fs.readFileSync(path.join(s.ROOT, 'docs', file), 'utf8')
  .matchAll(/\]\((manual\/[a-z]+\/[^)]+\.png)\)/g)].map((m) => m[1]);

// Waits until the page's worker controls it and keeps the manual's files.
async function keptWithManual(p, files) {
  await p.page.waitForFunction(async (wanted) => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const cache = await caches.open('quilmara-' + window.QuilmaraBuild);
    const urls = (await cache.keys()).map((k) => new URL(k.url).pathname.slice(1));
    return wanted.every((f) => urls.includes(f));
  }, { timeout: 20000, polling: 100 }, files);
}

s.inEachEngine('the manual', (engine) => {
  const env = s.sharedBrowser(engine);

  it('opens from the bar\'s Help link and reads without the network after one visit, with its pictures', { timeout: 120000 }, async () => {
    const dir = fs.mkdtempSync(path.join(tmp, 'page-'));
    fs.cpSync(s.PAGE_DIR, dir, { recursive: true });
    const server = await s.serve(dir);
    const manuals = [
      { page: 'manual.html', from: 'manual.md', heading: 'Quilmara: the manual' },
      { page: 'manual.zh.html', from: 'manual.zh.md', heading: 'Quilmara 画板使用手册' },
    ];
    const p = await s.openPage(env.browser, server.url, { seed: { 'quilmara.dat': s.SETTINGS_FILE } });
    try {
      const link = await p.page.evaluate(() => {
        const a = document.querySelector('#bar a#help');
        return a && { href: a.getAttribute('href'), text: a.textContent, target: a.target };
      });
      assert.deepEqual(link, { href: 'manual.html', text: 'Help', target: '_blank' });
      const files = manuals.flatMap((m) => [m.page, ...picturesOf(m.from)]);
      await keptWithManual(p, files);
      await server.close();
      const reader = await p.context.newPage();
      try {
        for (const m of manuals) {
          await reader.goto(server.url + m.page);
          await reader.waitForFunction(() => [...document.images].every((i) => i.complete), { timeout: 20000 });
          const got = await reader.evaluate(() => ({
            heading: document.querySelector('h1') && document.querySelector('h1').textContent,
            pictures: [...document.images].map((i) => i.getAttribute('src')),
            drawn: [...document.images].every((i) => i.naturalWidth > 0),
            anchors: [...document.querySelectorAll('a[href^="#"]')].every((a) =>
              document.getElementById(decodeURIComponent(a.getAttribute('href').slice(1)))),
          }));
          assert.equal(got.heading, m.heading, `${m.page} without the network`);
          assert.deepEqual(got.pictures, picturesOf(m.from), `${m.page} shows the pictures of docs/${m.from}`);
          assert.ok(got.drawn, `every picture of ${m.page} comes without the network`);
          assert.ok(got.anchors, `every link of ${m.page}'s contents finds its heading`);
        }
      } finally {
        await reader.close();
      }
      // The page itself still starts without the network: the worker kept it apart from the manual's pages.
      await s.reload(p);
      assert.ok(await p.page.evaluate(() => document.getElementById('screen') !== null && !document.querySelector('h1')));
    } finally {
      await p.context.close();
      await server.close();
    }
  });
});
