// The host's views in the page: the magnifier's canvas shows each screen
// pixel as a square of the magnification, over the screen's corner farthest
// from the pointer, and follows the wheel; the keys panel shows over the
// screen and any key closes it without reaching the program; the program's
// screen is never drawn on.
'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');
const sc = require('./scripts');

const env = s.sharedBrowser();

// A view's canvas: whether it is shown, where (page pixels) and the colour
// of its pixel (X, Y).
async function view(p, id, x = 0, y = 0) {
  return p.page.evaluate((name, px, py) => {
    const c = document.getElementById(name);
    const shown = c.style.display !== 'none';
    const r = c.getBoundingClientRect();
    const d = shown ? Array.from(c.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3)) : [];
    return { shown, left: r.left, top: r.top, width: c.width, height: c.height, rgb: d };
  }, id, x, y);
}

async function screenRect(p) {
  return p.page.evaluate(() => {
    const r = Module.quilmaraPage.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
}

describe('the host views in the page', () => {
  it('shows the magnifier and the keys panel beside the screen, never in it', { timeout: 120000 }, async () => {
    const p = await s.openPage(env.browser, env.server.url, { seed: { 'quilmara.dat': s.SETTINGS_FILE } });
    try {
      // A yellow dot at (300, 200); the pointer on (302, 200).
      await s.playInPage(p, sc.colour(270, 449) + sc.click(300, 200) + sc.move(302, 200));
      const before = await s.snapshot(p, false);
      await s.playInPage(p, sc.key('F4'));
      // At 4x the view shows 48 pixels across from (278, 176), inside its frame of one.
      const dot = await view(p, 'magnifier', 1 + (300 - 278) * 4 + 1, 1 + (200 - 176) * 4 + 1);
      assert.ok(dot.shown, 'the magnifier is shown');
      assert.equal(dot.width, 194);
      assert.deepEqual(dot.rgb, [255, 255, 85], 'the dot, 4 pixels wide');
      assert.deepEqual((await view(p, 'magnifier', 1 + (300 - 278) * 4 - 1, 98)).rgb, [0, 0, 0], 'left of it');
      assert.deepEqual((await view(p, 'magnifier', 1 + (300 - 278) * 4 + 4, 98)).rgb, [0, 0, 0], 'right of it');
      // The page has no room beside the screen: the view is over its lower
      // right corner, far from the pointer at the upper left.
      const r = await screenRect(p);
      assert.ok(dot.left > (r.left + r.right) / 2 && dot.top > (r.top + r.bottom) / 2, JSON.stringify([dot, r]));
      assert.ok((await s.snapshot(p, false)).equals(before), 'the screen is as it was');

      // The wheel up: 6x, with the grid.
      const at = await p.page.evaluate(() => {
        const c = Module.quilmaraPage.canvas, b = c.getBoundingClientRect();
        return { x: b.left + (302.5 * b.width) / c.width, y: b.top + (200.5 * b.height) / c.height };
      });
      await p.page.mouse.move(at.x, at.y);
      await p.page.mouse.wheel({ deltaY: -100 });
      await s.settle(p);
      const six = await view(p, 'magnifier', 1 + (300 - 286) * 6 + 2, 1 + (200 - 184) * 6 + 2);
      assert.deepEqual(six.rgb, [255, 255, 85], 'the dot at 6x');

      await s.playInPage(p, sc.key('F4'));
      assert.equal((await view(p, 'magnifier')).shown, false, 'F4 hides the magnifier');
      assert.ok((await s.snapshot(p, false)).equals(before), 'the screen is as it was');

      // The keys panel over the File menu: a key closes it and does not move
      // the menu's highlight; the next one does.
      await s.playInPage(p, sc.bar(1) + sc.move(600, 20) + sc.move(55, 82));
      const menu = await s.snapshot(p, false);
      await s.playInPage(p, sc.key('F1'));
      const panel = await view(p, 'keys', 5, 5);
      assert.ok(panel.shown, 'the keys panel is shown');
      assert.deepEqual(panel.rgb, [170, 170, 170], 'its face');
      await s.playInPage(p, sc.key('Down'));
      assert.equal((await view(p, 'keys')).shown, false, 'a key closed it');
      assert.ok((await s.snapshot(p, false)).equals(menu), 'the key went no further');
      await s.playInPage(p, sc.key('Down'));
      assert.ok(!(await s.snapshot(p, false)).equals(menu), 'the next key reached the menu');
      await s.playInPage(p, sc.key('Esc'));
      assert.deepEqual(p.errors, []);
    } finally {
      await p.context.close();
    }
  });
});
