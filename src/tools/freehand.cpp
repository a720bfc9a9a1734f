// The freehand tools: the pen, which joins the sampled pointer positions with
// line segments, and the brush, which stamps a solid square at each of them.
#include "tools/freehand.h"

#include "input/mouse.h"
#include "machine/graph.h"
#include "picture/history.h"
#include "screen/geometry.h"

namespace {

// The brush sizes 1, 2 and 3: how far the square reaches right of and below
// the hot spot, and the pointer that frames it.
struct BrushKind {
  int Reach;
  const CursorShape* Cursor;
};

BrushKind BrushOfSize(int size) {
  switch (size) {
    case 3: return {15, &CursorBrushLarge};
    case 2: return {9, &CursorBrushMedium};
    default: return {4, &CursorBrushSmall};
  }
}

bool InRect(int x1, int y1, int x2, int y2) {
  return PointInRect(MouseState.X, MouseState.Y, x1, y1, x2, y2);
}

}  // namespace

void PenTool(int x1, int y1, int x2, int y2) {
  for (;;) {
    const int x = PollMouseX();
    const int y = PollMouseY();
    if (!PointInRect(x, y, x1, y1, x2, y2)) return;
    // A stroke starts where the pointer is now: a stroke that left the
    // canvas is not joined to the point where the pointer came back.
    MoveTo(x, y);
    // A stroke, from the press to the release (or to the canvas's edge), is
    // one step of the picture's history.
    bool stroke = false;
    while (LeftButtonDown() && InRect(x1, y1, x2, y2)) {
      if (!stroke) BeginStep();
      stroke = true;
      HideMouse();
      LineTo(MouseState.X, MouseState.Y);
      ShowMouse();
    }
    if (stroke) EndStep();
  }
}

void BrushTool(int size, int x1, int y1, int x2, int y2) {
  const BrushKind brush = BrushOfSize(size);
  const int r = brush.Reach;
  SetCursorShape(*brush.Cursor);
  PollMouse();
  SetFillStyle(SolidFill, GetColor());
  const int right = x2 - r, bottom = y2 - r;
  bool stroke = false;  // a stroke, from the press to the release, is one step of the history
  while (InRect(x1, y1, right, bottom)) {
    if (LeftButtonDown() && InRect(x1, y1, right, bottom)) {
      if (!stroke) BeginStep();
      stroke = true;
      HideMouse();
      Bar(MouseState.X, MouseState.Y, MouseState.X + r, MouseState.Y + r);
      ShowMouse();
    } else if (stroke) {
      EndStep();
      stroke = false;
    }
  }
  if (stroke) EndStep();
  SetCursorShape(CursorArrow);
}
