// The screen's size and the bar's place in the page: laid out first as the
// page's script starts (the first of its parts), before the module's
// start; web/pre.js lays it out again when the window, the bar or the
// screen changes. window.QuilmaraLayout(W, H, UrlScale) places the canvas
// #screen of W x H screen pixels and returns its scale.
//
// The bar goes across the top, in a column beside the screen, or folded into
// one line with the rest behind its button. Each is tried with the bar's
// message left out; the one whose room takes the screen largest wins, the
// fuller bar on a tie (but one line over a bar of more than two, on a narrow
// page). The screen then takes what room the bar leaves with its message.
window.QuilmaraLayout = (function () {
  // The column's width and the folded bar's height, as the page's style
  // gives them (#bar.side, #bar.line): only the bar across the top is measured.
  var SIDE_WIDTH = 208, LINE_HEIGHT = 32;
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
  // The room each place of the bar leaves, in CSS pixels, the bar across the
  // top TopHeight high.
  function rooms(topHeight) {
    var W = window.innerWidth, H = window.innerHeight;
    return {
      top: { kind: 'top', left: 0, top: topHeight, width: W, height: H - topHeight, bar: topHeight },
      side: { kind: 'side', left: SIDE_WIDTH, top: 0, width: W - SIDE_WIDTH, height: H, bar: H },
      line: { kind: 'line', left: 0, top: LINE_HEIGHT, width: W, height: H - LINE_HEIGHT, bar: LINE_HEIGHT },
    };
  }
  function withScale(room, w, h, urlScale) {
    var ratio = window.devicePixelRatio || 1;
    room.scale = scaleFor(w, h, Math.max(0, room.width * ratio), Math.max(0, room.height * ratio), urlScale);
    return room;
  }
  // The bar across the top: its height, with the message or without it.
  function topHeight(withMessage) {
    var message = null;
    if (!withMessage) {
      message = document.createDocumentFragment();
      while (status.firstChild) message.appendChild(status.firstChild);
    }
    var open = bar.classList.contains('open');
    bar.className = 'top';
    var height = bar.getBoundingClientRect().height;
    if (message) status.appendChild(message);
    if (open) bar.classList.add('open');
    return height;
  }
  function layout(w, h, urlScale) {
    var r = rooms(topHeight(false)), best = null;
    ['top', 'side', 'line'].forEach(function (kind) {
      var room = withScale(r[kind], w, h, urlScale);
      if (!best || room.scale > best.scale + 1e-9) best = room;
    });
    if (best.kind === 'top' && r.line.scale >= best.scale - 1e-9 && r.top.bar > 2.5 * LINE_HEIGHT) best = r.line;
    // Across the top, the bar's message may take more lines.
    if (best.kind === 'top' && status.textContent.trim()) best = withScale(rooms(topHeight(true)).top, w, h, urlScale);
    var open = bar.classList.contains('open');
    bar.className = best.kind;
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
