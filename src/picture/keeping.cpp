// The canvas as a picture for the host's keeping of unsaved pictures.
#include "picture/keeping.h"

#include <algorithm>

#include "common/globals.h"
#include "common/texts.h"
#include "machine/graph.h"
#include "machine/unsaved.h"
#include "picture/canvas.h"

// Hands the host a copy of the part of the canvas that lies on the screen, row after row without
// gaps, or tells it that nothing is unsaved. The outline is drawn on the same screen the pixels
// are read from, so it is toggled off before the reading and on again after it. A canvas wholly
// off the screen offers nothing.
void KeepPicture(bool unsaved, uint32_t drawing) {
  if (!unsaved) {
    NothingUnsaved();
    return;
  }
  // What Save stores, on the screen: the canvas picture within the screen.
  const Rect16 c = CanvasPicture();
  const int x1 = std::max<int>(c.X1, 0), y1 = std::max<int>(c.Y1, 0);
  const int x2 = std::min<int>(c.X2, GetMaxX()), y2 = std::min<int>(c.Y2, GetMaxY());
  if (x2 < x1 || y2 < y1) return;
  UnsavedPicture p;
  p.Name = App.PictureName == Text::Untitled.Chinese ? std::string(Text::Untitled.Shown()) : App.PictureName;
  p.Drawing = drawing;
  p.Width = static_cast<uint16_t>(x2 - x1 + 1);
  p.Height = static_cast<uint16_t>(y2 - y1 + 1);
  p.Background = static_cast<uint8_t>(GetBkColor() & 15);
  p.Pixels.resize(static_cast<size_t>(p.Width) * p.Height);
  // Read before the outline is toggled and set again after, so the caller's write mode outlasts
  // the copying.
  const int16_t mode = GetWriteMode();
  if (App.BlockDefined) ToggleBlockOutline();
  for (int y = y1; y <= y2; ++y) GetPixelRow(x1, y, &p.Pixels[static_cast<size_t>(y - y1) * p.Width], p.Width);
  if (App.BlockDefined) ToggleBlockOutline();
  SetWriteMode(mode);
  OfferUnsavedPicture(std::move(p));
}

void KeepLeftDrawing() {
  if (Unsaved.Unsaved) HostKeepUnsavedNow();
}
