// The bar's controls: the pictures of drive C: to download, the upload of
// .gsg and .png files (photographs dithered when the box is ticked, which
// the page remembers), full screen, the button that unfolds a folded bar,
// the offer of a picture that was left unsaved, and the service worker that
// lets the page start without the network and installs it as an app.
(function () {
  var page = Module.quilmaraPage;
  var $ = function (id) {
    return document.getElementById(id);
  };

  // The pictures of drive C:, to download.
  var pictures = $('pictures');
  page.listPictures = function () {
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
    $('download').disabled = names.length === 0;
  };
  pictures.addEventListener('focus', page.listPictures);
  $('download').addEventListener('click', function (e) {
    e.currentTarget.blur();
    if (!pictures.value) return;
    page.download(FS.readFile('/c/' + pictures.value), pictures.value);
  });

  // An upload: a .gsg as it is, a .png converted as quilmara-gsg from-png
  // does (scaled down to the canvas when larger, dithered when asked), under
  // a DOS name.
  var dither = $('dither');
  try {
    dither.checked = localStorage.getItem('quilmara-dither') === 'yes';
  } catch (e) {}
  dither.addEventListener('change', function () {
    try {
      localStorage.setItem('quilmara-dither', dither.checked ? 'yes' : 'no');
    } catch (e) {}
    dither.blur();
  });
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
      var why = page.callText('_PageImportPng', '/tmp/upload.png', path, dither.checked ? 1 : 0);
      FS.unlink('/tmp/upload.png');
      if (why) return why;
    } else {
      FS.writeFile(path, bytes);
    }
    page.filesChanged(function () {});
    page.listPictures();
    pictures.value = target;
    return '';
  };
  $('upload').addEventListener('change', function (e) {
    var input = e.currentTarget;
    var file = input.files[0];
    input.blur();
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      var why = page.upload(file.name, new Uint8Array(buffer));
      page.say(why ? file.name + ': ' + why : file.name + ' is on drive C: as ' + pictures.value + ' (File, Open).');
      input.value = '';
    });
  });

  // Full screen (where the browser has it), and back; the screen is laid
  // out again for the new room.
  var full = $('fullscreen');
  var root = document.documentElement;
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  var inFull = function () {
    return document.fullscreenElement || document.webkitFullscreenElement;
  };
  page.toggleFullScreen = function () {
    if (!request) return;
    if (inFull()) (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    else request.call(root).catch(function () {});
  };
  if (!request) full.hidden = true;
  full.addEventListener('click', function () {
    full.blur();
    page.toggleFullScreen();
  });
  ['fullscreenchange', 'webkitfullscreenchange'].forEach(function (type) {
    document.addEventListener(type, function () {
      full.textContent = inFull() ? 'Leave full screen' : 'Full screen';
      page.layout();
    });
  });

  // The folded bar's button shows the rest of the bar over the screen.
  var more = $('more');
  more.addEventListener('click', function () {
    more.blur();
    page.bar.classList.toggle('open');
  });
  $('keyboard').addEventListener('click', function (e) {
    e.currentTarget.blur();
    page.showKeyboard();
  });

  // Pictures left unsaved by pages that are gone, the newest first: each
  // offered in turn until restored or discarded.
  var offer = $('offer');
  page.offerKept = function (list) {
    var entry = list[0];
    if (!entry) {
      offer.hidden = true;
      page.layout();
      return;
    }
    var when = new Date(entry.time);
    var day = when.toDateString() === new Date().toDateString() ? '' : when.toLocaleDateString() + ' ';
    $('offer-text').textContent = 'Not saved when the page was left: ' + (entry.name || 'an untitled picture') +
      ', ' + day + when.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' }) +
      (list.length > 1 ? ' (and ' + (list.length - 1) + ' more)' : '') + '.';
    offer.hidden = false;
    $('restore').onclick = function (e) {
      e.currentTarget.blur();
      var name = page.restoreKept(entry);
      page.say('The picture is back, as ' + name + ' on drive C:.');
      page.offerKept(list.slice(1));
    };
    $('discard').onclick = function (e) {
      e.currentTarget.blur();
      page.discardKept(entry);
      page.offerKept(list.slice(1));
    };
    page.layout();
  };

  // The service worker: the page's files for a start without the network.
  if ('serviceWorker' in navigator && page.build && !/[?&]worker=no\b/.test(location.search)) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('the page starts only with the network: ' + e);
      });
    });
  }
})();
