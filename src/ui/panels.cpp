// The bevel drawing under every panel, box and button, and PressButton.
#include "ui/panels.h"

#include "input/mouse.h"
#include "machine/graph.h"
#include "screen/geometry.h"
#include "screen/images.h"

namespace {

void Path3(int ax, int ay, int bx, int by, int cx, int cy) {
  MoveTo(ax, ay);
  LineTo(bx, by);
  LineTo(cx, cy);
}

// The bevel drawing under every panel and box: a two-pixel bevel is the ring
// (X1, Y1)-(X2, Y2) and the ring one pixel inside it. BevelRings draws both
// rings whole in the current colour; BevelSide then draws one ring's bottom
// and right sides (or its top and left ones) over them.
void BevelRings(int x1, int y1, int x2, int y2) {
  Rectangle(x1, y1, x2, y2);
  Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

// Inset 0 takes the outer ring, 1 the inner one. For (10, 10)-(50, 30) with Inset 1 the bottom and
// right path runs (11, 29), (49, 29), (49, 11). Both paths include the bottom-left and top-right
// corners, so the colour drawn last owns them.
void BevelSide(int x1, int y1, int x2, int y2, int inset, bool topLeft) {
  const int l = x1 + inset, t = y1 + inset, r = x2 - inset, b = y2 - inset;
  if (topLeft) Path3(l, b, l, t, r, t);
  else Path3(l, b, r, b, r, t);
}

struct SavedPen {
  uint16_t Colour;
  LineSettingsType Line;
};

SavedPen BeginPen() {
  SavedPen p{GetColor(), {}};
  GetLineSettings(p.Line);
  // The two rings lie one pixel apart, so a thick or dashed line left set by the caller would
  // spoil the bevel.
  SetLineStyle(SolidLn, 0, NormWidth);
  return p;
}

void EndPen(const SavedPen& p) {
  SetColor(p.Colour);
  SetLineStyle(p.Line.LineStyle, 0, p.Line.Thickness);
}

}  // namespace

// Painted from the back forwards: grey fill, white rings, dark sides, black outline. The outline
// lies at X - 1 and the frame's bevel at X - Margin and one pixel in, so a framed panel needs a
// Margin of at least 3 to keep them apart.
void DrawPanel(int x, int y, int width, int height, int margin, bool sunken, bool framed) {
  SavedPen pen = BeginPen();
  const int r = x + width, b = y + height;
  const int ol = x - margin, ot = y - margin, orr = r + margin, ob = b + margin;
  SetColor(7);
  SetFillStyle(SolidFill, 7);
  if (framed) Bar(ol, ot, orr, ob);
  else Bar(x, y, r, b);
  SetColor(15);
  if (framed) BevelRings(ol, ot, orr, ob);
  BevelRings(x, y, r, b);
  SetColor(8);
  if (framed) {
    BevelSide(ol, ot, orr, ob, 0, false);
    BevelSide(ol, ot, orr, ob, 1, false);
  }
  // Sunken picks the sides to darken: top and left when sunken, bottom and right when raised.
  BevelSide(x, y, r, b, 0, sunken);
  BevelSide(x, y, r, b, 1, sunken);
  SetColor(0);
  Rectangle(x - 1, y - 1, r + 1, b + 1);
  EndPen(pen);
}

void DrawPanelRow(PanelRow direction, int x, int y, int width, int height, int gap, int count, bool sunken) {
  for (int i = 0; i < count; ++i) {
    if (direction == PanelRow::Across) DrawPanel(x + i * (width + gap), y, width, height, 0, sunken, false);
    else DrawPanel(x, y + i * (height + gap), width, height, 0, sunken, false);
  }
}

void DrawFramedPanel(int x1, int y1, int x2, int y2, int margin, bool clearInside) {
  DrawPanel(x1, y1, x2 - x1, y2 - y1, margin, true, true);
  if (clearInside) ClearArea(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void DrawBevelBox(int x1, int y1, int x2, int y2, uint16_t fillColour, bool sunken) {
  SavedPen pen = BeginPen();
  SetFillStyle(SolidFill, fillColour);
  Bar(x1, y1, x2, y2);
  const int l = x1 - 1, t = y1 - 1, r = x2 + 1, b = y2 + 1;
  // Sunken swaps the colours here, not the sides, so the shared corners come out light on a sunken
  // box and dark on a raised one.
  SetColor(sunken ? 8 : 15);
  BevelRings(l, t, r, b);
  SetColor(sunken ? 15 : 8);
  BevelSide(l, t, r, b, 1, false);
  BevelSide(l, t, r, b, 0, false);
  EndPen(pen);
}

void PressButton(PressStyle style, const Rect16& button) {
  PressButton(style, button.X1, button.Y1, button.X2, button.Y2);
}

void PressButton(PressStyle style, int x1, int y1, int x2, int y2) {
  if (style == PressStyle::Sink) {
    HideMouse();
    // Both copies are taken before the box is drawn: a reaches past its bevel to put everything
    // back, b holds the face so that the caption survives the grey fill.
    SavedImage a = CaptureImage(x1 - 2, y1 - 2, x2 + 2, y2 + 2, false);
    SavedImage b = CaptureImage(x1 + 3, y1 + 3, x2 - 3, y2 - 3, false);
    DrawBevelBox(x1, y1, x2, y2, 7, true);
    if (b.Image) PutImage(x1 + 3, y1 + 3, b.Image, NormalPut);
    ShowMouse();
    for (;;) {
      if (!AnyButtonDown()) break;
      if (!PointInRect(MouseState.X, MouseState.Y, x1, y1, x2, y2)) break;
      PollMouse();
    }
    HideMouse();
    RestoreImage(a, x1 - 2, y1 - 2);
    ShowMouse();
    FreeImage(b);
    return;
  }
  HideMouse();
  SavedImage a = CaptureImage(x1, y1, x2, y2, true);
  do {
    if (a.Image) PutImage(x1, y1, a.Image, NormalPut);
    ShowMouse();
    HideMouse();
    // Fills with whatever style the caller set, so nothing on this path may change it first.
    Bar(x1, y1, x2, y2);
  } while (AnyButtonDown() && PointInRect(MouseState.X, MouseState.Y, x1, y1, x2, y2));
  HideMouse();
  RestoreImage(a, x1, y1);
  ShowMouse();
}
