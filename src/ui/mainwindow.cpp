// Drawing the main window and its name field.
#include "ui/mainwindow.h"

#include "common/globals.h"
#include "common/texts.h"
#include "input/mouse.h"
#include "platform/graph.h"
#include "screen/hztext.h"
#include "ui/panels.h"

void DrawMainWindow() {
  const uint16_t colour = GetColor();
  const int maxX = GetMaxX(), maxY = GetMaxY();
  App.CanvasRect = Rect16{21, 86, maxX - 22, maxY - 82};
  HideMouse();
  // The canvas frame; its wide grey band is the window's background.
  DrawFramedPanel(20, 85, maxX - 20, maxY - 80, 80, true);
  DrawFramedPanel(10, 10, maxX - 10, 50, 10, false);
  DrawPanelRow(0, 30, 17, 50, 27, 20, 8, false);
  DrawBevelBox(maxX - 210, 62, maxX - 25, 80, 8, false);
  for (int k = 0; k < 8; ++k) DrawHzText(40 + 70 * k, 25, Text::MenuCaptions[k], 8);
  DrawHzText(20, 65, Text::NameLabel, 8);
  DrawNameField();
  DrawHzText(maxX - 205, 65, Text::Title, 15);
  for (int i = 0; i < 8; ++i) {
    const int x = 200 + 50 * i;
    DrawBevelBox(x, maxY - 70, x + 40, maxY - 50, i, true);
    DrawBevelBox(x, maxY - 40, x + 40, maxY - 20, 15 - i, true);
  }
  // The background disc: a sunken well, dark at the upper right, light at the lower left.
  SetLineStyle(SolidLn, 0, 2);
  const int cy = maxY - 40;
  SetColor(8);
  Circle(80, cy, 30);
  SetFillStyle(SolidFill, 0);
  if (!App.SkipDiscFill) FloodFill(80, cy, 8);
  Arc(80, cy, 0, 155, 30);
  Arc(80, cy, 330, 360, 30);
  SetColor(15);
  Arc(80, cy, 155, 330, 30);
  Arc(80, cy, 220, 300, 29);
  DrawBevelBox(75, maxY - 60, 130, maxY - 25, colour, false);
  SetColor(colour);
  ShowMouse();
}

void DrawNameField() {
  if (App.FullScreenMode) return;
  SetFillStyle(SolidFill, 7);
  Bar(120, 62, 425, 82);
  DrawHzText(120, 65, App.PictureName, 0);
}
