// The page around the program: the URL's settings, the canvas at the scale
// that fits beside or below the bar, the wait of the page backend and the
// queue of input events it takes, and calls into the module. The other
// parts of the page build on Module.quilmaraPage: input.js (mouse, pen,
// touch and keys), drive.js (drive C: in the browser's storage, the settings
// and an unsaved picture at the end of a visit), bar.js (the bar's
// controls). Written for the page's own index.html.
(function () {
  var page = {
    events: [],      // input events the backend has not taken yet
    waker: null,     // ends the backend's wait
    width: 640,
    height: 480,
    canvas: document.getElementById('screen'),
    bar: document.getElementById('bar'),
    context: null,
    frame: null,     // the canvas's view of the frame in the module's memory
    scale: 0,        // the URL's scale; 0: the largest that fits
    calling: 0,      // calls of the page's into the module under way
    running: false,  // main() has started and the program has not ended
    hasEnded: false,
    build: window.QuilmaraBuild || '',
  };
  Module.quilmaraPage = page;
  Module.canvas = page.canvas;

  // The files of the module come from the same build as the page (the page
  // names them so before this script, index.html): a new build's files have
  // new addresses, which no cache mixes up.
  if (!Module.locateFile) {
    Module.locateFile = function (path, prefix) {
      return prefix + path + (page.build ? '?v=' + page.build : '');
    };
  }

  var status = document.getElementById('status');
  page.say = function (text) {
    status.textContent = text;
    status.title = text;
  };
  Module.print = function (text) {
    console.log(text);
  };
  Module.printErr = function (text) {
    console.warn(text);
    // The platform's messages name the variables the URL's parameters stand for.
    if (/^quilmara: /.test(text)) {
      page.say(text.replace(/^quilmara: /, '').replace(/QUILMARA_([A-Z]+)/g, function (all, name) {
        return 'the parameter ' + name.toLowerCase();
      }));
    }
  };

  // Settings as URL parameters: ?adapter=ega&mouse=no&lang=en&scale=2.
  var settings = { adapter: 'QUILMARA_ADAPTER', mouse: 'QUILMARA_MOUSE', lang: 'QUILMARA_LANG', scale: 'QUILMARA_SCALE' };
  var query = new URLSearchParams(window.location.search);
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    for (var key in settings) {
      if (query.has(key)) ENV[settings[key]] = query.get(key);
    }
    if (/^[1-8]$/.test(query.get('scale') || '')) page.scale = Number(query.get('scale'));
  });
  Module.onRuntimeInitialized = function () {
    page.running = true;
  };

  // Calls a function of the module with text arguments (the wait may be
  // under way: ccall would take the call for one that unwinds); a text
  // result is read back when Text is set. Null once the program has ended.
  page.call = function (name) {
    if (!page.running) return null;
    var args = [];
    for (var i = 1; i < arguments.length; ++i) {
      var a = arguments[i];
      if (typeof a !== 'string') {
        args.push(a);
        continue;
      }
      var size = lengthBytesUTF8(a) + 1, at = _malloc(size);
      stringToUTF8(a, at, size);
      args.push(at);
    }
    ++page.calling;
    var result;
    try {
      result = Module[name].apply(null, args);
    } finally {
      --page.calling;
      for (var j = 0; j < args.length; ++j) if (typeof arguments[j + 1] === 'string') _free(args[j]);
    }
    return result;
  };
  page.callText = function () {
    var at = page.call.apply(null, arguments);
    return at === null ? null : UTF8ToString(at);
  };

  // The canvas: the screen's pixels at the scale that fits (layout below).
  page.open = function (width, height) {
    var same = page.width === width && page.height === height && page.laidOut;
    page.width = width;
    page.height = height;
    page.canvas.width = width;
    page.canvas.height = height;
    page.context = page.canvas.getContext('2d', { alpha: false });
    // Laid out for this size while the module came already (below).
    if (!same) page.layout();
  };

  // The screen's size and the bar's place (web/layout.js did it first, as
  // the script started): again when the window or the bar changes, or the
  // screen is of another size.
  page.layout = function () {
    if (!page.width) return;
    page.screenScale = window.QuilmaraLayout(page.width, page.height, page.scale);
    page.laidOut = true;
    page.laidOutFor = window.innerWidth + ' x ' + window.innerHeight;
    if (page.placeViews) page.placeViews();
  };
  page.laidOut = page.width === 640 && page.height === 480 && !!window.QuilmaraLayout.done;
  window.addEventListener('resize', page.layout);
  // A message in the bar may take more lines: the screen still fits.
  if (window.ResizeObserver) new ResizeObserver(page.layout).observe(page.bar);

  // The backend's wait: until an input event, or Ms milliseconds; 0 is one
  // turn of the event loop, which a message gives without a timer's delay.
  var channel = new MessageChannel();
  var turn = null;
  channel.port1.onmessage = function () {
    var go = turn;
    turn = null;
    if (go) page.resume(go);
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
      page.resume(wakeUp);
    }
  };
  // The program goes on (the waiting import returning Value); its end
  // (exit) comes back here as an ExitStatus.
  page.resume = function (wakeUp, value) {
    try {
      wakeUp(value);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  };
  // An input event for the backend: Kind 1 a move, 2 the buttons, 3 a key
  // (Name; Buttons 1 for a window key), 4 the wheel (Buttons 1 up, -1
  // down), 5 a file of the module's file system (Name) to open as if
  // dropped on the screen.
  page.post = function (e) {
    page.events.push(e);
    if (page.waker) page.waker();
  };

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

  // The program's end: its display closed (page_closed), then, once it has
  // written its settings file, the exit.
  page.ended = function () {
    page.closing = true;
  };
  Module.quit = function (status, toThrow) {
    // main() returns, its stack unwound, when the program first waits: no end.
    if (Asyncify.currData) throw toThrow;
    page.hasEnded = true;
    page.running = false;
    page.say('The program has ended. Reload the page to start it again.');
    throw toThrow;
  };
})();
