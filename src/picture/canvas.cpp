// The drawing area's parts, blanking it, and the block outline in XOR.
#include "picture/canvas.h"

#include "common/globals.h"
#include "machine/graph.h"
#include "screen/images.h"

Rect16 CanvasInside() {
  const Rect16& c = App.CanvasRect;
  return Rect16{c.X1 + 1, c.Y1 + 1, c.X2 - 1, c.Y2 - 1};
}

// One column and one row more than CanvasInside: a CanvasRect of (0, 0)-(10, 10) gives 10 by 10
// pixels here, 9 by 9 there.
Rect16 CanvasPicture() {
  const Rect16& c = App.CanvasRect;
  return Rect16{c.X1 + 1, c.Y1 + 1, c.X2, c.Y2};
}

void ClearCanvasInside() {
  const Rect16 r = CanvasInside();
  ClearArea(r.X1, r.Y1, r.X2, r.Y2);
}

void ClearCanvas() {
  // Either area lies within HistoryArea, so a step open around the call can undo it.
  if (App.FullScreenMode) ClearArea(0, 0, GetMaxX(), GetMaxY());
  else ClearCanvasInside();
}

void ToggleBlockOutline() {
  LineSettingsType line;
  GetLineSettings(line);
  const uint16_t colour = GetColor();
  SetLineStyle(DottedLn, 0, NormWidth);
  SetColor(BlockOutlineColour);
  SetWriteMode(XORPut);
  // A second XOR restores the pixels only if BlockRect has not changed since the first.
  const Rect16& b = App.BlockRect;
  Rectangle(b.X1, b.Y1, b.X2, b.Y2);
  SetWriteMode(CopyPut);
  SetLineStyle(line.LineStyle, 0, line.Thickness);
  SetColor(colour);
}
