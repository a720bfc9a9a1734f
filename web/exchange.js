// Pictures in and out of the page: what the program copies goes to the
// system clipboard as a PNG (and stays with the page for its own paste); a
// paste hands the clipboard's picture to the program as a PNG, which places
// it as the window's paste does; a file dropped on the page is opened as a
// file dropped on the window. The module decodes GSG, PNG and BMP pictures
// itself; the browser decodes the others (JPEG, GIF, WebP, ...) into a PNG.
(function () {
  var page = Module.quilmaraPage;
  var COPY_WAIT_MS = 2000;   // how long a copy key's clipboard write waits for the program's copy
  var PASTE_EVENT_MS = 30;   // how long a paste key waits for the browser's paste event
  var MOST_BYTES = 256 * 1024 * 1024;  // the largest file the module takes (host/exchange.h)
  var taken = 0;             // names the temporary files of the module's file system
  page.handed = 0;           // the files handed to the module so far, for the tests

  var dither = function () {
    var box = document.getElementById('dither');
    return box && box.checked ? 1 : 0;
  };
  var clipboardWrites = function () {
    return !!(navigator.clipboard && navigator.clipboard.write && window.ClipboardItem);
  };

  // The size of a PNG, from its header.
  function pngSize(bytes) {
    var v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    return bytes.length >= 24 ? v.getUint32(16) + ' x ' + v.getUint32(20) : '?';
  }
  // What a file's first bytes say it is.
  function kindOf(bytes) {
    var b = function (i) {
      return i < bytes.length ? bytes[i] : -1;
    };
    if (b(0) === 0x51 && b(1) === 0x5a && bytes.length >= 6) return 'gsg';
    if (b(0) === 0x89 && b(1) === 0x50 && b(2) === 0x4e && b(3) === 0x47) return 'png';
    if (b(0) === 0x42 && b(1) === 0x4d) return 'bmp';
    if (b(0) === 0xff && b(1) === 0xd8) return 'jpeg';
    if (b(0) === 0x47 && b(1) === 0x49 && b(2) === 0x46) return 'gif';
    if (b(0) === 0x52 && b(1) === 0x49 && b(2) === 0x46 && b(3) === 0x46 && b(8) === 0x57 && b(9) === 0x45)
      return 'webp';
    return '';
  }
  // The picture of a Blob decoded by the browser, as PNG bytes, its pixels
  // as the file gives them (no colour management).
  function toPng(blob) {
    var decoded = window.createImageBitmap
      ? createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' })
      : new Promise(function (resolve, reject) {
        var img = new Image(), url = URL.createObjectURL(blob);
        img.onload = function () {
          URL.revokeObjectURL(url);
          resolve(img);
        };
        img.onerror = function () {
          URL.revokeObjectURL(url);
          reject(new Error('the browser cannot decode it'));
        };
        img.src = url;
      });
    return decoded.then(function (image) {
      var canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.getContext('2d').drawImage(image, 0, 0);
      if (image.close) image.close();
      return new Promise(function (resolve, reject) {
        canvas.toBlob(function (png) {
          if (png) resolve(png);
          else reject(new Error('the browser cannot make a PNG of it'));
        }, 'image/png');
      });
    }).then(function (png) {
      return png.arrayBuffer();
    }).then(function (buffer) {
      return new Uint8Array(buffer);
    });
  }
  // Bytes the module can take as they are, or the browser's PNG of them.
  function forModule(bytes, type) {
    var kind = kindOf(bytes);
    if (kind === 'gsg' || kind === 'png' || kind === 'bmp' || !(kind || /^image\//.test(type || '')))
      return Promise.resolve(bytes);
    return toPng(new Blob([bytes], { type: type || 'image/' + kind })).catch(function () {
      return bytes;  // the module then says that it cannot read the picture
    });
  }
  // Puts Bytes in a folder of their own in the module's file system and
  // posts the event of Kind for them; the backend takes them in and removes
  // them.
  function hand(kind, name, bytes) {
    if (!page.running) {
      page.say('The program has ended. Reload the page to start it again.');
      return false;
    }
    var dir = '/tmp/outside-' + ++taken;
    FS.mkdir(dir);
    var path = dir + '/' + (name.replace(/[\/\0]/g, '_') || 'picture');
    FS.writeFile(path, bytes);
    page.post({ kind: kind, x: 0, y: 0, buttons: dither(), name: path });
    page.handed = taken;
    return true;
  }

  // --- Copy ---------------------------------------------------------------------

  // The program's last copy: its PNG bytes and whether the system clipboard
  // has it. A copy key's write, made while the key's activation lasts, waits
  // for the copy to come (pending).
  var last = null, pending = null;
  function told(copy, error) {
    copy.reached = !error;
    if (!error) page.say('The copy (' + pngSize(copy.bytes) + ' pixels) is on the clipboard.');
    else page.say('The system clipboard was not reached (' + (error.name || error) + '): the copy is kept for ' +
      "this page's paste (Ctrl+Shift+V).");
  }
  function write(promise, copyOf) {
    navigator.clipboard.write([new ClipboardItem({ 'image/png': promise })]).then(function () {
      if (copyOf()) told(copyOf(), null);
    }, function (e) {
      if (copyOf()) told(copyOf(), e);
    });
  }
  page.copyKey = function (name) {
    if (pending) pending.cancel();
    if (clipboardWrites()) {
      var p = { copy: null };
      p.promise = new Promise(function (resolve, reject) {
        p.resolve = resolve;
        p.cancel = function () {
          reject(new Error('nothing was copied'));
        };
      });
      p.timer = setTimeout(function () {
        if (pending === p) pending = null;
        p.cancel();
      }, COPY_WAIT_MS);
      pending = p;
      try {
        write(p.promise, function () {
          return p.copy;
        });
      } catch (e) {
        pending = null;
        clearTimeout(p.timer);
      }
    }
    page.post({ kind: 3, x: 0, y: 0, buttons: 1, name: name });
  };
  page.copied = function (bytes) {
    var copy = { bytes: bytes, reached: false };
    last = copy;
    var blob = new Blob([bytes], { type: 'image/png' });
    if (pending) {
      var p = pending;
      pending = null;
      clearTimeout(p.timer);
      p.copy = copy;
      p.resolve(blob);
    } else if (clipboardWrites()) {
      try {
        write(Promise.resolve(blob), function () {
          return copy;
        });
      } catch (e) {
        told(copy, e);
      }
    } else {
      page.say('This browser gives the page no clipboard for pictures: the copy (' + pngSize(bytes) +
        " pixels) is kept for this page's paste (Ctrl+Shift+V).");
    }
  };
  // The page's last copy, for the tests: its bytes and whether the system
  // clipboard took it.
  page.lastCopy = function () {
    return last;
  };
  // Another window had the focus since: the system clipboard may hold a newer picture.
  window.addEventListener('blur', function () {
    if (last) last.away = true;
  });

  // --- Paste ----------------------------------------------------------------------

  function pasteBytes(bytes, type, from) {
    return forModule(bytes, type).then(function (png) {
      if (hand(7, 'clipboard', png) && from) page.say(from);
    });
  }
  // The page's own last copy, where the system clipboard gave no picture
  // that is newer; True when there was one.
  function pasteOwn(why) {
    if (!last) return false;
    pasteBytes(last.bytes, 'image/png', "Pasted the page's own copy: " + why + '.');
    return true;
  }
  // A copy the system clipboard did not take is the one pasted while the
  // page keeps the focus: the clipboard holds something older.
  function ownFirst() {
    return last && !last.reached && !last.away && pasteOwn('the system clipboard did not take it');
  }
  function noPicture(what) {
    page.say('The clipboard holds no picture' + (what ? ' (' + what + ')' : '') + ': nothing pasted.');
  }
  // Where the clipboard gave no picture: the page's own copy when the
  // clipboard never took it or holds nothing at all (a browser that lost
  // it); else nothing, and the bar says so.
  function noneGiven(types) {
    if (last && (!last.reached || types.length === 0)) pasteOwn('the clipboard holds no picture');
    else noPicture(types.length ? 'only ' + types.join(', ') : '');
  }
  // The picture of a paste event's DataTransfer: a PNG first, else any
  // image. A paste key's event without one (Chromium's Ctrl+Shift+V
  // pastes text alone) reads the clipboard.
  function fromTransfer(data, byKey) {
    if (ownFirst()) return;
    var files = [], types = [];
    if (data) {
      for (var i = 0; i < data.items.length; ++i) {
        var it = data.items[i];
        types.push(it.type);
        if (it.kind === 'file' && /^image\//.test(it.type)) files.push(it.getAsFile());
      }
      if (files.length === 0)
        for (var j = 0; j < data.files.length; ++j) if (/^image\//.test(data.files[j].type)) files.push(data.files[j]);
    }
    files = files.filter(Boolean);
    files.sort(function (a, b) {
      return (b.type === 'image/png') - (a.type === 'image/png');
    });
    if (files.length === 0) {
      if (byKey) readClipboard();
      else noneGiven(types);
      return;
    }
    files[0].arrayBuffer().then(function (buffer) {
      return pasteBytes(new Uint8Array(buffer), files[0].type, '');
    });
  }
  var keyPaste = null;  // a paste key's wait for the browser's paste event
  // Text pasted into the program's text field (an on-screen keyboard's
  // paste, while the program waits for typing) is typing, not a picture:
  // the field takes it and the program gets its keys.
  function holdsImage(data) {
    if (!data) return false;
    for (var i = 0; i < data.items.length; ++i) if (/^image\//.test(data.items[i].type)) return true;
    return false;
  }
  document.addEventListener('paste', function (e) {
    var byKey = keyPaste !== null;
    if (!byKey && e.target === document.getElementById('typing') && !holdsImage(e.clipboardData)) return;
    e.preventDefault();
    clearTimeout(keyPaste);
    keyPaste = null;
    fromTransfer(e.clipboardData, byKey);
  });
  // A paste key: the browser's paste event if it sends one; else the system
  // clipboard as the browser lets the page read it; else the page's own copy.
  page.pasteKey = function () {
    clearTimeout(keyPaste);
    keyPaste = setTimeout(function () {
      keyPaste = null;
      readClipboard();
    }, PASTE_EVENT_MS);
  };
  function readClipboard() {
    if (ownFirst()) return;
    var why = 'the browser lets the page read no pictures from the clipboard';
    if (!navigator.clipboard || !navigator.clipboard.read) {
      if (!pasteOwn(why)) noPicture('the browser lets the page read no pictures from it');
      return;
    }
    navigator.clipboard.read().then(function (items) {
      var item = null, type = '', types = [];
      items.forEach(function (it) {
        it.types.forEach(function (t) {
          types.push(t);
          if (/^image\//.test(t) && (!item || t === 'image/png')) {
            item = it;
            type = t;
          }
        });
      });
      if (!item) {
        noneGiven(types);
        return;
      }
      return item.getType(type).then(function (blob) {
        return blob.arrayBuffer();
      }).then(function (buffer) {
        return pasteBytes(new Uint8Array(buffer), type, '');
      });
    }).catch(function (e) {
      if (!pasteOwn('the clipboard could not be read (' + (e.name || e) + ')'))
        noPicture('it could not be read: ' + (e.name || e));
    });
  }

  // --- Drop -------------------------------------------------------------------------

  // A file dragged over the page: taken, with the screen outlined meanwhile.
  var over = null;
  function carriesFiles(e) {
    var types = e.dataTransfer ? e.dataTransfer.types : [];
    for (var i = 0; i < types.length; ++i) if (types[i] === 'Files') return true;
    return false;
  }
  function cue(on) {
    document.body.classList.toggle('dropping', on);
    clearTimeout(over);
    if (on) over = setTimeout(function () {
      cue(false);
    }, 300);
  }
  ['dragenter', 'dragover'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
      cue(true);
    });
  });
  window.addEventListener('dragleave', function (e) {
    if (!e.relatedTarget) cue(false);
  });
  window.addEventListener('drop', function (e) {
    cue(false);
    if (!carriesFiles(e) && !(e.dataTransfer && e.dataTransfer.files.length)) return;
    e.preventDefault();
    page.dropFiles(e.dataTransfer.files);
  });
  // The first of Files opened as a file dropped on the window.
  page.dropFiles = function (files) {
    var file = files[0];
    if (!file) return;
    var more = files.length < 2 ? '' : files.length + ' files were dropped: only the first, ' + file.name +
      ', is opened.';
    if (file.size > MOST_BYTES) {
      page.say(file.name + ' is too large to open.');
      return;
    }
    page.say(more);
    file.arrayBuffer().then(function (buffer) {
      return forModule(new Uint8Array(buffer), file.type);
    }).then(function (bytes) {
      hand(6, file.name, bytes);
    }, function (e) {
      page.say(file.name + ' could not be read: ' + (e && e.name || e));
    });
  };
})();
