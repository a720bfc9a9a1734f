// The Tools menu (tool, brush size, shapes, colours), the colour panel, the
// View menu (file list, pointer coordinates).
#include "menus/toolsmenu.h"

#include "common/globals.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "menus/filemenu.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "tools/toolbox.h"
#include "ui/boxes.h"
#include "ui/inputbox.h"
#include "ui/mainwindow.h"
#include "ui/menus.h"
#include "ui/panels.h"

void ToolsMenu() {
  SetUpMenu(MenuA, 180, 60, 110, Text::ToolsItems, 4);
  SetUpMenu(MenuB, 250, 120, 100, Text::ShapesItems, 4);
  SetUpMenu(MenuC, 280, 80, 110, Text::ColourItems, 2);
  const uint16_t a = ListMenu(MenuA);
  uint16_t s = 0;
  if (a == 2) {
    SetUpMenu(MenuD, 280, 100, 110, Text::BrushSizeItems, 3);
    s = ListMenu(MenuD);
    CloseMenu(MenuD);
    if (s == 1) App.BrushSize = 3;
    else if (s == 2) App.BrushSize = 2;
    else if (s == 3) App.BrushSize = 1;
  } else if (a == 3) {
    s = ListMenu(MenuB);
    CloseMenu(MenuB);
  } else if (a == 4) {
    s = ListMenu(MenuC);
    if (s == 1 || s == 2) ChooseColour(static_cast<ColourTarget>(s));
    CloseMenu(MenuC);
  }
  CloseMenu(MenuA);
  if (const ToolEntry* t = ToolOfMenu(a, a == 3 ? s : 0)) {
    App.CurrentTool = t->Number;
    if (t->Unavailable) MessageBox(Text::Warning, *t->Unavailable);
  }
}

void ChooseColour(ColourTarget target) {
  HideMouse();
  SavedImage under = CaptureImage(349, 4, 451, 410, true);
  DrawBevelBox(350, 5, 450, 405, 7, true);
  for (int i = 0; i < 16; ++i) {
    SetFillStyle(SolidFill, static_cast<uint16_t>(i));
    Bar(350, 25 * i + 10, 450, 25 * i + 35);
  }
  ShowMouse();
  WaitClickOrKey();
  for (int i = 0; i < 16; ++i) {
    if (!PointInRect(MouseState.X, MouseState.Y, 350, 25 * i + 10, 450, 25 * i + 35)) continue;
    PressButton(PressStyle::Sink, 350, 25 * i + 10, 450, 25 * i + 35);
    if (target == ColourTarget::Background) {
      SetBkColor(static_cast<uint16_t>(i));
    } else {
      HideMouse();
      SetColor(static_cast<uint16_t>(i));
      DrawSwatch(static_cast<uint16_t>(i));
      ShowMouse();
    }
  }
  // The panel's one press is used up, also when it missed every cell: the
  // tool under the pointer must not take it once the panel is gone.
  WaitButtonRelease();
  HideMouse();
  RestoreImage(under, 349, 4);
  ShowMouse();
}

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

void ViewMenu() {
  SetUpMenu(MenuA, 220, 60, 110, Text::ViewItems, 2);
  const uint16_t c = ListMenu(MenuA);
  CloseMenu(MenuA);
  if (c == 2) {
    ShowCoordinates();
  } else if (c == 1) {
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
}
