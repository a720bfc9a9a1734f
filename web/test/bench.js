// The page's figures (make bench), in Chromium and in Firefox side by
// side: the module's size; the time from loading the page to its first
// frame, at a first visit and from the service worker's cache; the time
// from a click to the frame the browser paints with it (its next animation
// frame after the screen was put into the canvas); the whole browser's CPU
// while the program waits, against a blank page's. Medians of BENCH_ROUNDS
// rounds (5 when not given), the browsers in turn.
//   node web/test/bench.js [PAGE_FOLDER]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('./support');

const dir = path.resolve(process.argv[2] || s.PAGE_DIR);
const rounds = Number(process.env.BENCH_ROUNDS || 5);
const median = (v) => (v.length ? v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)] : NaN);
const SEED = { 'quilmara.dat': s.SETTINGS_FILE };

// The CPU seconds of a process and all its descendants.
function treeCpu(root) {
  const hz = 100;
  const stats = {};
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats[pid] = { ppid: f[1], cpu: (Number(f[11]) + Number(f[12])) / hz };
    } catch (e) {}
  }
  let total = 0;
  const inTree = (pid) => {
    for (let p = pid, i = 0; p && i < 50; p = stats[p] && stats[p].ppid, ++i) if (String(p) === String(root)) return true;
    return false;
  };
  for (const pid of Object.keys(stats)) if (inTree(pid)) total += stats[pid].cpu;
  return total;
}

async function idleCpu(browser, url, seconds) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.goto(url);
  if (url !== 'about:blank') await page.waitForFunction(() => window.Module && Module.quilmaraPage.firstFrameMs);
  await s.sleep(2000);
  const pid = browser.process().pid;
  const before = treeCpu(pid);
  await s.sleep(seconds * 1000);
  const used = treeCpu(pid) - before;
  await ctx.close();
  return (100 * used) / seconds;
}

// Clicks on two colours of the palette in turn: from the press to the
// animation frame after the swatch was put into the canvas.
async function clicks(p, out) {
  for (let i = 0; i < 5; ++i) {
    await s.playInPage(p, `move ${i % 2 ? 370 : 420} 449\nwait 100\n`);
    await p.page.evaluate(() => {
      window.benchClick = null;
      window.addEventListener('pointerdown', () => {
        const t0 = performance.now(), was = Module.quilmaraPage.presentedMs || 0;
        const check = () => {
          if ((Module.quilmaraPage.presentedMs || 0) !== was) {
            requestAnimationFrame(() => {
              window.benchClick = performance.now() - t0;
            });
          } else {
            setTimeout(check, 0);
          }
        };
        check();
      }, { once: true, capture: true });
    });
    await s.playInPage(p, 'press left\n');
    await p.page.waitForFunction(() => window.benchClick !== null);
    out.push(await p.page.evaluate(() => window.benchClick));
    await s.playInPage(p, 'wait 100\nrelease\nwait 50\n');
  }
}

// One round in Browser: a first visit in a fresh context, a visit from the
// worker's cache in the same context, the clicks; the idle figures.
async function round(browser, url, f) {
  const first = await s.openPage(browser, url, { seed: SEED });
  f.first.push(await first.page.evaluate(() => Module.quilmaraPage.firstFrameMs));
  await first.page.waitForFunction(async () => navigator.serviceWorker.controller &&
    (await caches.keys()).length === 1, { timeout: 20000 });
  await first.page.close();
  const cached = await s.openPage(browser, url, { context: first.context });
  await cached.page.bringToFront();
  f.cached.push(await cached.page.evaluate(() => Module.quilmaraPage.firstFrameMs));
  await clicks(cached, f.click);
  await first.context.close();
  f.idle.push(await idleCpu(browser, url, 10));
  f.blank.push(await idleCpu(browser, 'about:blank', 10));
}

(async () => {
  const server = await s.serve(dir);
  const browsers = {};
  const figures = {};
  try {
    for (const name of ['quilmara.wasm', 'quilmara.js', 'quilmara.data']) {
      const bytes = fs.readFileSync(path.join(dir, name));
      console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
    }
    for (const e of s.ENGINES) {
      browsers[e] = await s.launch(e);
      figures[e] = { first: [], cached: [], click: [], idle: [], blank: [] };
    }
    for (let r = 0; r < rounds; ++r)
      for (let i = 0; i < s.ENGINES.length; ++i) {
        const e = s.ENGINES[(i + r) % s.ENGINES.length];
        await round(browsers[e], server.url, figures[e]);
      }
    const rows = [
      ['load to the first frame, first visit', 'first', 'ms'],
      ['load to the first frame, from the worker\'s cache', 'cached', 'ms'],
      ['click to the painted frame, median', 'click', 'ms'],
      ['CPU of the browser, the program waiting', 'idle', '%'],
      ['CPU of the browser, a blank page', 'blank', '%'],
    ];
    console.log(`\nthe page in ${dir}, medians of ${rounds} rounds`);
    console.log(''.padEnd(54) + s.ENGINES.map((e) => e.padStart(12)).join(''));
    for (const [label, key, unit] of rows) {
      console.log(`${label} (${unit})`.padEnd(54) + s.ENGINES.map((e) => median(figures[e][key]).toFixed(2).padStart(12)).join(''));
    }
  } finally {
    for (const b of Object.values(browsers)) await b.close();
    await server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
