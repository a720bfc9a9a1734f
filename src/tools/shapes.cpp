// The shape tools: XOR rubber-band lines and rectangles, circles from a centre
// over a saved square, and the dotted outline that marks the block.
#include "tools/shapes.h"

#include <algorithm>

#include "common/globals.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "picture/canvas.h"
#include "screen/geometry.h"
#include "screen/images.h"

namespace {

// What the running shape tool keeps of the picture it draws on. An undo or a
// redo while it has control replaces the picture, and the tool's entry in
// the tool table forgets it (RubberBandForgets, CircleForgets, BlockForgets).
struct ShapeRun {
  bool HasBand = false;    // the line or rectangle tool: the last band of the run is on the screen
  bool HasCentre = false;  // the circle tool: a centre is set and the square around it saved
  SavedImage Square;
  bool BlockRuns = false;  // the block tool: it has control,
  bool HasPress = false;   // and has drawn an outline;
  uint16_t BlockColour = 0;  // the drawing colour it gives back when it ends
};
ShapeRun run;

// The canvas corners a tool was called with; a point is in the canvas only
// strictly between them.
struct Canvas {
  int X1, Y1, X2, Y2;
  bool HasPointer() const { return PointInRect(MouseState.X, MouseState.Y, X1, Y1, X2, Y2); }
};

// An outline dragged in XOR mode. A line runs from A to B; a rectangle has
// A as its top-left and B as its bottom-right corner.
enum class OutlineKind { Line, Rectangle };
struct RubberBand {
  OutlineKind Kind = OutlineKind::Line;
  int Ax = 0, Ay = 0, Bx = 0, By = 0;
};

void DrawBand(const RubberBand& b) {
  if (b.Kind == OutlineKind::Line) Line(b.Ax, b.Ay, b.Bx, b.By);
  else Rectangle(b.Ax, b.Ay, b.Bx, b.By);
}

void DrawBandHidden(const RubberBand& b) {
  HideMouse();
  DrawBand(b);
  ShowMouse();
}

// Starts a band at the pointer: A at the pointer, B the given step right of
// and below it.
RubberBand SeedBand(OutlineKind kind, int step) {
  RubberBand b;
  b.Kind = kind;
  b.Ax = MouseState.X;
  b.Ay = MouseState.Y;
  b.Bx = b.Ax + step;
  b.By = b.Ay + step;
  return b;
}

// The corner rule: the rectangle stays normalised by comparing the pointer
// with its current top-left corner. Right of and below it, the bottom-right
// corner follows the pointer; left of or above it, the top-left corner jumps
// to the pointer and its old value becomes the right or bottom edge. A
// pointer level with the corner in x or in y changes nothing.
void ApplyCornerRule(int px, int py, int& ax, int& ay, int& bx, int& by) {
  if (px == ax || py == ay) return;
  if (px > ax) {
    bx = px;
  } else {
    bx = ax;
    ax = px;
  }
  if (py > ay) {
    by = py;
  } else {
    by = ay;
    ay = py;
  }
}

// While the left button alone is down and the pointer is in the canvas, the
// band follows the pointer: drawn once more to remove it, moved, drawn anew.
void DragBand(RubberBand& b, const Canvas& c) {
  while (LeftButtonDown() && c.HasPointer()) {
    HideMouse();
    DrawBand(b);
    if (b.Kind == OutlineKind::Line) {
      b.Bx = MouseState.X;
      b.By = MouseState.Y;
    } else {
      ApplyCornerRule(MouseState.X, MouseState.Y, b.Ax, b.Ay, b.Bx, b.By);
    }
    DrawBand(b);
    ShowMouse();
  }
}

// The line and rectangle tools. Between presses the tool waits for a click
// or a key and then looks at the pointer: a left press in the canvas starts a
// new band, a right press anywhere toggles the last band of the run, and the
// tool ends when the last poll found the pointer outside the canvas.
void RubberBandTool(OutlineKind kind, const Canvas& c) {
  SetWriteMode(XORPut);
  run.HasBand = false;
  RubberBand band;
  PollMouse();
  while (c.HasPointer()) {
    WaitClickOrKey();
    if (MouseState.Buttons == 1 && c.HasPointer()) {
      band = SeedBand(kind, 1);
      DrawBandHidden(band);
      run.HasBand = true;
    }
    if (run.HasBand) DragBand(band, c);
    if (run.HasBand && RightButtonDown()) {
      WaitButtonRelease();
      if (run.HasBand) DrawBandHidden(band);
    }
  }
  run.HasBand = false;
  SetWriteMode(CopyPut);
}

// How far from the centre the centre mark, a circle of radius 1, reaches:
// one pixel, or two with thick lines.
int MarkReach() {
  LineSettingsType line;
  GetLineSettings(line);
  return line.Thickness >= ThickWidth ? 2 : 1;
}

}  // namespace

void LineTool(int x1, int y1, int x2, int y2) {
  RubberBandTool(OutlineKind::Line, Canvas{x1, y1, x2, y2});
}

