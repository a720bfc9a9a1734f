// The page's input for the program: the mouse, a pen and fingers on the
// screen through Pointer Events, and the keys, from a keyboard or from the
// on-screen keyboard that a text field off the screen brings up while the
// program waits for typing. Everything becomes events of the page's queue
// (pre.js page.post), in the screen's pixels.
(function () {
  var page = Module.quilmaraPage;
  var canvas = page.canvas;
  var LONG_PRESS_MS = 500;  // a finger held still this long is the right button
  var STILL_PX = 8;         // ... when it moved no farther (CSS pixels)

  // The screen pixel under a point of the page.
  function at(e) {
    var r = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((e.clientX - r.left) * page.width) / r.width),
      y: Math.floor(((e.clientY - r.top) * page.height) / r.height),
    };
  }
  var sent = 0;  // the buttons the program was last given
  function move(p) {
    page.post({ kind: 1, x: p.x, y: p.y, buttons: sent, name: '' });
  }
  function buttons(p, b) {
    sent = b;
    page.post({ kind: 2, x: p.x, y: p.y, buttons: b, name: '' });
  }
  // The buttons of a mouse or pen as the program's: left 1, right 2, both
  // 3. The middle button is both; a pen's barrel button and its eraser are
  // the right button.
  function programButtons(b) {
    return (b & 1 ? 1 : 0) | (b & 2 || b & 32 ? 2 : 0) | (b & 4 ? 3 : 0);
  }
  // A move with the buttons as they are now: a change of the buttons (a
  // mouse presses its second button without a pointerdown) or a move, with
  // the moves the browser merged into this one first.
  function mouseMove(e) {
    var b = programButtons(e.buttons);
    var all = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    if (b === sent)
      for (var i = 0; i + 1 < all.length; ++i) move(at(all[i]));
    if (b !== sent) buttons(at(e), b);
    else move(at(e));
  }

  // A finger: one down is the left button where it came down once it
  // moves (or lifts: a click); held still it is the right button; a second
  // finger while the first is down makes both, at the first's point.
  var finger = null;  // { id, start, startX, startY, state: 'wait' | 'left' | 'right' | 'both', timer, second }
  function fingerDown(e) {
    if (!finger) {
      var start = at(e);
      finger = { id: e.pointerId, start: start, startX: e.clientX, startY: e.clientY, state: 'wait', second: null };
      finger.timer = setTimeout(function () {
        if (!finger || finger.state !== 'wait') return;
        finger.state = 'right';
        move(finger.start);
        buttons(finger.start, 2);
      }, LONG_PRESS_MS);
      return;
    }
    if (finger.second !== null || e.pointerId === finger.id) return;
    finger.second = e.pointerId;
    clearTimeout(finger.timer);
    if (finger.state === 'wait') move(finger.start);
    finger.state = 'both';
    buttons(finger.last || finger.start, 3);
  }
  function fingerMove(e) {
    if (!finger || e.pointerId !== finger.id) return;
    var p = at(e);
    if (finger.state === 'wait') {
      if (Math.hypot(e.clientX - finger.startX, e.clientY - finger.startY) <= STILL_PX) return;
      clearTimeout(finger.timer);
      finger.state = 'left';
      move(finger.start);
      buttons(finger.start, 1);
    }
    finger.last = p;
    move(p);
  }
  function fingerUp(e) {
    if (!finger) return;
    if (e.pointerId === finger.second) {
      finger.second = -1;  // both stay until the first finger lifts
      return;
    }
    if (e.pointerId !== finger.id) return;
    clearTimeout(finger.timer);
    if (finger.state === 'wait') {
      move(finger.start);
      buttons(finger.start, 1);
    }
    buttons(finger.last || finger.start, 0);
    finger = null;
  }

  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {}
    // Focus leaves the bar's controls; the text field keeps it while the
    // program waits for typing (a tap brings the on-screen keyboard up again).
    var a = document.activeElement;
    if (a && a !== field && a.blur) a.blur();
    if (page.typingWanted) showKeyboard();
    if (e.pointerType === 'touch') fingerDown(e);
    else buttons(at(e), programButtons(e.buttons));
  });
  // Moves and releases anywhere, so that the pointer stops at the screen's
  // edge; a pen's hover moves the pointer too.
  window.addEventListener('pointermove', function (e) {
    if (e.pointerType === 'touch') fingerMove(e);
    else mouseMove(e);
  });
  function up(e) {
    if (e.pointerType === 'touch') fingerUp(e);
    else if (programButtons(e.buttons) !== sent) buttons(at(e), programButtons(e.buttons));
  }
  window.addEventListener('pointerup', up);
  window.addEventListener('pointercancel', function (e) {
    if (e.pointerType === 'touch') fingerUp(e);
    else if (sent !== 0) buttons(at(e), 0);
  });
  ['contextmenu', 'auxclick', 'selectstart', 'dblclick'].forEach(function (type) {
    canvas.addEventListener(type, function (e) {
      e.preventDefault();
    });
  });
  // No scroll, zoom or selection from gestures on the screen (touch-action
  // in the page's style does the rest).
  canvas.addEventListener('touchstart', function (e) {
    e.preventDefault();
  }, { passive: false });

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
  var FULL_SCREEN_KEY = 2;  // 1 + HostKey::FullScreen, as PageWindowKey answers
  function key(name) {
    page.post({ kind: 3, x: 0, y: 0, buttons: 0, name: name });
  }
  window.addEventListener('keydown', function (e) {
    var t = e.target;
    if (t !== field && t && (t.tagName === 'SELECT' || t.tagName === 'INPUT' || t.tagName === 'BUTTON')) return;
    // An on-screen keyboard's key comes as the text field's input below.
    if (e.isComposing || e.keyCode === 229 || e.key === 'Unidentified') return;
    // The window keys (undo, redo, the screenshot, ...), which the program
    // never sees as keys, as in the window; full screen is the page's own.
    var host = hostKeyName(e);
    var does = host ? page.call('_PageWindowKey', host) : 0;
    if (does) {
      // A copy or a paste is one for each press, as in the window. A paste
      // key keeps its default: the browser's paste event brings the picture
      // (web/exchange.js).
      var word = page.callText('_PageWindowKeyWord', host);
      if (word === 'paste') {
        if (!e.repeat) page.pasteKey();
        return;
      }
      e.preventDefault();
      if (does === FULL_SCREEN_KEY) page.toggleFullScreen();
      else if (word === 'copy') {
        if (!e.repeat) page.copyKey(host);
      } else page.post({ kind: 3, x: 0, y: 0, buttons: 1, name: host });
      return;
    }
    var name = keyName(e);
    if (!name) return;
    // Ctrl+V reaches the program as ever, and the browser's paste too.
    if (name !== 'Ctrl+V') e.preventDefault();
    key(name);
  });

  // The text field off the screen: focused while the program waits for
  // typing, so that a device without a keyboard shows its own. What is
  // typed there reaches the program key by key: what the field gained as
  // the keys of its characters, what it lost as Backspaces (an on-screen
  // keyboard corrects a word so too). The field keeps two spaces, so that
  // Backspace always has something to take, and Enter submits its form.
  var field = document.getElementById('typing');
  var KEEP = '  ';
  var last = KEEP;
  function reset() {
    field.value = last = KEEP;
    try {
      field.setSelectionRange(KEEP.length, KEEP.length);
    } catch (err) {}
  }
  function showKeyboard() {
    if (document.activeElement !== field) {
      reset();
      field.focus({ preventScroll: true });
    }
    if (navigator.virtualKeyboard && navigator.virtualKeyboard.show) navigator.virtualKeyboard.show();
  }
  page.typing = function (wanted) {
    page.typingWanted = wanted;
    document.body.classList.toggle('typing', wanted);
    if (wanted) showKeyboard();
    else if (document.activeElement === field) field.blur();
  };
  page.showKeyboard = showKeyboard;
  function typed(text) {
    for (var i = 0; i < text.length; ++i) {
      var c = text.charAt(i);
      if (c === ' ') key('Space');
      else if (c.charCodeAt(0) > 32 && c.charCodeAt(0) < 127) key(c);
    }
  }
  function changed(composing) {
    var now = field.value, same = 0;
    while (same < now.length && same < last.length && now.charAt(same) === last.charAt(same)) ++same;
    for (var i = same; i < last.length; ++i) key('Backspace');
    typed(now.slice(same));
    last = now;
    if (!composing) reset();
  }
  field.addEventListener('input', function (e) {
    changed(e.isComposing);
  });
  field.addEventListener('compositionend', function () {
    changed(false);
  });
  field.form.addEventListener('submit', function (e) {
    e.preventDefault();
    key('Enter');
  });
  reset();
})();
