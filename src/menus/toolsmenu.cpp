// The Tools menu (tool, brush size, shapes, colours) and the colour panel.
#include "menus/toolsmenu.h"

#include "common/globals.h"
#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "tools/toolbox.h"
#include "ui/boxes.h"
#include "ui/mainwindow.h"
#include "ui/menus.h"
#include "ui/panels.h"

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

namespace {

// The tool that Tools-menu item A (with shapes item S) chooses, if any, and
// the warning of one that is not there yet.
void ChooseToolOfMenu(uint16_t a, uint16_t s) {
  if (const ToolEntry* t = ToolOfMenu(a, s)) {
    App.CurrentTool = t->Number;
    if (t->Unavailable) MessageBox(Text::Warning, *t->Unavailable);
  }
}

// The brush size sub-menu: 1 large, 2 medium, 3 small.
void SetBrushSize(uint16_t s) {
  if (s == 1) App.BrushSize = 3;
  else if (s == 2) App.BrushSize = 2;
  else if (s == 3) App.BrushSize = 1;
}

void BrushOfSize(uint16_t s) {
  SetBrushSize(s);
  ChooseToolOfMenu(2, 0);
}

// The colours sub-menu's choice: the panel for the background (1) or the
// drawing colour (2).
void ColourPanel(uint16_t s) {
  if (s == 1 || s == 2) ChooseColour(static_cast<ColourTarget>(s));
}

const MenuTable kBrushSizeMenu{&MenuD, 280, 100, 110, Text::BrushSizeItems, 3, nullptr};
const MenuTable kShapesMenu{&MenuB, 250, 120, 100, Text::ShapesItems, 4, nullptr};
const MenuTable kColoursMenu{&MenuC, 280, 80, 110, Text::ColourItems, 2, nullptr};

// The Tools menu's items. The colour panel opens over the open menus; the
// brush is chosen whatever size its sub-menu chose.
const MenuItemEntry kToolsItems[4] = {
    {nullptr, nullptr, [](uint16_t) { ChooseToolOfMenu(1, 0); }},         // "画笔"
    {&kBrushSizeMenu, nullptr, BrushOfSize},                              // "刷子"
    {&kShapesMenu, nullptr, [](uint16_t s) { ChooseToolOfMenu(3, s); }},  // "多用板"
    {&kColoursMenu, ColourPanel, nullptr},                                // "颜料"
};
const MenuTable kToolsMenu{&MenuA, 180, 60, 110, Text::ToolsItems, 4, kToolsItems};

}  // namespace

void ToolsMenu() { RunMenu(kToolsMenu); }