void RectangleTool(int x1, int y1, int x2, int y2) {
  RubberBandTool(OutlineKind::Rectangle, Canvas{x1, y1, x2, y2});
}

void CircleTool(int x1, int y1, int x2, int y2) {
  const Canvas c{x1, y1, x2, y2};
  run.HasCentre = false;
  bool pressOnCentre = false;  // the left button has stayed down since it set the centre
  int cx = 0, cy = 0, r = 0, half = 0;
  PollMouse();
  while (c.HasPointer()) {
    // A left press sets a new centre at every poll while it lasts, except
    // while the pointer stays on the centre this press has set: saving the
    // square again there would keep the centre mark in it for good.
    const bool left = LeftButtonDown();
    if (!left) pressOnCentre = false;
    if (left && c.HasPointer() && !(pressOnCentre && MouseState.X == cx && MouseState.Y == cy)) {
      // A new centre fixes whatever was drawn from the old one.
      if (run.HasCentre) FreeImage(run.Square);
      cx = MouseState.X;
      cy = MouseState.Y;
      r = std::min({MaxCircleRadius, cx - x1, x2 - cx, cy - y1, y2 - cy});
      // The square also holds the whole centre mark, which thick lines draw
      // beyond a square of half side 1.
      half = std::max(r, MarkReach());
      HideMouse();
      run.Square = CaptureImage(cx - half, cy - half, cx + half, cy + half, false);
      Circle(cx, cy, 1);
      run.HasCentre = true;
      pressOnCentre = true;
      ShowMouse();
    }
    const bool right = run.HasCentre && RightButtonDown();
    if (right && run.HasCentre && WithinRadius(MouseState.X, MouseState.Y, cx, cy, r)) {
      // The radius is taken where the right button is let go.
      WaitButtonRelease();
      if (!run.HasCentre) continue;
      HideMouse();
      PutImage(cx - half, cy - half, run.Square.Image, NormalPut);
      Circle(cx, cy, static_cast<uint16_t>(Distance(cx, cy, MouseState.X, MouseState.Y)));
      ShowMouse();
    }
  }
  CircleForgets();
}

void BlockTool(int x1, int y1, int x2, int y2, Rect16& block) {
  const Canvas c{x1, y1, x2, y2};
  App.BlockDefined = true;
  run.BlockRuns = true;
  run.HasPress = false;
  RubberBand outline;
  SetWriteMode(XORPut);
  run.BlockColour = GetColor();
  SetColor(BlockOutlineColour);
  LineSettingsType line;
  GetLineSettings(line);
  SetLineStyle(DottedLn, 0, NormWidth);
  auto keep = [&] { block = Rect16{outline.Ax, outline.Ay, outline.Bx, outline.By}; };
  for (;;) {
    const int x = PollMouseX();
    const int y = PollMouseY();
    if (!PointInRect(x, y, x1, y1, x2, y2)) break;
    if (RightButtonDown()) break;
    const bool left = LeftButtonDown();
    if (left && c.HasPointer()) {
      // The outline of the previous press is always on the screen, even when
      // no drag step followed it, so it is removed before a new one starts.
      if (run.HasPress) DrawBandHidden(outline);
      run.HasPress = true;
      App.BlockDefined = true;
      outline = SeedBand(OutlineKind::Rectangle, 2);
      keep();
      DrawBandHidden(outline);
      // Only this press is dragged: a later press always starts a new outline.
      DragBand(outline, c);
      keep();
    }
  }
  // A run that ended before any press marked nothing: there is no block.
  if (!run.HasPress) App.BlockDefined = false;
  run.BlockRuns = run.HasPress = false;
  SetWriteMode(CopyPut);
  SetColor(run.BlockColour);
  SetLineStyle(line.LineStyle, 0, line.Thickness);
}

void DropBlock() {
  if (!App.BlockDefined) return;
  if (BlockOutlineShown()) ToggleBlockOutline();
  App.BlockDefined = false;
}

bool BlockOutlineShown() { return App.BlockDefined && !(run.BlockRuns && !run.HasPress); }

uint16_t DrawingColour() { return run.BlockRuns ? run.BlockColour : GetColor(); }

void SetDrawingColour(uint16_t colour) {
  if (colour == DrawingColour()) return;
  if (run.BlockRuns) {
    run.BlockColour = colour;
    return;
  }
  SetColor(colour);
  // The band on the screen was drawn in XOR in the colour before: drawn
  // again in this one it would not go away. It stays as it is drawn.
  run.HasBand = false;
}

void RubberBandForgets() { run.HasBand = false; }

void CircleForgets() {
  if (run.HasCentre) FreeImage(run.Square);
  run.HasCentre = false;
}

// An undo or a redo took the outline off with the block (DropBlock). A fill
// puts the outline back over the picture it changed: the block stays marked.
void BlockForgets() {
  if (!App.BlockDefined) run.HasPress = false;
}
