// The page's side of the page backend (src/host/page.cpp): the canvas,
// the input events, the wait and drive C: in the browser's storage. The
// page itself (pre.js) keeps the state in Module.quilmaraPage.
mergeInto(LibraryManager.library, {
  page_open: function (width, height) {
    Module.quilmaraPage.open(width, height);
  },

  page_present: function (pixels, width, x, y, w, h) {
    var p = Module.quilmaraPage;
    var out = p.pixels, at = pixels >> 2;
    for (var row = y; row < y + h; ++row) {
      var from = at + row * width, to = row * p.width;
      for (var col = x; col < x + w; ++col) {
        var c = HEAPU32[from + col];
        // 0xFFRRGGBB to the canvas's R, G, B, A bytes.
        out[to + col] = 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >>> 16) & 0xFF);
      }
    }
    p.context.putImageData(p.image, 0, 0, x, y, w, h);
    // When the page first showed the screen and last changed it, for the benchmarks.
    p.presentedMs = performance.now();
    if (!p.firstFrameMs) p.firstFrameMs = p.presentedMs;
  },

  page_view: function (which, pixels, w, h) {
    Module.quilmaraPage.view(which, w > 0 ? HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h) : null, w, h);
  },

  page_take_event: function (fields, name, nameSize) {
    var e = Module.quilmaraPage.events.shift();
    if (!e) return 0;
    HEAP32[fields >> 2] = e.x;
    HEAP32[(fields >> 2) + 1] = e.y;
    HEAP32[(fields >> 2) + 2] = e.buttons;
    stringToUTF8(e.name, name, nameSize);
    return e.kind;
  },

  page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.quilmaraPage.wait(ms, wakeUp);
    });
  },

  page_files_changed: function () {
    Module.quilmaraPage.storeSoon();
  },

  page_files_now: function () {
    Module.quilmaraPage.storeNow();
  },

  page_download: function (path, name) {
    Module.quilmaraPage.download(FS.readFile(UTF8ToString(path)), UTF8ToString(name));
  },

  page_closed: function () {
    Module.quilmaraPage.ended();
  },
});
