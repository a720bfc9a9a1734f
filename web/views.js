// The host's views, each a canvas of its own that the page backend fills
// (page_view) at the screen's scale: the magnifier right of the screen
// where the page has room, else over the screen's corner farthest from the
// pointer, which it leaves when the pointer comes near it; the keys panel
// over the middle of the screen. The wheel over the screen changes the
// magnification while the magnifier is shown.
(function () {
  var page = Module.quilmaraPage;
  var views = ['magnifier', 'keys'].map(function (id) {
    var c = document.createElement('canvas');
    c.id = id;
    c.style.cssText = 'position: absolute; display: none; image-rendering: pixelated; z-index: 1';
    document.body.appendChild(c);
    return { canvas: c, shown: false, x: 0, y: 0 };
  });
  var pointer = { x: -1e6, y: -1e6 };
  page.view = function (which, pixels, w, h) {
    var v = views[which];
    if (v.shown !== w > 0) v.placed = false;
    v.shown = w > 0;
    page.magnifierShown = views[0].shown;
    if (v.shown) {
      if (v.canvas.width !== w || v.canvas.height !== h) {
        v.canvas.width = w;
        v.canvas.height = h;
      }
      var context = v.canvas.getContext('2d', { alpha: false }), image = context.createImageData(w, h);
      var out = new Uint32Array(image.data.buffer);
      for (var i = 0; i < w * h; ++i) {
        var c = pixels[i];
        out[i] = 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >>> 16) & 0xFF);
      }
      context.putImageData(image, 0, 0);
    }
    v.canvas.style.display = v.shown ? 'block' : 'none';
    page.placeViews();
  };
  page.placeViews = function () {
    var r = page.canvas.getBoundingClientRect(), k = r.width / page.width, gap = 8 * k;
    var sx = window.scrollX, sy = window.scrollY;
    var m = views[0], mw = m.canvas.width * k, mh = m.canvas.height * k;
    if (m.shown) {
      if (window.innerWidth - r.right >= mw + 2 * gap) {
        m.x = r.right + gap;
        m.y = r.top;
      } else {
        var near = pointer.x >= m.x - gap && pointer.x < m.x + mw + gap && pointer.y >= m.y - gap &&
          pointer.y < m.y + mh + gap;
        var left = r.left + gap, right = r.right - gap - mw, top = r.top + gap, bottom = r.bottom - gap - mh;
        var inside = m.placed && m.x >= r.left && m.x + mw <= r.right && m.y >= r.top && m.y + mh <= r.bottom;
        if (!inside || near) {
          m.x = Math.abs(pointer.x - left) > Math.abs(pointer.x - (right + mw)) ? left : right;
          m.y = Math.abs(pointer.y - top) > Math.abs(pointer.y - (bottom + mh)) ? top : bottom;
        }
      }
      m.placed = true;
    }
    var p = views[1], pw = p.canvas.width * k, ph = p.canvas.height * k;
    p.x = r.left + (r.width - pw) / 2;
    p.y = r.top + (r.height - ph) / 2;
    views.forEach(function (v) {
      v.canvas.style.left = v.x + sx + 'px';
      v.canvas.style.top = v.y + sy + 'px';
      v.canvas.style.width = v.canvas.width * k + 'px';
      v.canvas.style.height = v.canvas.height * k + 'px';
    });
  };
  window.addEventListener('resize', page.placeViews);
  window.addEventListener('mousemove', function (e) {
    pointer.x = e.clientX;
    pointer.y = e.clientY;
    if (views[0].shown) page.placeViews();
  });
  page.canvas.addEventListener('wheel', function (e) {
    if (!page.magnifierShown || !e.deltaY) return;
    e.preventDefault();
    page.post({ kind: 4, x: 0, y: 0, buttons: e.deltaY < 0 ? 1 : -1, name: '' });
  }, { passive: false });
})();
