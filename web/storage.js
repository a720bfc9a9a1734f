// The browser's storage of drive C: (IndexedDB), opened and read while the
// page's module still comes: the page (web/stamp.js) has this inline, and
// web/drive.js takes window.QuilmaraStorage. The database "quilmara" holds
// the drive's files (path -> bytes), their stamps (path -> { time, by,
// size }) and the pictures kept unsaved (visit -> { visit, name, bytes,
// time }).
window.QuilmaraStorage = (function () {
  var STORES = ['files', 'stamps', 'kept'];
  function request(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () {
        resolve(r.result);
      };
      r.onerror = function () {
        reject(r.error);
      };
    });
  }
  // The database, or null when the browser gives the page none.
  var opened = !window.indexedDB ? Promise.resolve(null) : new Promise(function (resolve) {
    var r;
    try {
      r = indexedDB.open('quilmara', 1);
    } catch (e) {
      resolve(null);
      return;
    }
    r.onupgradeneeded = function () {
      STORES.forEach(function (n) {
        if (!r.result.objectStoreNames.contains(n)) r.result.createObjectStore(n);
      });
    };
    r.onsuccess = function () {
      resolve(r.result);
    };
    r.onerror = function () {
      resolve(null);
    };
  });
  // Every file with its stamp: { path: { stamp, bytes } }.
  var files = opened.then(function (db) {
    if (!db) return {};
    var tx = db.transaction(['files', 'stamps'], 'readonly');
    var f = tx.objectStore('files'), st = tx.objectStore('stamps');
    return Promise.all([request(st.getAllKeys()), request(st.getAll()), request(f.getAllKeys()), request(f.getAll())])
      .then(function (r) {
        var out = {}, bytes = {};
        r[2].forEach(function (k, i) {
          bytes[k] = r[3][i];
        });
        r[0].forEach(function (k, i) {
          if (bytes[k]) out[k] = { stamp: r[1][i], bytes: bytes[k] };
        });
        return out;
      });
  });
  return { opened: opened, files: files, request: request };
})();
