// The page while the program waits: no wake-up while nothing is due, and
// the file prompt's caret blinking on the BIOS timer.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');
const sc = require('./scripts');

s.inEachEngine('the page while the program waits', (engine) => {
  const env = s.sharedBrowser(engine);
  it('sleeps until input and wakes for the ticks of the timer the caret reads', { timeout: 120000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url, { seed: { 'quilmara.dat': s.SETTINGS_FILE } });
    try {
      await s.playInPage(p, sc.move(600, 20));
      const a = await s.figures(p);
      await s.sleep(1000);
      const b = await s.figures(p);
      assert.ok(b.waiting, 'the program waits for input');
      assert.ok(b.polls - a.polls < 50 && b.waits - a.waits <= 1, `no wake-up in the main window: ${JSON.stringify([a, b])}`);

      // The file-name prompt: its caret shows and goes every 9 ticks (about
      // half a second), the page waking for the timer.
      await s.playInPage(p, sc.file(5));
      const shots = [];
      for (let i = 0; i < 6; ++i) {
        shots.push(await s.snapshot(p, false));
        await s.sleep(250);
      }
      const c = await s.figures(p);
      assert.ok(shots.some((x) => !x.equals(shots[0])), 'the caret blinks');
      assert.ok(c.waits - b.waits >= 10, 'the page woke for the ticks of the timer');
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });
});
