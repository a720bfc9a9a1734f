// The screen's size and the bar's place in the page: the page (web/stamp.js)
// has this inline at the end of its body, so that the bar is laid out while
// the module still comes; web/pre.js calls it again when the window, the bar
// or the screen changes. window.QuilmaraLayout(W, H, UrlScale) places the
// canvas #screen of W x H screen pixels and returns its scale.
//
// The bar goes across the top, in a column beside the screen, or folded into
// one line with the rest behind its button. Each is tried with the bar's
// message left out; the one whose room takes the screen largest wins, the
// fuller bar on a tie (but one line over a bar of more than two, on a narrow
// page). The screen then takes what room the bar leaves with its message.
window.QuilmaraLayout = (function () {
  var BARS = ['top', 'side', 'line'];
  var bar = document.getElementById('bar'), canvas = document.getElementById('screen');
  var status = document.getElementById('status');
  // The scale of a W x H screen in a room of RoomW x RoomH device pixels:
  // the largest whole one that fits; when that leaves more than a fifth of
  // both the width and the height unused, the largest that fits (the
  // browser samples the nearest pixel). The URL's scale caps the whole one.
  function scaleFor(w, h, roomW, roomH, urlScale) {
    var fits = Math.min(roomW / w, roomH / h);
    var whole = Math.max(1, Math.floor(fits));
    if (urlScale > 0) return Math.min(urlScale, whole);
    if (fits < 1) return fits;
    if (roomW - whole * w > roomW / 5 && roomH - whole * h > roomH / 5) return fits;
    return whole;
  }
  function roomOf(kind, w, h, urlScale) {
    bar.className = kind;
    var b = bar.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var room = kind === 'side'
      ? { left: b.right, top: 0, width: window.innerWidth - b.right, height: window.innerHeight }
      : { left: 0, top: b.bottom, width: window.innerWidth, height: window.innerHeight - b.bottom };
    room.kind = kind;
    room.barHeight = b.height;
    room.scale = scaleFor(w, h, Math.max(0, room.width * ratio), Math.max(0, room.height * ratio), urlScale);
    return room;
  }
  function layout(w, h, urlScale) {
    var open = bar.classList.contains('open'), message = document.createDocumentFragment();
    while (status.firstChild) message.appendChild(status.firstChild);
    var best = null, rooms = {};
    for (var i = 0; i < BARS.length; ++i) {
      var room = (rooms[BARS[i]] = roomOf(BARS[i], w, h, urlScale));
      if (!best || room.scale > best.scale + 1e-9) best = room;
    }
    if (best.kind === 'top' && rooms.line.scale >= best.scale - 1e-9 && rooms.top.barHeight > 2.5 * rooms.line.barHeight)
      best = rooms.line;
    status.appendChild(message);
    best = roomOf(best.kind, w, h, urlScale);
    if (open) bar.classList.add('open');
    var ratio = window.devicePixelRatio || 1;
    var cw = Math.floor(w * best.scale) / ratio, ch = Math.floor(h * best.scale) / ratio;
    var s = canvas.style;
    s.width = cw + 'px';
    s.height = ch + 'px';
    s.left = best.left + Math.max(0, (best.width - cw) / 2) + 'px';
    s.top = best.top + (best.kind === 'side' ? Math.max(0, (best.height - ch) / 2) : 0) + 'px';
    return best.scale;
  }
  var scale = /[?&]scale=([1-8])(&|$)/.exec(location.search);
  layout(640, 480, scale ? Number(scale[1]) : 0);
  layout.done = true;
  return layout;
})();
