// Fill and colour pick at the pointer: a scan-line fill of the 4-connected
// region on a copy of the drawing area, written back row span by row span,
// and the pixel under the pointer read as the palette's cell would give it.
#include "tools/pixeltools.h"

#include <algorithm>
#include <vector>

#include "common/globals.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "picture/canvas.h"
#include "tools/shapes.h"
#include "ui/mainwindow.h"

namespace {

// Runs F with the block outline off the screen, if it is on, and puts it
// back afterwards: F sees the picture as if no block were marked.
template <typename F>
void WithoutOutline(F f) {
  const bool outline = BlockOutlineShown();
  if (outline) ToggleBlockOutline();
  f();
  if (outline) ToggleBlockOutline();
}

// A copy of a rectangle of the screen, row by row.
struct Area {
  Rect16 R;
  int W = 0, H = 0;
  std::vector<uint8_t> Pixels;
  uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * W + x]; }
};

// The rows of the fill: the columns each row changed in (none while From > To).
struct ChangedRows {
  std::vector<int> From, To;
  void Mark(int y, int x1, int x2) {
    From[y] = std::min(From[y], x1);
    To[y] = std::max(To[y], x2);
  }
};

// A stretch of a row to look for the region in: columns X1 ... X2 of row
// Y, which the span filled in row Y - Dy covers.
struct Seed {
  int X1, X2, Y, Dy;
};

// The scan-line fill of the region of Target around (X, Y) with Value: each
// span of the region is filled whole, and the rows above and below are
// sought within its columns; back toward the row a span was found from only
// where it reaches past the stretch that led to it (the rest of that row
// under it was that span, filled already).
void ScanLineFill(Area& a, int x, int y, uint8_t target, uint8_t value, ChangedRows& changed) {
  std::vector<Seed> seeds{{x, x, y, 1}, {x, x, y - 1, -1}};
  while (!seeds.empty()) {
    const Seed s = seeds.back();
    seeds.pop_back();
    if (s.Y < 0 || s.Y >= a.H) continue;
    uint8_t* row = &a.At(0, s.Y);
    for (int sx = s.X1; sx <= s.X2; ++sx) {
      if (row[sx] != target) continue;
      int l = sx, r = sx;
      while (l > 0 && row[l - 1] == target) --l;
      while (r + 1 < a.W && row[r + 1] == target) ++r;
      std::fill(row + l, row + r + 1, value);
      changed.Mark(s.Y, l, r);
      seeds.push_back({l, r, s.Y + s.Dy, s.Dy});
      if (l < s.X1) seeds.push_back({l, s.X1 - 1, s.Y - s.Dy, -s.Dy});
      if (r > s.X2) seeds.push_back({s.X2 + 1, r, s.Y - s.Dy, -s.Dy});
      sx = r + 1;
    }
  }
}

// The area a fill may reach: the whole screen in full-screen mode, the
// canvas inside its frame in the window.
Rect16 FillArea() {
  if (App.FullScreenMode) return Rect16{0, 0, GetMaxX(), GetMaxY()};
  return CanvasInside();
}

bool InArea(const Rect16& r, int x, int y) { return x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2; }

}  // namespace

void FillRegion(int x, int y, uint16_t colour) {
  Area a;
  a.R = FillArea();
  if (!InArea(a.R, x, y)) return;
  a.W = a.R.X2 - a.R.X1 + 1;
  a.H = a.R.Y2 - a.R.Y1 + 1;
  a.Pixels.resize(static_cast<size_t>(a.W) * a.H);
  const auto value = static_cast<uint8_t>(colour & (Graph.Colours == 2 ? 1 : 15));
  WithoutOutline([&] {
    for (int row = 0; row < a.H; ++row) GetPixelRow(a.R.X1, a.R.Y1 + row, &a.At(0, row), a.W);
    const uint8_t target = a.At(x - a.R.X1, y - a.R.Y1);
    if (target == value) return;
    ChangedRows changed{std::vector<int>(static_cast<size_t>(a.H), a.W),
                        std::vector<int>(static_cast<size_t>(a.H), -1)};
    ScanLineFill(a, x - a.R.X1, y - a.R.Y1, target, value, changed);
    for (int row = 0; row < a.H; ++row)
      if (changed.From[row] <= changed.To[row])
        PutPixelRow(a.R.X1 + changed.From[row], a.R.Y1 + row, &a.At(changed.From[row], row),
                    changed.To[row] - changed.From[row] + 1, 16);
  });
}

void FillAtPointer() { FillRegion(MouseState.X, MouseState.Y, DrawingColour()); }

uint16_t PickAtPointer() {
  uint16_t colour = 0;
  WithoutOutline([&] { colour = GetPixel(MouseState.X, MouseState.Y); });
  DrawSwatch(colour);
  return colour;
}
