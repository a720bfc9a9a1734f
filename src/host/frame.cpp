// The frame: the screen's rows compared with the frame presented last, the
// pointer drawn over the changed rectangles, and the frame's place in a window.
#include "host/frame.h"

#include <algorithm>
#include <cstring>

#include "host/snapshot.h"
#include "machine/graph.h"

namespace {

constexpr int kTitleBar = 48;  // the room a desktop takes above a window
constexpr int kMaxScale = 8;

// Spans are inclusive. An empty one is From = Width, To = -1, so the first widening sets both
// ends.
void Widen(FrameState& f, int y, int from, int to) {
  f.SpanFrom[y] = std::min(f.SpanFrom[y], from);
  f.SpanTo[y] = std::max(f.SpanTo[y], to);
}

// Marks the pointer's 16 x 16 image, cut to the frame.
void MarkPointer(FrameState& f, const PointerLook& p) {
  if (!p.Visible) return;
  // A pointer at Left = -5 marks columns 0 to 10; one wholly off a side gives x1 > x2 and marks
  // nothing.
  const int x1 = std::max(0, p.Left), x2 = std::min(f.Width - 1, p.Left + 15);
  if (x1 > x2) return;
  for (int y = std::max(0, p.Top); y <= std::min(f.Height - 1, p.Top + 15); ++y) Widen(f, y, x1, x2);
}

// Marks where a screen row differs from the picture presented.
void MarkRow(FrameState& f, int y) {
  const size_t w = static_cast<size_t>(f.Width);
  const uint8_t* now = Graph.Pixels.data() + y * w;
  const uint8_t* was = f.Picture.data() + y * w;
  if (std::memcmp(now, was, w) == 0) return;
  // The memcmp has found a difference, so both scans stop inside the row without a bounds test.
  int l = 0, r = f.Width - 1;
  while (now[l] == was[l]) ++l;
  while (now[r] == was[r]) --r;
  Widen(f, y, l, r);
}

// Makes the frame's pixels of a rectangle anew from the picture and the pointer.
void Compose(FrameState& f, const FrameRect& r) {
  const size_t w = static_cast<size_t>(f.Width);
  for (int y = r.Y; y < r.Y + r.H; ++y) {
    const uint8_t* src = f.Picture.data() + y * w + r.X;
    uint32_t* dst = f.Pixels.data() + y * w + r.X;
    for (int i = 0; i < r.W; ++i) dst[i] = f.Colours[src[i] & 15];
  }
  const PointerLook& p = f.Pointer;
  if (!p.Visible) return;
  const uint8_t all = Graph.Colours == 2 ? 1 : 15;
  // The pointer is blended over Picture, not Pixels, so composing a rectangle again never draws it
  // over its own earlier image.
  for (int y = std::max(r.Y, p.Top); y < std::min(r.Y + r.H, p.Top + 16); ++y)
    for (int x = std::max(r.X, p.Left); x < std::min(r.X + r.W, p.Left + 16); ++x) {
      const uint8_t v = PointerOver(p, y - p.Top, x - p.Left, f.Picture[y * w + x], all);
      f.Pixels[y * w + x] = f.Colours[v & 15];
    }
}

// Rounds down for a positive b, where plain division rounds toward zero: -1 / 3 gives 0, but this
// gives -1.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Works in order: mark spans per row, join them into rectangles while copying the screen into
// Picture, then compose Pixels from Picture and the pointer.
bool UpdateFrame(FrameState& f, std::vector<FrameRect>& changed) {
  changed.clear();
  if (Graph.Width <= 0 || Graph.Height <= 0 || Graph.Pixels.size() != static_cast<size_t>(Graph.Width) * Graph.Height)
    return false;
  if (f.Width != Graph.Width || f.Height != Graph.Height) {
    f.Width = Graph.Width;
    f.Height = Graph.Height;
    f.Picture.assign(Graph.Pixels.size(), 0);
    f.Pixels.assign(Graph.Pixels.size(), 0);
    f.SpanFrom.assign(static_cast<size_t>(f.Height), f.Width);
    f.SpanTo.assign(static_cast<size_t>(f.Height), -1);
    f.Whole = true;
  }
  // A pending Whole gets past the counts, so InvalidateFrame takes effect on an unchanged screen
  // too.
  if (!f.Whole && Graph.Changes == f.GraphChanges && MouseDriver.Changes == f.PointerChanges) return false;
  f.GraphChanges = Graph.Changes;
  f.PointerChanges = MouseDriver.Changes;

  const auto pal = ScreenPalette();
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = 0xFF000000u | (uint32_t{pal[i][0]} << 16) | (uint32_t{pal[i][1]} << 8) | pal[i][2];
  // MarkRow compares pixel values, not colours, so a new palette has to force the whole frame.
  if (!std::equal(colours, colours + 16, f.Colours)) {
    std::copy(colours, colours + 16, f.Colours);
    f.Whole = true;
  }
  const PointerLook look = MouseDriverLook();
  if (f.Whole) {
    for (int y = 0; y < f.Height; ++y) Widen(f, y, 0, f.Width - 1);
  } else {
    for (int y = std::max(0, Graph.DirtyTop); y <= std::min(f.Height - 1, Graph.DirtyBottom); ++y) MarkRow(f, y);
    // The old place is marked to erase the pointer, the new one to draw it; f.Pointer must
    // therefore keep the old look until after this.
    if (!(look == f.Pointer)) {
      MarkPointer(f, f.Pointer);
      MarkPointer(f, look);
    }
  }
  // 0 to -1 is the empty range: with no further drawing, the next call compares no rows.
  Graph.DirtyTop = 0;
  Graph.DirtyBottom = -1;
  f.Whole = false;
  f.Pointer = look;

  // Consecutive changed rows make one rectangle, as wide as their spans together.
  const size_t w = static_cast<size_t>(f.Width);
  for (int y = 0; y < f.Height;) {
    if (f.SpanFrom[y] > f.SpanTo[y]) {
      ++y;
      continue;
    }
    // Spans 3 to 5 on row 10 and 8 to 9 on row 11 give X = 3, Y = 10, W = 7, H = 2.
    FrameRect r{f.SpanFrom[y], y, 0, 0};
    int right = f.SpanTo[y];
    int end = y;
    for (; end < f.Height && f.SpanFrom[end] <= f.SpanTo[end]; ++end) {
      r.X = std::min(r.X, f.SpanFrom[end]);
      right = std::max(right, f.SpanTo[end]);
      std::memcpy(f.Picture.data() + end * w + f.SpanFrom[end], Graph.Pixels.data() + end * w + f.SpanFrom[end],
                  static_cast<size_t>(f.SpanTo[end] - f.SpanFrom[end] + 1));
      // Emptied here, so the next call starts with no marks.
      f.SpanFrom[end] = f.Width;
      f.SpanTo[end] = -1;
    }
    r.W = right - r.X + 1;
    r.H = end - y;
    changed.push_back(r);
    y = end;
  }
  for (const FrameRect& r : changed) Compose(f, r);
  return !changed.empty();
}

void InvalidateFrame(FrameState& f) { f.Whole = true; }

FrameView FitFrame(int windowW, int windowH, int width, int height) {
  FrameView v;
  if (width <= 0 || height <= 0) return v;
  // A window smaller than the frame still gets scale 1, and the offsets turn negative: width 640
  // in 600 gives X = -20.
  v.Scale = std::max(1, std::min(windowW / width, windowH / height));
  v.X = (windowW - width * v.Scale) / 2;
  v.Y = (windowH - height * v.Scale) / 2;
  return v;
}

void WindowToScreen(const FrameView& v, int wx, int wy, int& x, int& y) {
  // With X = 10 and Scale = 2, wx = 9 gives -1 rather than column 0.
  x = FloorDiv(wx - v.X, v.Scale);
  y = FloorDiv(wy - v.Y, v.Scale);
}

int LargestScaleThatFits(int usableW, int usableH, int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  // For 640 x 350 in 1920 x 1080, the width allows 3 but (1080 - 48) / 350 allows 2, so the result
  // is 2.
  return std::clamp(std::min(usableW / width, (usableH - kTitleBar) / height), 1, kMaxScale);
}
