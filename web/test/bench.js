// The page's figures (make bench): the module's size, the time from loading
// the page to its first frame, the whole browser's CPU while the program
// waits against a blank page's, and the time from a click to the frame
// that shows it. Medians of BENCH_ROUNDS rounds (5 when not given).
//   node web/test/bench.js [PAGE_FOLDER]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('./support');

const dir = path.resolve(process.argv[2] || s.PAGE_DIR);
const rounds = Number(process.env.BENCH_ROUNDS || 5);
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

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

(async () => {
  const server = await s.serve(dir);
  const browser = await s.launch();
  try {
    for (const name of ['quilmara.wasm', 'quilmara.js', 'quilmara.data']) {
      const bytes = fs.readFileSync(path.join(dir, name));
      console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
    }
    const load = [], click = [], idle = [], blank = [];
    for (let r = 0; r < rounds; ++r) {
      const p = await s.openPage(browser, server.url, { seed: { 'quilmara.dat': s.SETTINGS_FILE } });
      load.push(await p.page.evaluate(() => Module.quilmaraPage.firstFrameMs));
      // A click on a colour of the palette changes the swatch: from the
      // press to the frame that shows it (put into
      // the canvas; the browser paints it at its next frame).
      for (let i = 0; i < 5; ++i) {
        await s.playInPage(p, `move ${i % 2 ? 370 : 420} 449\nwait 100\n`);
        await p.page.evaluate(() => {
          window.benchClick = null;
          window.addEventListener('mousedown', () => {
            const t0 = performance.now(), was = Module.quilmaraPage.presentedMs || 0;
            const check = () => {
              const q = Module.quilmaraPage.presentedMs;
              if (q > Math.max(was, t0)) window.benchClick = q - t0;
              else setTimeout(check, 0);
            };
            check();
          }, { once: true, capture: true });
        });
        await s.playInPage(p, 'press left\n');
        await p.page.waitForFunction(() => window.benchClick !== null);
        click.push(await p.page.evaluate(() => window.benchClick));
        await s.playInPage(p, 'wait 100\nrelease\nwait 50\n');
      }
      await p.context.close();
      idle.push(await idleCpu(browser, server.url, 10));
      blank.push(await idleCpu(browser, 'about:blank', 10));
    }
    console.log(`load to the first frame: ${median(load).toFixed(0)} ms (median of ${rounds})`);
    console.log(`click to the frame that shows it: ${median(click.filter((v) => v >= 0)).toFixed(2)} ms`);
    console.log(`CPU of the whole browser, the program waiting: ${median(idle).toFixed(2)} %; a blank page: ${median(blank).toFixed(2)} %`);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
