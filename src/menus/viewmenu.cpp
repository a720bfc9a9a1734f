// The View menu: the file list and the pointer's coordinates.
#include "menus/viewmenu.h"

#include "common/globals.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "ui/boxes.h"
#include "ui/inputbox.h"
#include "ui/menus.h"
#include "ui/panels.h"

void ShowCoordinates() {
  HideMouse();
  SavedImage under = CaptureImage(540, 7, 635, 54, false);
  DrawFramedPanel(550, 17, 620, 44, 5, true);
  SetTextStyle(DefaultFont, HorizDir, 1);
  ShowMouse();
  for (;;) {
    if (AnyButtonDown()) break;
    const int lx = MouseState.X, ly = MouseState.Y;
    for (;;) {
      const int x = PollMouseX(), y = PollMouseY();
      if (!PointInRect(x, y, 550, 17, 625, 44)) break;
    }
    PollMouse();
    if (MouseState.X == lx && MouseState.Y == ly) continue;
    ClearArea(555, 20, 615, 40);
    DrawNumber(560, 28, MouseState.X);
    DrawNumber(590, 28, MouseState.Y);
  }
  HideMouse();
  RestoreImage(under, 540, 7);
  ShowMouse();
}

namespace {

// The file list: a mask typed (".gsg" added when it has no extension) and
// the name picked from its list, which the file commands then work on.
void FileList() {
  InputFileName(App.TypedFileName, ".gsg");
  if (App.TypedFileName.empty()) {
      App.TypedFileName = "*.gsg";
      return;
    }
    App.WorkFileName = PickFile(App.TypedFileName);
    if (App.WorkFileName.empty()) {
      App.WorkFileName = "*.gsg";
      MessageBox(Text::Warning, Text::FileNotFound);
    }
}

const MenuItemEntry kViewItems[2] = {
    {nullptr, nullptr, [](uint16_t) { FileList(); }},         // "文件"
    {nullptr, nullptr, [](uint16_t) { ShowCoordinates(); }},  // "坐标"
};
const MenuTable kViewMenu{&MenuA, 220, 60, 110, Text::ViewItems, 2, kViewItems};

}  // namespace

void ViewMenu() { RunMenu(kViewMenu); }
