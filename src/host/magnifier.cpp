// The magnifier's view composed from the frame's picture, and its place
// beside or over the screen.
#include "host/magnifier.h"

#include <algorithm>
#include <cstdlib>

MagnifierState Magnifier;

namespace {

constexpr uint32_t kOffScreen = 0xFF202028;  // no colour of the screen's palette
constexpr uint32_t kFrameColour = 0xFF808080;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
constexpr int kGridFrom = 6;  // the magnification from which the grid is drawn

// A grid line over a colour: a little lighter or darker than it.
uint32_t GridOver(uint32_t c) { return c ^ 0x00282828; }

// True when white shows better than black over the colour.
bool Dark(uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return r * 3 + g * 6 + b < 128 * 10;
}

// Fills a rectangle of the view, cut to it.
void FillRect(std::vector<uint32_t>& out, int stride, int x1, int y1, int x2, int y2, uint32_t c) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, stride - 1);
  y2 = std::min(y2, stride - 1);
  for (int y = y1; y <= y2; ++y)
    std::fill(&out[static_cast<size_t>(y) * stride + x1], &out[static_cast<size_t>(y) * stride + x2] + 1, c);
}

// A ring one host pixel wide round the rectangle (X1, Y1)-(X2, Y2).
void Ring(std::vector<uint32_t>& out, int stride, int x1, int y1, int x2, int y2, uint32_t c) {
  FillRect(out, stride, x1, y1, x2, y1, c);
  FillRect(out, stride, x1, y2, x2, y2, c);
  FillRect(out, stride, x1, y1, x1, y2, c);
  FillRect(out, stride, x2, y1, x2, y2, c);
}

int StepIndex(int magnification) {
  for (int i = 0; i < static_cast<int>(std::size(MagnifierSteps)); ++i)
    if (MagnifierSteps[i] >= magnification) return i;
  return static_cast<int>(std::size(MagnifierSteps)) - 1;
}

// The corner of the frame farthest from the point, inset by the gap.
ViewPlace FarthestCorner(const FrameView& f, int fw, int fh, int side, int wx, int wy) {
  const int inset = MagnifierGap * f.Scale;
  const int left = f.X + inset, right = f.X + fw - inset - side;
  const int top = f.Y + inset, bottom = f.Y + fh - inset - side;
  ViewPlace p;
  p.X = std::abs(wx - left) > std::abs(wx - (right + side)) ? left : right;
  p.Y = std::abs(wy - top) > std::abs(wy - (bottom + side)) ? top : bottom;
  return p;
}

}  // namespace

void ToggleMagnifier(MagnifierState& m) {
  m.Shown = !m.Shown;
  ++m.Changes;
}

bool StepMagnification(MagnifierState& m, int direction) {
  const int i = StepIndex(m.Magnification);
  const int next = std::clamp(i + (direction > 0 ? 1 : -1), 0, static_cast<int>(std::size(MagnifierSteps)) - 1);
  if (MagnifierSteps[next] == m.Magnification) return false;
  m.Magnification = MagnifierSteps[next];
  ++m.Changes;
  return true;
}

void PressMagnificationKey(MagnifierState& m, std::string_view key) {
  if (m.Shown) StepMagnification(m, key.rfind("Shift+", 0) == 0 ? -1 : 1);
}

void ComposeMagnifier(const MagnifierState& m, const FrameState& frame, int px, int py, int scale,
                      std::vector<uint32_t>& out) {
  const int side = MagnifierSide * scale, border = MagnifierFrame * scale;
  out.assign(static_cast<size_t>(side) * side, kFrameColour);
  const int cell = m.Magnification * scale, cells = MagnifierInside / m.Magnification;
  const int first_x = px - cells / 2, first_y = py - cells / 2;
  const bool grid = m.Magnification >= kGridFrom;
  for (int cy = 0; cy < cells; ++cy) {
    const int sy = first_y + cy;
    for (int cx = 0; cx < cells; ++cx) {
      const int sx = first_x + cx;
      const bool on = sx >= 0 && sy >= 0 && sx < frame.Width && sy < frame.Height &&
                      frame.Picture.size() == static_cast<size_t>(frame.Width) * frame.Height;
      const uint32_t c =
          on ? frame.Colours[frame.Picture[static_cast<size_t>(sy) * frame.Width + sx] & 15] : kOffScreen;
      const int x1 = border + cx * cell, y1 = border + cy * cell;
      FillRect(out, side, x1, y1, x1 + cell - 1, y1 + cell - 1, c);
      if (grid) {
        FillRect(out, side, x1, y1, x1 + cell - 1, y1, GridOver(c));
        FillRect(out, side, x1, y1, x1, y1 + cell - 1, GridOver(c));
      }
    }
  }
  // The pointer's pixel: a ring round its square that shows over its colour,
  // and one of the other colour round that.
  const int x1 = border + (cells / 2) * cell, y1 = border + (cells / 2) * cell;
  const bool onScreen = px >= 0 && py >= 0 && px < frame.Width && py < frame.Height && !frame.Picture.empty();
  const uint32_t under =
      onScreen ? frame.Colours[frame.Picture[static_cast<size_t>(py) * frame.Width + px] & 15] : kOffScreen;
  const uint32_t near = Dark(under) ? kWhite : kBlack, far = Dark(under) ? kBlack : kWhite;
  Ring(out, side, x1 - 1, y1 - 1, x1 + cell, y1 + cell, near);
  Ring(out, side, x1 - 2, y1 - 2, x1 + cell + 1, y1 + cell + 1, far);
  // The frame round the inside stays whole.
  FillRect(out, side, 0, 0, side - 1, border - 1, kFrameColour);
  FillRect(out, side, 0, side - border, side - 1, side - 1, kFrameColour);
  FillRect(out, side, 0, 0, border - 1, side - 1, kFrameColour);
  FillRect(out, side, side - border, 0, side - 1, side - 1, kFrameColour);
}

ViewPlace PlaceMagnifier(int windowW, int windowH, FrameView& frame, int width, int height, int wx, int wy,
                         const ViewPlace& was) {
  frame = FitFrame(windowW, windowH, width, height);
  const int s = frame.Scale, fw = width * s, fh = height * s, gap = MagnifierGap * s, side = MagnifierSide * s;
  ViewPlace p;
  if (windowW - fw >= side + 2 * gap) {
    frame.X = (windowW - fw - gap - side) / 2;
    p.X = frame.X + fw + gap;
    p.Y = frame.Y;
    p.Beside = true;
    return p;
  }
  // Over the frame: where it was, unless the pointer comes within the gap of it.
  const int near = gap;
  const bool kept = !was.Beside && was.X >= frame.X && was.Y >= frame.Y && was.X + side <= frame.X + fw &&
                    was.Y + side <= frame.Y + fh;
  const bool pointerNear =
      wx >= was.X - near && wx < was.X + side + near && wy >= was.Y - near && wy < was.Y + side + near;
  if (kept && !pointerNear) return was;
  return FarthestCorner(frame, fw, fh, side, wx, wy);
}

bool operator==(const ViewPlace& a, const ViewPlace& b) { return a.X == b.X && a.Y == b.Y && a.Beside == b.Beside; }

int WidthWithMagnifier(int width, int scale) { return (width + MagnifierSide + 2 * MagnifierGap) * scale; }
