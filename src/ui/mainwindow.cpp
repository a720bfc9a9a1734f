// The main window's layout and its drawing.
#include "ui/mainwindow.h"

#include "common/globals.h"
#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/title.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/panels.h"

// Works out the place of each control from the screen's size and paints the window from those
// places. The layout is a plain value built afresh on each call, so the drawing functions share no
// stored copy. DrawMainWindow paints from the back to the front and publishes the canvas in
// App.CanvasRect; the name field and the swatch can also be redrawn alone.
WindowLayout MainWindowLayout() {
  const int maxX = GetMaxX(), maxY = GetMaxY();
  WindowLayout l;
  l.MenuBarArea = Rect16{0, 0, maxX, 60};
  l.MenuBar = Rect16{10, 10, maxX - 10, 50};
  l.MenuBarMargin = 10;
  for (int k = 0; k < 8; ++k) {
    l.MenuButtons[k] = Rect16{30 + 70 * k, 17, 80 + 70 * k, 44};
    l.Captions[k] = TextSpot{40 + 70 * k, 25};
  }
  l.NameLabel = TextSpot{20, 65};
  l.NameField = Rect16{120, 62, 425, 82};
  l.Name = TextSpot{120, 65};
  l.StatusField = Rect16{250, 62, 425, 82};
  l.Status = TextSpot{250, 65};
  l.TitleBox = Rect16{maxX - 210, 62, maxX - 25, 80};
  l.Title = TextSpot{maxX - 205, 65};
  l.CanvasFrame = Rect16{20, 85, maxX - 20, maxY - 80};
  l.CanvasMargin = 80;
  // With maxX 639 and maxY 479 this is (21, 86)-(617, 397), just inside the frame at (20,
  // 85)-(619, 399).
  l.Canvas = Rect16{21, 86, maxX - 22, maxY - 82};
  l.FullScreenCanvas = Rect16{0, 2, maxX, maxY};
  l.Palette = Rect16{200, maxY - 70, maxX, maxY - 20};
  for (int i = 0; i < 8; ++i) {
    const int x = 200 + 50 * i;
    l.Cells[i][0] = PaletteCell{Rect16{x, maxY - 70, x + 40, maxY - 50}, static_cast<uint16_t>(i)};
    // The lower row counts down: column 0 pairs colours 0 and 15, column 7 pairs 7 and 8, so the
    // 16 cells show each colour once.
    l.Cells[i][1] = PaletteCell{Rect16{x, maxY - 40, x + 40, maxY - 20}, static_cast<uint16_t>(15 - i)};
  }
  l.Swatch = Rect16{75, maxY - 60, 130, maxY - 25};
  l.DiscCentre = TextSpot{80, maxY - 40};
  l.DiscRadius = 30;
  return l;
}

namespace {

void DrawSwatchBox(const WindowLayout& l, uint16_t colour) {
  DrawBevelBox(l.Swatch.X1, l.Swatch.Y1, l.Swatch.X2, l.Swatch.Y2, colour, false);
}

// The background disc: a sunken well, dark at the upper right, light at the lower left.
void DrawDisc(const WindowLayout& l) {
  const int x = l.DiscCentre.X, y = l.DiscCentre.Y, r = l.DiscRadius;
  SetLineStyle(SolidLn, 0, 2);
  SetColor(8);
  Circle(x, y, r);
  SetFillStyle(SolidFill, 0);
  // The fill spreads from the centre until it meets colour 8, so the closed ring must be drawn
  // first.
  if (!App.SkipDiscFill) FloodFill(x, y, 8);
  Arc(x, y, 0, 155, r);
  Arc(x, y, 330, 360, r);
  SetColor(15);
  Arc(x, y, 155, 330, r);
  Arc(x, y, 220, 300, r - 1);
}

}  // namespace

void DrawMainWindow() {
  // Read before anything is drawn, because the steps below change the colour; the swatch shows it
  // and the end restores it.
  const uint16_t colour = GetColor();
  const WindowLayout l = MainWindowLayout();
  App.CanvasRect = l.Canvas;
  HideMouse();
  // The canvas frame; its wide grey band is the window's background.
  const Rect16& f = l.CanvasFrame;
  // Drawn first, since its band reaches under the menu bar and the other controls.
  DrawFramedPanel(f.X1, f.Y1, f.X2, f.Y2, l.CanvasMargin, true);
  DrawFramedPanel(l.MenuBar.X1, l.MenuBar.Y1, l.MenuBar.X2, l.MenuBar.Y2, l.MenuBarMargin, false);
  // The buttons are one row of panels, as far apart as the first two.
  const Rect16& b = l.MenuButtons[0];
  // Gives 50 by 27 panels with gaps of 20; the captions match only while the layout keeps its even
  // pitch of 70.
  DrawPanelRow(PanelRow::Across, b.X1, b.Y1, b.X2 - b.X1, b.Y2 - b.Y1, l.MenuButtons[1].X1 - b.X2, 8, false);
  DrawBevelBox(l.TitleBox.X1, l.TitleBox.Y1, l.TitleBox.X2, l.TitleBox.Y2, 8, false);
  for (int k = 0; k < 8; ++k) {
    const Rect16& button = l.MenuButtons[k];
    DrawCaption(l.Captions[k].X, l.Captions[k].Y, Text::MenuCaptions[k], 8, button.X1 + 1, button.X2 - 1);
  }
  DrawHzText(l.NameLabel.X, l.NameLabel.Y, Text::NameLabel, 8);
  DrawNameField();
  DrawHzText(l.Title.X, l.Title.Y, Text::Title, 15);
  for (const auto& column : l.Cells)
    for (const PaletteCell& c : column) DrawBevelBox(c.Box.X1, c.Box.Y1, c.Box.X2, c.Box.Y2, c.Colour, true);
  DrawDisc(l);
  // The swatch overlaps the disc and covers its centre, where the fill starts, so it has to come
  // after the disc.
  DrawSwatchBox(l, colour);
  SetColor(colour);
  ShowMouse();
}

void DrawNameField() {
  // An untitled picture keeps its Chinese name; the field and the window's
  // title show it in the run's language.
  const bool untitled = App.PictureName == Text::Untitled.Chinese;
  const std::string_view shown = untitled ? Text::Untitled.Shown() : std::string_view(App.PictureName);
  NameWindowTitle(shown);
  if (App.FullScreenMode) return;
  const WindowLayout l = MainWindowLayout();
  SetFillStyle(SolidFill, 7);
  // Wipes the whole field, so a shorter name leaves no tail of the last one; this also clears the
  // status text's area.
  Bar(l.NameField.X1, l.NameField.Y1, l.NameField.X2, l.NameField.Y2);
  DrawHzText(l.Name.X, l.Name.Y, shown, 0);
}

void DrawSwatch(uint16_t colour) {
  if (!App.FullScreenMode) DrawSwatchBox(MainWindowLayout(), colour);
}
