// The page around the program: the URL's settings, drive C: in the
// browser's storage (IndexedDB), the canvas at a sharp whole scale, the
// mouse and keyboard events for the page backend, and the upload and
// download controls. Written for the page's own index.html.
(function () {
  var page = {
    events: [],      // input events the backend has not taken yet
    waker: null,     // ends the backend's wait
    width: 640,
    height: 480,
    canvas: document.getElementById('screen'),
    context: null,
    image: null,
    pixels: null,
    storing: false,
    storeAgain: false,
    storeTimer: 0,
    scale: 0,        // the URL's scale; 0: the largest that fits
  };
  Module.quilmaraPage = page;
  Module.canvas = page.canvas;

  var status = document.getElementById('status');
  function say(text) {
    status.textContent = text;
  }
  Module.print = function (text) {
    console.log(text);
  };
  Module.printErr = function (text) {
    console.warn(text);
    // The platform's messages name the variables the URL's parameters stand for.
    if (/^quilmara: /.test(text)) {
      say(text.replace(/^quilmara: /, '').replace(/QUILMARA_([A-Z]+)/g, function (all, name) {
        return 'the parameter ' + name.toLowerCase();
      }));
    }
  };

  // Settings as URL parameters: ?adapter=ega&mouse=no&lang=en&scale=2.
  var settings = { adapter: 'QUILMARA_ADAPTER', mouse: 'QUILMARA_MOUSE', lang: 'QUILMARA_LANG', scale: 'QUILMARA_SCALE' };
  var query = new URLSearchParams(window.location.search);

  // Drive C: is the folder /c, kept in IndexedDB; the run-time files are
  // put there from the module's data before the program starts.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    for (var key in settings) {
      if (query.has(key)) ENV[settings[key]] = query.get(key);
    }
    if (/^[1-8]$/.test(query.get('scale') || '')) page.scale = Number(query.get('scale'));
    FS.mkdir('/c');
    FS.mount(IDBFS, {}, '/c');
    addRunDependency('drive-c');
    FS.syncfs(true, function (err) {
      if (err) say('The pictures of earlier visits could not be read: ' + err);
      removeRunDependency('drive-c');
    });
  });
  Module.onRuntimeInitialized = function () {
    var names = ['hzk16', 'egavga.bgi'];
    for (var i = 0; i < names.length; ++i) {
      var bytes = FS.readFile('/runtime/' + names[i]);
      if (!sameBytes(bytes, fileOrNull('/c/' + names[i]))) FS.writeFile('/c/' + names[i], bytes);
    }
    // Files a test puts on drive C: before the first start (a reload keeps
    // what the program made of them).
    var seed = window.QuilmaraSeed || {};
    for (var name in seed) if (!fileOrNull('/c/' + name)) FS.writeFile('/c/' + name, new Uint8Array(seed[name]));
    FS.chdir('/c');
    listPictures();
  };

  function fileOrNull(path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  }
  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Drive C: back to IndexedDB, shortly after a change, one write at a time.
  page.storeSoon = function () {
    clearTimeout(page.storeTimer);
    page.storeTimer = setTimeout(page.storeNow, 100);
  };
  page.storeNow = function () {
    clearTimeout(page.storeTimer);
    if (page.storing) {
      page.storeAgain = true;
      return;
    }
    page.storing = true;
    FS.syncfs(false, function (err) {
      page.storing = false;
      if (err) say('Drive C: could not be stored in the browser: ' + err);
      listPictures();
      if (page.storeAgain) {
        page.storeAgain = false;
        page.storeNow();
      }
    });
  };
  // Calls a function of the module with text arguments (the wait may be
  // under way: ccall would take the call for one that unwinds); a text
  // result is read back.
  page.call = function (name) {
    var texts = [];
    for (var i = 1; i < arguments.length; ++i) {
      var a = arguments[i];
      if (typeof a !== 'string') {
        texts.push(a);
        continue;
      }
      var size = lengthBytesUTF8(a) + 1, at = _malloc(size);
      stringToUTF8(a, at, size);
      texts.push(at);
    }
    var result = Module[name].apply(null, texts);
    for (var j = 0; j < texts.length; ++j) if (typeof arguments[j + 1] === 'string') _free(texts[j]);
    return name === '_PageImportPng' ? UTF8ToString(result) : result;
  };
  page.stored = function () {
    return !page.storing && !page.storeAgain;
  };

  // The canvas: the screen's pixels, shown at the largest whole scale of
  // device pixels that fits the page below the bar (or the URL's, when it fits).
  page.open = function (width, height) {
    page.width = width;
    page.height = height;
    page.canvas.width = width;
    page.canvas.height = height;
    page.context = page.canvas.getContext('2d', { alpha: false });
    page.image = page.context.createImageData(width, height);
    page.pixels = new Uint32Array(page.image.data.buffer);
    page.layout();
  };
  page.layout = function () {
    var ratio = window.devicePixelRatio || 1;
    var bar = document.getElementById('bar').offsetHeight;
    var w = window.innerWidth * ratio, h = (window.innerHeight - bar) * ratio;
    var fits = Math.max(1, Math.floor(Math.min(w / page.width, h / page.height)));
    var scale = page.scale > 0 ? Math.min(page.scale, fits) : fits;
    page.canvas.style.width = (page.width * scale) / ratio + 'px';
    page.canvas.style.height = (page.height * scale) / ratio + 'px';
  };
  window.addEventListener('resize', page.layout);
  // A message in the bar may take a second line: the screen still fits below.
  if (window.ResizeObserver) {
    new ResizeObserver(function () {
      if (page.width) page.layout();
    }).observe(document.getElementById('bar'));
  }

  // The backend's wait: until an input event, or Ms milliseconds; 0 is one
  // turn of the event loop, which a message gives without a timer's delay.
  var channel = new MessageChannel();
  var turn = null;
  channel.port1.onmessage = function () {
    var go = turn;
    turn = null;
    if (go) resume(go);
  };
  page.wait = function (ms, wakeUp) {
    if (ms === 0 || page.events.length > 0) {
      turn = wakeUp;
      channel.port2.postMessage(0);
      return;
    }
    var timer = ms > 0 ? setTimeout(done, ms) : 0;
    page.waker = done;
    function done() {
      clearTimeout(timer);
      if (page.waker !== done) return;
      page.waker = null;
      resume(wakeUp);
    }
  };
  // The program goes on; its end (exit) comes back here as an ExitStatus.
  function resume(wakeUp) {
    try {
      wakeUp();
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  }
  function post(e) {
    page.events.push(e);
    if (page.waker) page.waker();
  }

  // The mouse: a press on the screen, the moves and releases anywhere, so
  // that the pointer stops at the screen's edge. The middle button counts
  // as both.
  function at(e, kind) {
    var r = page.canvas.getBoundingClientRect();
    var b = e.buttons;
    return {
      kind: kind,
      x: Math.floor(((e.clientX - r.left) * page.width) / r.width),
      y: Math.floor(((e.clientY - r.top) * page.height) / r.height),
      buttons: (b & 1 ? 1 : 0) | (b & 2 ? 2 : 0) | (b & 4 ? 3 : 0),
      name: '',
    };
  }
  page.canvas.addEventListener('mousedown', function (e) {
    e.preventDefault();
    if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
    post(at(e, 2));
  });
  window.addEventListener('mouseup', function (e) {
    post(at(e, 2));
  });
  window.addEventListener('mousemove', function (e) {
    post(at(e, 1));
  });
  page.canvas.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });
  page.canvas.addEventListener('auxclick', function (e) {
    e.preventDefault();
  });

  // The keys, by the names of the program's key table.
  var named = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab', ArrowUp: 'Up', ArrowDown: 'Down',
    ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn',
    Insert: 'Ins', Delete: 'Del', F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7',
    F8: 'F8', F9: 'F9', F10: 'F10',
  };
  function keyName(e) {
    var ctrl = e.ctrlKey, alt = e.altKey;
    var letter = /^Key[A-Z]$/.test(e.code) ? e.code.charAt(3) : '';
    if (ctrl || alt) {
      if (ctrl === alt || !letter) return '';
      return (ctrl ? 'Ctrl+' : 'Alt+') + letter;
    }
    if (e.key === 'Tab' && e.shiftKey) return 'Shift+Tab';
    if (named[e.key]) return named[e.key];
    if (e.key === ' ') return 'Space';
    if (e.key.length === 1 && e.key.charCodeAt(0) > 32 && e.key.charCodeAt(0) < 127) return e.key;
    return '';
  }
  // A key with its modifiers as the table of the window keys names it
  // (src/host/windowkeys.h): "Ctrl+Shift+C", "Shift+Ins", "F4", "Alt+Enter".
  function hostKeyName(e) {
    var base = '';
    if (/^Key[A-Z]$/.test(e.code)) base = e.code.charAt(3);
    else if (/^F([1-9]|1[0-2])$/.test(e.key)) base = e.key;
    else if (e.key === 'Enter') base = 'Enter';
    else if (e.key === 'Insert') base = 'Ins';
    if (!base) return '';
    return (e.ctrlKey ? 'Ctrl+' : '') + (e.shiftKey ? 'Shift+' : '') + (e.altKey ? 'Alt+' : '') + base;
  }
  window.addEventListener('keydown', function (e) {
    var t = e.target;
    if (t && (t.tagName === 'SELECT' || t.tagName === 'INPUT')) return;
    // The window keys (undo, redo, the screenshot, ...), which the program
    // never sees as keys, as in the window.
    var host = hostKeyName(e);
    if (host && page.call('_PageWindowKey', host)) {
      e.preventDefault();
      post({ kind: 3, x: 0, y: 0, buttons: 1, name: host });
      return;
    }
    var name = keyName(e);
    if (!name) return;
    e.preventDefault();
    post({ kind: 3, x: 0, y: 0, buttons: 0, name: name });
  });

  page.download = function (bytes, name) {
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 1000);
  };

  page.ended = function () {
    page.hasEnded = true;
    say('The program has ended. Reload the page to start it again.');
  };

  // The pictures of drive C:, to download.
  var pictures = document.getElementById('pictures');
  function listPictures() {
    var names = [];
    try {
      names = FS.readdir('/c').filter(function (n) {
        return /\.gsg$/i.test(n) && FS.isFile(FS.stat('/c/' + n).mode);
      });
    } catch (e) {}
    names.sort();
    var chosen = pictures.value;
    pictures.textContent = '';
    for (var i = 0; i < names.length; ++i) {
      var o = document.createElement('option');
      o.value = o.textContent = names[i];
      pictures.appendChild(o);
    }
    if (names.indexOf(chosen) >= 0) pictures.value = chosen;
    document.getElementById('download').disabled = names.length === 0;
  }
  page.listPictures = listPictures;
  pictures.addEventListener('focus', listPictures);
  document.getElementById('download').addEventListener('click', function (e) {
    e.currentTarget.blur();
    if (!pictures.value) return;
    page.download(FS.readFile('/c/' + pictures.value), pictures.value);
  });

  // An upload: a .gsg as it is, a .png converted as quilmara-gsg from-png
  // does (scaled down to the canvas when larger), under a DOS name.
  page.dosName = function (name) {
    var base = name.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '');
    return (base.slice(0, 8) || 'PICTURE') + '.GSG';
  };
  page.upload = function (name, bytes) {
    var target = page.dosName(name);
    var existing = FS.readdir('/c').filter(function (n) {
      return n.toUpperCase() === target;
    });
    if (existing.length > 0) {
      target = existing[0];
      if (!window.confirm(target + ' is on drive C: already. Replace it?')) return 'not uploaded, ' + target + ' kept';
    }
    var path = '/c/' + target;
    if (/\.png$/i.test(name)) {
      FS.writeFile('/tmp/upload.png', bytes);
      var why = page.call('_PageImportPng', '/tmp/upload.png', path);
      FS.unlink('/tmp/upload.png');
      if (why) return why;
    } else {
      FS.writeFile(path, bytes);
    }
    page.storeNow();
    listPictures();
    pictures.value = target;
    return '';
  };
  document.getElementById('upload').addEventListener('change', function (e) {
    var input = e.currentTarget;
    var file = input.files[0];
    input.blur();
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      var why = page.upload(file.name, new Uint8Array(buffer));
      say(why ? file.name + ': ' + why : file.name + ' is on drive C: as ' + pictures.value + ' (File, Open).');
      input.value = '';
    });
  });
  // The host's views, each a canvas of its own that the page backend fills
  // (page_view) at the screen's scale: the magnifier right of the screen
  // where the page has room, else over the screen's corner farthest from the
  // pointer, which it leaves when the pointer comes near it; the keys panel
  // over the middle of the screen. The wheel over the screen changes the
  // magnification while the magnifier is shown.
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
    post({ kind: 4, x: 0, y: 0, buttons: e.deltaY < 0 ? 1 : -1, name: '' });
  }, { passive: false });
})();
