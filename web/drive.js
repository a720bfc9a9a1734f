// Drive C: in the browser's storage (IndexedDB), file by file: read in
// before the program starts; a file the program closed, deleted or renamed
// is written there (or removed) before the program goes on, and only the
// files that changed, so that two pages of the page's origin never undo
// each other's files; what another page stored comes into this page's
// drive as soon as that page says so (BroadcastChannel), and whenever this
// page is shown again. When the page is hidden or closed the program writes
// its settings file, as at its normal end, and a picture with unsaved
// changes is kept apart from drive C:, to be offered back at the next visit.
// At the very end of a page the browser may not finish the storage's
// writes: what is written then goes to localStorage too, which the next
// visit takes when it is newer.
(function () {
  var page = Module.quilmaraPage;
  var DRIVE = '/c';
  var RUNTIME = { hzk16: true, 'egavga.bgi': true };  // the module's own files, put on the drive at each start
  var visit = (window.crypto && crypto.randomUUID ? crypto.randomUUID() : String(Math.random()).slice(2)) +
    '@' + Date.now();
  var db = null;          // the storage; null when the browser gives the page none
  var known = {};         // path on the drive -> { time, by, sig }: the version this page has and stored
  var storing = 0;        // transactions under way
  var writes = 0;         // the stores begun, and for each path the count when it was last stored
  var writtenAt = {};
  var hiding = false;     // the page is going away: writes go to localStorage as well
  var tabs = window.BroadcastChannel ? new BroadcastChannel('quilmara-drive') : null;
  var PENDING = 'quilmara-pending:', KEPT = 'quilmara-kept:';
  page.visit = visit;

  // --- The storage ---------------------------------------------------------

  function done(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = function () {
        resolve();
      };
      tx.onerror = tx.onabort = function () {
        reject(tx.error || new Error('the storage did not take the change'));
      };
    });
  }
  // The storage, opened and read by the page before its module came
  // (web/storage.js).
  var storage = window.QuilmaraStorage || { opened: Promise.resolve(null), files: Promise.resolve({}) };
  // An IndexedDB request as a promise of its result (web/storage.js).
  var request = storage.request || function () {
    return Promise.reject(new Error('no storage'));
  };
  // A page of a newer build changes how the storage is laid out: this one,
  // of an older build, lets it, and stores nothing more.
  function watchVersion(d) {
    d.onversionchange = function () {
      d.close();
      db = null;
      page.say('A newer build of the page is open: reload this page, or its pictures are not stored.');
    };
  }
  function transaction(stores, mode) {
    return db.transaction(stores, mode, mode === 'readwrite' ? { durability: 'strict' } : undefined);
  }

  // The drive of the page's earlier builds, one database that each page
  // wrote whole (IDBFS): its pictures come over once, and it goes. Null
  // when there is none.
  function takeOldDrive() {
    return new Promise(function (resolve) {
      var fresh = false, r;
      try {
        r = indexedDB.open(DRIVE);
      } catch (e) {
        resolve([]);
        return;
      }
      r.onupgradeneeded = function () {
        fresh = true;
        r.transaction.abort();
      };
      r.onerror = function () {
        resolve(null);
      };
      r.onsuccess = function () {
        var old = r.result;
        if (fresh || !old.objectStoreNames.contains('FILE_DATA')) {
          old.close();
          resolve(fresh ? null : []);
          return;
        }
        var files = [], tx = old.transaction('FILE_DATA', 'readonly'), store = tx.objectStore('FILE_DATA');
        store.openCursor().onsuccess = function (e) {
          var c = e.target.result;
          if (!c) return;
          var v = c.value, path = String(c.key), name = path.slice(DRIVE.length + 1);
          if (v && v.contents && path.indexOf(DRIVE + '/') === 0 && (v.mode & 61440) === 32768 && !RUNTIME[name])
            files.push({ path: path.slice(DRIVE.length + 1), bytes: new Uint8Array(v.contents),
              time: v.timestamp ? new Date(v.timestamp).getTime() : 0 });
          c.continue();
        };
        tx.oncomplete = function () {
          old.close();
          resolve(files);
        };
        tx.onerror = function () {
          old.close();
          resolve(null);
        };
      };
    });
  }

  // --- The module's file system ---------------------------------------------

  // A file's version in this page: which node, how often written, its size
  // and time. The module's writes count on the node.
  function sig(node) {
    return node.id + ':' + (node.quilmaraWrites || 0) + ':' + node.usedBytes + ':' + node.timestamp;
  }
  function nodeOf(path) {
    try {
      var n = FS.lookupPath(DRIVE + '/' + path).node;
      return FS.isFile(n.mode) ? n : null;
    } catch (e) {
      return null;
    }
  }
  // Every file of the drive, by its path on the drive ("PIC.GSG", "SUB/A.GSG").
  function driveFiles() {
    var out = {};
    (function walk(dir, prefix) {
      var names;
      try {
        names = FS.readdir(dir);
      } catch (e) {
        return;
      }
      for (var i = 0; i < names.length; ++i) {
        var n = names[i];
        if (n === '.' || n === '..' || (prefix === '' && RUNTIME[n])) continue;
        var node;
        try {
          node = FS.lookupPath(dir + '/' + n).node;
        } catch (e) {
          continue;
        }
        if (FS.isDir(node.mode)) walk(dir + '/' + n, prefix + n + '/');
        else if (FS.isFile(node.mode)) out[prefix + n] = node;
      }
    })(DRIVE, '');
    return out;
  }
  // Puts a file on the drive from the storage, in a new node that then takes
  // the name: a stream of the program's that is open on the old one reads on
  // undisturbed.
  function putFile(path, bytes) {
    var full = DRIVE + '/' + path, parts = path.split('/'), dir = DRIVE;
    for (var i = 0; i + 1 < parts.length; ++i) {
      dir += '/' + parts[i];
      try {
        FS.mkdir(dir);
      } catch (e) {}
    }
    var temp = dir + '/.quilmara-incoming';
    FS.writeFile(temp, bytes);
    FS.rename(temp, full);
    return nodeOf(path);
  }
  function removeFile(path) {
    try {
      FS.unlink(DRIVE + '/' + path);
    } catch (e) {}
  }

  // --- localStorage, for the last moment --------------------------------------

  // Bytes as a text of one character a byte; a picture's pixels (0 ... 15
  // after its 20-byte header) two to a character.
  function toText(bytes, packed) {
    var s = '';
    if (packed) {
      for (var i = 0; i < 20 && i < bytes.length; ++i) s += String.fromCharCode(bytes[i]);
      for (var j = 20; j < bytes.length; j += 2) s += String.fromCharCode((bytes[j] << 4) | (bytes[j + 1] & 15));
      return s;
    }
    for (var k = 0; k < bytes.length; k += 8192) s += String.fromCharCode.apply(null, bytes.subarray(k, k + 8192));
    return s;
  }
  function fromText(s, packed, size) {
    var out = new Uint8Array(packed ? size : s.length);
    if (!packed) {
      for (var i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
      return out;
    }
    for (var h = 0; h < 20 && h < size; ++h) out[h] = s.charCodeAt(h);
    for (var j = 20, c = 20; j < size; j += 2, ++c) {
      var v = s.charCodeAt(c);
      out[j] = v >> 4;
      if (j + 1 < size) out[j + 1] = v & 15;
    }
    return out;
  }
  function remember(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch (e) {}
  }
  function recalled(prefix) {
    var out = [];
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var k = localStorage.key(i);
        if (k.indexOf(prefix) !== 0) continue;
        try {
          out.push({ key: k, value: JSON.parse(localStorage.getItem(k)) });
        } catch (e) {}
      }
    } catch (e) {}
    return out;
  }
  function forget(key) {
    try {
      localStorage.removeItem(key);
    } catch (e) {}
  }

  // --- Writing the drive back -------------------------------------------------

  // What the program changed since this page last stored or took each file.
  function changes() {
    var files = driveFiles(), puts = [], removed = [];
    for (var path in files) if (!known[path] || known[path].sig !== sig(files[path])) puts.push(path);
    for (var p in known) if (!files[p]) removed.push(p);
    return { puts: puts, removed: removed, files: files };
  }
  // Writes the changes; Then(true) once they are in the storage, Then(false)
  // when it did not take them (the next change tries them again). The
  // storage keeps its writes in order: this one in, those before are too.
  function store(c, then) {
    if (c.puts.length === 0 && c.removed.length === 0) {
      then(true);
      return;
    }
    var time = Date.now(), was = {}, bytes = {};
    ++writes;
    c.puts.concat(c.removed).forEach(function (path) {
      writtenAt[path] = writes;
    });
    c.puts.forEach(function (path) {
      was[path] = known[path];
      bytes[path] = FS.readFile(DRIVE + '/' + path);
      known[path] = { time: time, by: visit, sig: sig(c.files[path]) };
      if (hiding) remember(PENDING + path, { time: time, by: visit, data: toText(bytes[path]) });
    });
    c.removed.forEach(function (path) {
      was[path] = known[path];
      delete known[path];
      if (hiding) remember(PENDING + path, { time: time, by: visit, removed: true });
    });
    if (!db) {
      then(true);
      return;
    }
    ++storing;
    var tx;
    try {
      tx = transaction(['files', 'stamps'], 'readwrite');
      var files = tx.objectStore('files'), stamps = tx.objectStore('stamps');
      c.puts.forEach(function (path) {
        files.put(bytes[path], path);
        stamps.put({ time: time, by: visit, size: bytes[path].length }, path);
      });
      c.removed.forEach(function (path) {
        files.delete(path);
        stamps.delete(path);
      });
      if (hiding && tx.commit) tx.commit();
    } catch (e) {
      failed(e);
      return;
    }
    done(tx).then(function () {
      --storing;
      var paths = c.puts.concat(c.removed);
      if (tabs) tabs.postMessage({ kind: 'stored', paths: paths, by: visit });
      if (!hiding) paths.forEach(function (path) {
        forget(PENDING + path);
      });
      if (c.puts.some(function (p) {
        return /\.gsg$/i.test(p);
      })) keepStorage();
      page.listPictures();
      then(true);
    }, failed);
    function failed(e) {
      --storing;
      for (var path in was) {
        if (was[path]) known[path] = was[path];
        else delete known[path];
      }
      page.say('Drive C: could not be stored in the browser (' + (e && e.name || e) + '): the change is not kept.');
      then(false);
    }
  }
  // The page backend, after a close, delete, rename or replace: the program
  // goes on once the change is stored, told whether it was (1 or 0); at once
  // (as stored) when nothing changed or when the page itself called into the
  // program; after a few seconds of a slow storage, as stored, the storage
  // finishing meanwhile.
  page.filesChanged = function (wakeUp) {
    var c = changes();
    if (page.calling > 0 || (c.puts.length === 0 && c.removed.length === 0)) {
      store(c, function () {});
      wakeUp(1);
      return;
    }
    var going = false;
    var go = function (kept) {
      if (going) return;
      going = true;
      clearTimeout(late);
      setTimeout(function () {
        page.resume(wakeUp, kept ? 1 : 0);
      }, 0);
    };
    var late = setTimeout(function () {
      page.say('The browser is slow to store drive C:; the program goes on meanwhile.');
      go(true);
    }, 5000);
    store(c, go);
  };
  page.stored = function () {
    return storing === 0 && changes().puts.length === 0;
  };

  // Asks the browser to keep the page's storage when it runs short of room
  // (once a picture has been stored; Firefox asks the user).
  var asked = false;
  function keepStorage() {
    if (asked || !navigator.storage || !navigator.storage.persist) return;
    asked = true;
    navigator.storage.persisted().then(function (yes) {
      if (!yes) return navigator.storage.persist();
    }).catch(function () {});
  }

  // --- What other pages stored ------------------------------------------------

  // Takes the storage's version of each of Paths (every file when null) that
  // this page does not have, unless the program changed the file here meanwhile.
  function takeStored(paths) {
    if (!db) return Promise.resolve();
    // What this page stores meanwhile may be missing from what is read.
    var since = writes;
    var tx = transaction(['stamps'], 'readonly'), stamps = tx.objectStore('stamps');
    var asked = paths
      ? Promise.all(paths.map(function (p) {
        return request(stamps.get(p)).then(function (s) {
          var o = {};
          if (s) o[p] = s;
          return o;
        });
      })).then(function (list) {
        return Object.assign.apply(null, [{}].concat(list));
      })
      : Promise.all([request(stamps.getAllKeys()), request(stamps.getAll())]).then(function (kv) {
        var o = {};
        kv[0].forEach(function (k, i) {
          o[k] = kv[1][i];
        });
        return o;
      });
    return asked.then(function (stamp) {
      var look = paths || Object.keys(stamp).concat(Object.keys(known));
      var wanted = [], files = driveFiles();
      look.forEach(function (path) {
        var s = stamp[path], k = known[path], here = files[path];
        if ((writtenAt[path] || 0) > since) return;  // stored here since the storage was read
        if (k && here && sig(here) !== k.sig) return;  // changed here, to be stored
        if (!s) {
          if (k && (!here || sig(here) === k.sig)) {
            removeFile(path);
            delete known[path];
          }
          return;
        }
        if (k && k.time === s.time && k.by === s.by) return;
        if (!k && here) return;  // a file of this page's that the storage has not taken yet
        wanted.push({ path: path, stamp: s });
      });
      if (wanted.length === 0) return;
      var read = transaction(['files'], 'readonly').objectStore('files');
      return Promise.all(wanted.map(function (w) {
        return request(read.get(w.path)).then(function (bytes) {
          if (!bytes || (writtenAt[w.path] || 0) > since) return;
          var node = putFile(w.path, new Uint8Array(bytes));
          if (node) known[w.path] = { time: w.stamp.time, by: w.stamp.by, sig: sig(node) };
        });
      }));
    }).then(function () {
      page.listPictures();
    }, function () {});
  }
  if (tabs) {
    tabs.onmessage = function (m) {
      var d = m.data || {};
      if (d.kind === 'stored' && d.by !== visit) takeStored(d.paths);
      else if (d.kind === 'alive?') tabs.postMessage({ kind: 'alive', visit: visit });
      else if (d.kind === 'alive' && aliveAnswers) aliveAnswers[d.visit] = true;
    };
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') {
      hiding = false;
      takeStored(null);
    } else {
      leaving(false);
    }
  });
  window.addEventListener('pageshow', function (e) {
    hiding = false;
    if (e.persisted) takeStored(null);
  });
  window.addEventListener('pagehide', function () {
    leaving(true);
  });
  // The end of a visit, for now (hidden) or for good (closed): the settings
  // file as the program's end writes it, and the picture if it is unsaved.
  function leaving(closing) {
    if (!page.running) return;
    hiding = hiding || closing;
    page.call('_PageWriteSettings');
    keepPicture(closing);
  }
  // A question before the page goes while the picture has unsaved changes.
  window.addEventListener('beforeunload', function (e) {
    if (page.running && page.call('_PageUnsaved') === 1) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // --- The unsaved picture ----------------------------------------------------

  function keepPicture(closing) {
    var temp = '/tmp/kept.gsg', result = page.call('_PageKeepPicture', temp);
    if (result === 0) {
      forget(KEPT + visit);
      if (db) transaction(['kept'], 'readwrite').objectStore('kept').delete(visit);
      return;
    }
    if (result !== 1) return;
    var bytes = FS.readFile(temp);
    FS.unlink(temp);
    var entry = { visit: visit, name: page.callText('_PagePictureName') || '', bytes: bytes, time: Date.now() };
    if (closing) remember(KEPT + visit, { visit: visit, name: entry.name, time: entry.time, size: bytes.length,
      data: toText(bytes, true) });
    if (!db) return;
    try {
      var tx = transaction(['kept'], 'readwrite');
      tx.objectStore('kept').put(entry, visit);
      if (closing && tx.commit) tx.commit();
    } catch (e) {}
  }
  // The pictures kept by pages that are gone: those of the storage and of
  // localStorage (the newer of the two for a page), less those of pages
  // that answer that they are open still.
  var aliveAnswers = null;
  function keptPictures() {
    var all = {}, gone = {};
    recalled(KEPT).forEach(function (r) {
      var v = r.value;
      if (v && v.visit && v.gone) gone[v.visit] = true;
      else if (v && v.visit && v.data) all[v.visit] = { visit: v.visit, name: v.name, time: v.time,
        bytes: fromText(v.data, true, v.size) };
    });
    var fromStorage = db
      ? Promise.all([request(transaction(['kept'], 'readonly').objectStore('kept').getAll())]).then(function (r) {
        r[0].forEach(function (v) {
          if (v && v.visit && (!all[v.visit] || all[v.visit].time < v.time)) all[v.visit] = v;
        });
      }, function () {})
      : Promise.resolve();
    aliveAnswers = {};
    if (tabs) tabs.postMessage({ kind: 'alive?' });
    return fromStorage.then(function () {
      return new Promise(function (resolve) {
        setTimeout(resolve, tabs ? 300 : 0);
      });
    }).then(function () {
      var list = [];
      for (var g in gone) dropKept({ visit: g });
      for (var v in all) if (v !== visit && !aliveAnswers[v] && !gone[v]) list.push(all[v]);
      aliveAnswers = null;
      list.sort(function (a, b) {
        return b.time - a.time;
      });
      return list;
    });
  }
  // A kept picture restored or discarded is gone: a mark in localStorage
  // says so at once, until the storage has let it go too.
  function dropKept(entry) {
    var key = KEPT + entry.visit;
    remember(key, { visit: entry.visit, gone: true });
    if (!db) return;
    try {
      var tx = transaction(['kept'], 'readwrite');
      tx.objectStore('kept').delete(entry.visit);
      if (tx.commit) tx.commit();
      done(tx).then(function () {
        forget(key);
      }, function () {});
    } catch (e) {}
  }
  // A DOS name for a kept picture that no file of the drive has:
  // NAME~1.GSG ... NAME~9.GSG, then NAME10.GSG ...
  function freeName(name) {
    var base = String(name || '').replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '') || 'UNSAVED';
    var taken = {};
    try {
      FS.readdir(DRIVE).forEach(function (n) {
        taken[n.toUpperCase()] = true;
      });
    } catch (e) {}
    for (var i = 1; i < 1000; ++i) {
      var tail = i < 10 ? '~' + i : String(i);
      var n = base.slice(0, 8 - tail.length) + tail + '.GSG';
      if (!taken[n]) return n;
    }
    return 'UNSAVED.GSG';
  }
  // Restore: the picture goes onto drive C: under a name of its own, and
  // the program opens it as a file dropped on its window. Discard: it goes.
  page.restoreKept = function (entry) {
    var name = freeName(entry.name);
    FS.writeFile(DRIVE + '/' + name, entry.bytes);
    store(changes(), function () {});
    dropKept(entry);
    page.listPictures();
    page.post({ kind: 5, x: 0, y: 0, buttons: 0, name: DRIVE + '/' + name });
    return name;
  };
  page.discardKept = dropKept;

  // --- The start ----------------------------------------------------------------

  // Drive C: is the folder /c; the storage's files are put there before
  // the program starts; then the run-time files.
  var MEMFS_WRITE = null;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DRIVE);
    // Each write of the module's counts on its file, for sig().
    if (!MEMFS_WRITE) {
      MEMFS_WRITE = MEMFS.stream_ops.write;
      MEMFS.stream_ops.write = function (stream) {
        stream.node.quilmaraWrites = (stream.node.quilmaraWrites || 0) + 1;
        return MEMFS_WRITE.apply(this, arguments);
      };
    }
    addRunDependency('drive-c');
    storage.opened.then(function (d) {
      db = d;
      if (!db) {
        page.say('This browser keeps no pictures for the page: they are gone when it is closed.');
        return [{}, null];
      }
      watchVersion(db);
      return Promise.all([storage.files, takeOldDrive()]);
    }).then(function (read) {
      var files = read[0], old = read[1];
      for (var path in files) {
        var node = putFile(path, new Uint8Array(files[path].bytes));
        if (node) known[path] = { time: files[path].stamp.time, by: files[path].stamp.by, sig: sig(node) };
      }
      // The pictures of the drive of earlier builds that the storage does not have.
      (old || []).forEach(function (f) {
        if (!known[f.path] && !nodeOf(f.path)) putFile(f.path, f.bytes);
      });
      // What pages wrote at their very end that the storage may not have.
      recalled(PENDING).forEach(function (r) {
        var v = r.value, p = r.key.slice(PENDING.length), k = known[p];
        if (v && (!k || k.time < v.time)) {
          if (v.removed) removeFile(p);
          else putFile(p, fromText(v.data));
        }
        forget(r.key);
      });
      // The drive of earlier builds goes once all it held is stored.
      store(changes(), function () {
        if (old && changes().puts.length === 0) indexedDB.deleteDatabase(DRIVE);
      });
    }).catch(function (e) {
      page.say('The pictures of earlier visits could not be read: ' + e);
    }).then(function () {
      removeRunDependency('drive-c');
    });
  });
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (initialized) initialized();
    var names = Object.keys(RUNTIME);
    for (var i = 0; i < names.length; ++i) FS.writeFile(DRIVE + '/' + names[i], FS.readFile('/runtime/' + names[i]));
    // Files a test puts on drive C: before the first start (a reload keeps
    // what the program made of them).
    var seed = window.QuilmaraSeed || {};
    var seeded = false;
    for (var name in seed) {
      if (!nodeOf(name)) {
        FS.writeFile(DRIVE + '/' + name, new Uint8Array(seed[name]));
        seeded = true;
      }
    }
    if (seeded) store(changes(), function () {});
    FS.chdir(DRIVE);
    page.listPictures();
    keptPictures().then(function (list) {
      if (list.length > 0) page.offerKept(list);
    });
  };
})();
