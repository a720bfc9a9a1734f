// The main loop and the commands of the main window's controls: palette,
// swatch, background disc, title box and the eight menu-bar buttons.
#include "app/mainloop.h"

#include "common/globals.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "menus/editmenu.h"
#include "menus/filemenu.h"
#include "menus/toolsmenu.h"
#include "menus/viewmenu.h"
#include "picture/canvas.h"
#include "picture/history.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "tools/toolbox.h"
#include "ui/helpbox.h"
#include "ui/mainwindow.h"
#include "ui/panels.h"

namespace {

bool atOwnPoll = false;

// The main loop's own polls: a close of the window answered "确定" at one of
// them sets QuitRequested, which ends the loop.
void LoopPoll() {
  atOwnPoll = true;
  PollMouse();
  atOwnPoll = false;
}

bool Inside(const Rect16& r) { return PointInRect(MouseState.X, MouseState.Y, r); }

bool OnDisc(const WindowLayout& l) {
  return WithinRadius(MouseState.X, MouseState.Y, l.DiscCentre.X, l.DiscCentre.Y, l.DiscRadius);
}

// Shows the menu bar kept when full-screen mode began, until the next press.
void ShowMenuBar() {
  const Rect16 bar = MainWindowLayout().MenuBarArea;
  WaitButtonRelease();
  HideMouse();
  SavedImage under = CaptureImage(bar.X1, bar.Y1, bar.X2, bar.Y2, false);
  if (App.MenuBarSaved && App.MenuBarImage.Image) PutImage(bar.X1, bar.Y1, App.MenuBarImage.Image, NormalPut);
  ShowMouse();
  while (!AnyButtonDown()) {
  }
  HideMouse();
  RestoreImage(under, bar.X1, bar.Y1);
  ShowMouse();
}

// A press on the palette: a left press picks the drawing colour, a right
// press the background colour.
void Palette(const WindowLayout& l) {
  WaitClickOrKey();
  for (const auto& column : l.Cells) {
    const PaletteCell* cell = Inside(column[0].Box) ? &column[0] : Inside(column[1].Box) ? &column[1] : nullptr;
    if (!cell) continue;
    const uint16_t b = MouseState.Buttons;
    PressButton(PressStyle::Flash, cell->Box);
    if (b == 1) {
      SetColor(cell->Colour);
      HideMouse();
      DrawSwatch(cell->Colour);
      ShowMouse();
    } else if (b == 2) {
      SetBkColor(cell->Colour);
    }
  }
}

// A press on the swatch steps the drawing colour.
void Swatch(const WindowLayout& l) {
  const uint16_t c = GetColor() >= 15 ? 0 : static_cast<uint16_t>(GetColor() + 1);
  SetColor(c);
  HideMouse();
  DrawSwatch(c);
  ShowMouse();
  PressButton(PressStyle::Sink, l.Swatch);
  SetColor(c);
}

// A press on the disc: the background takes the drawing colour, and each
// further click on the disc steps it.
void Disc(const WindowLayout& l) {
  uint16_t c = GetColor();
  while (OnDisc(l) && !Inside(l.Swatch)) {
    SetBkColor(c);
    WaitButtonRelease();
    WaitClickOrKey();
    c = c >= 15 ? 0 : static_cast<uint16_t>(c + 1);
  }
}

void StoreCanvas(const Rect16& button, TripleImage& slot, bool& full) {
  PressButton(PressStyle::Sink, button);
  if (full) FreeTriple(slot);
  else full = true;
  HideMouse();
  const Rect16& c = App.CanvasRect;
  slot = CaptureTriple(c.X1, c.Y1, c.X2, c.Y2);
  ShowMouse();
}

void RecallCanvas(const Rect16& button, const TripleImage& slot, bool full) {
  PressButton(PressStyle::Sink, button);
  if (!full) return;
  HideMouse();
  BeginStep();
  PutTriple(App.CanvasRect.X1, App.CanvasRect.Y1, slot);
  EndStep();
  ShowMouse();
}

void Help() {
  WaitButtonRelease();
  HelpBox();
}

void Clear() {
  HideMouse();
  BeginStep();
  ClearCanvas();
  EndStep();
  ShowMouse();
}

// The stores: the left button the first, the right one the second.
void Store(uint16_t b) {
  const Rect16& button = MainWindowLayout().MenuButtons[6];
  if (b == 1) StoreCanvas(button, App.StoreSlot1, App.StoreSlot1Full);
  else StoreCanvas(button, App.StoreSlot2, App.StoreSlot2Full);
}

void Recall(uint16_t b) {
  const Rect16& button = MainWindowLayout().MenuButtons[7];
  if (b == 1) RecallCanvas(button, App.StoreSlot1, App.StoreSlot1Full);
  else RecallCanvas(button, App.StoreSlot2, App.StoreSlot2Full);
}

// The menu-bar buttons, left to right ("程序" ... "映像"). A button that takes
// any mouse button sinks under the press before its command; the two stores
// take the left or the right button alone, and sink in their command.
struct MenuBarButton {
  bool AnyButton;
  void (*Command)(uint16_t buttons);
};
const MenuBarButton kMenuBar[8] = {
    {true, [](uint16_t) { FileMenu(); }},   // "程序"
    {true, [](uint16_t) { EditMenu(); }},   // "编辑"
    {true, [](uint16_t) { ToolsMenu(); }},  // "工具"
    {true, [](uint16_t) { ViewMenu(); }},   // "查看"
    {true, [](uint16_t) { Help(); }},       // "帮助"
    {true, [](uint16_t) { Clear(); }},      // "清屏"
    {false, Store},                         // "暂存"
    {false, Recall},                        // "映像"
};

// A press outside the canvas, on whatever control is under the pointer.
void Dispatch() {
  const WindowLayout l = MainWindowLayout();
  if (Inside(l.Palette)) {
    Palette(l);
  } else if (Inside(l.Swatch)) {
    Swatch(l);
  } else if (OnDisc(l)) {
    Disc(l);
  } else if (Inside(l.TitleBox)) {
    PressButton(PressStyle::Flash, l.TitleBox);
    SetBkColor(0);
  } else {
    const uint16_t b = MouseState.Buttons;
    for (int k = 0; k < 8; ++k) {
      if (!Inside(l.MenuButtons[k])) continue;
      const MenuBarButton& button = kMenuBar[k];
      if (button.AnyButton) PressButton(PressStyle::Sink, l.MenuButtons[k]);
      else if (b != 1 && b != 2) return;
      button.Command(b);
      return;
    }
  }
}

}  // namespace

bool MainLoopAtItsOwnPoll() { return atOwnPoll; }

void MainLoop() {
  while (!App.QuitRequested) {
    LoopPoll();
    if (App.QuitRequested) break;
    SetCursorShape(CursorHand);
    if (PointInRect(MouseState.X, MouseState.Y, App.CanvasRect)) {
      SetCursorShape(CursorArrow);
      RunCurrentTool();
    } else if (App.FullScreenMode && MouseState.Y == 0) {
      ShowMenuBar();
    }
    LoopPoll();
    if (MouseState.Buttons == 0 || App.QuitRequested) continue;
    Dispatch();
  }
}
