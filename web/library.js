// The page's side of the page backend (src/host/page.cpp): the canvas,
// the input events, the waits and drive C: in the browser's storage. The
// page itself (pre.js and the files after it) keeps the state in
// Module.quilmaraPage.
mergeInto(LibraryManager.library, {
  page_open: function (width, height) {
    Module.quilmaraPage.open(width, height);
  },

  // The canvas takes the frame straight from the module's memory.
  page_present: function (pixels, width, x, y, w, h) {
    var p = Module.quilmaraPage;
    var bytes = width * p.height * 4;
    if (!p.frame || p.frame.data.buffer !== HEAPU8.buffer || p.frameAt !== pixels) {
      p.frame = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, bytes), width, p.height);
      p.frameAt = pixels;
    }
    p.context.putImageData(p.frame, 0, 0, x, y, w, h);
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

  // Returns at once when nothing changed (or from a call of the page's);
  // otherwise once the change is in the browser's storage.
  page_files_changed: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.quilmaraPage.filesChanged(wakeUp);
    });
  },

  page_typing: function (wanted) {
    Module.quilmaraPage.typing(wanted !== 0);
  },

  page_title: function (text) {
    document.title = UTF8ToString(text);
  },

  page_download: function (path, name) {
    Module.quilmaraPage.download(FS.readFile(UTF8ToString(path)), UTF8ToString(name));
  },

  page_copied: function (png, size) {
    Module.quilmaraPage.copied(HEAPU8.slice(png, png + size));
  },

  page_closed: function () {
    Module.quilmaraPage.ended();
  },
});
