// The main loop and the commands of the main window's controls: palette,
// swatch, background disc, title box and the eight menu-bar buttons.
#include "app/mainloop.h"

#include "common/globals.h"
#include "files/filemenu.h"
#include "input/mouse.h"
#include "platform/graph.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "tools/editmenu.h"
#include "tools/freehand.h"
#include "tools/shapes.h"
#include "tools/toolsmenu.h"
#include "ui/helpbox.h"
#include "ui/panels.h"

namespace {

bool Inside(int x1, int y1, int x2, int y2) {
  return PointInRect(MouseState.X, MouseState.Y, x1, y1, x2, y2);
}

void RunTool() {
  Rect16& c = App.CanvasRect;
  switch (App.CurrentTool) {
    case 2: BrushTool(App.BrushSize, c.X1, c.Y1, c.X2, c.Y2); break;
    case 3: CircleTool(c.X1, c.Y1, c.X2, c.Y2); break;
    case 5: RectangleTool(c.X1, c.Y1, c.X2, c.Y2); break;
    case 6: LineTool(c.X1, c.Y1, c.X2, c.Y2); break;
    case 7:
      BlockTool(c.X1, c.Y1, c.X2, c.Y2, App.BlockRect);
      break;
    default: PenTool(c.X1, c.Y1, c.X2, c.Y2); break;
  }
}

// Shows the menu bar kept when full-screen mode began, until the next press.
void ShowMenuBar() {
  WaitButtonRelease();
  HideMouse();
  SavedImage under = CaptureImage(0, 0, GetMaxX(), 60, false);
  if (App.MenuBarSaved && App.MenuBarImage.Image) PutImage(0, 0, App.MenuBarImage.Image, NormalPut);
  ShowMouse();
  while (!AnyButtonDown()) {
  }
  HideMouse();
  if (under.Image) PutImage(0, 0, under.Image, NormalPut);
  ShowMouse();
  FreeImage(under);
}

// Shows the drawing colour in the swatch. In full-screen mode the swatch is
// not on the screen, the picture is there, and it is left as it is.
void DrawSwatch(uint16_t colour) {
  if (App.FullScreenMode) return;
  const int maxY = GetMaxY();
  DrawBevelBox(75, maxY - 60, 130, maxY - 25, colour, false);
}

// A press on the palette: a left press picks the drawing colour, a right
// press the background colour.
void Palette() {
  const int maxY = GetMaxY();
  WaitClickOrKey();
  for (int i = 0; i < 8; ++i) {
    const int x = 200 + 50 * i;
    int top, c;
    if (Inside(x, maxY - 70, x + 40, maxY - 50)) {
      top = maxY - 70;
      c = i;
    } else if (Inside(x, maxY - 40, x + 40, maxY - 20)) {
      top = maxY - 40;
      c = 15 - i;
    } else {
      continue;
    }
    const uint16_t b = MouseState.Buttons;
    PressButton(1, x, top, x + 40, top + 20);
    if (b == 1) {
      SetColor(static_cast<uint16_t>(c));
      HideMouse();
      DrawSwatch(static_cast<uint16_t>(c));
      ShowMouse();
    } else if (b == 2) {
      SetBkColor(static_cast<uint16_t>(c));
    }
  }
}

// A press on the swatch steps the drawing colour.
void Swatch() {
  const int maxY = GetMaxY();
  const uint16_t c = GetColor() >= 15 ? 0 : static_cast<uint16_t>(GetColor() + 1);
  SetColor(c);
  HideMouse();
  DrawSwatch(c);
  ShowMouse();
  PressButton(0, 75, maxY - 60, 130, maxY - 25);
  SetColor(c);
}

// A press on the disc: the background takes the drawing colour, and each
// further click on the disc steps it.
void Disc() {
  const int maxY = GetMaxY();
  uint16_t c = GetColor();
  for (;;) {
    if (!WithinRadius(MouseState.X, MouseState.Y, 80, maxY - 40, 30) || Inside(75, maxY - 60, 130, maxY - 25))
      break;
    SetBkColor(c);
    do {
      PollMouse();
    } while (MouseState.Buttons != 0);
    WaitClickOrKey();
    c = c >= 15 ? 0 : static_cast<uint16_t>(c + 1);
  }
}

void ClearCanvas() {
  HideMouse();
  const Rect16& c = App.CanvasRect;
  if (App.FullScreenMode) ClearArea(0, 0, GetMaxX(), GetMaxY());
  else ClearArea(c.X1 + 1, c.Y1 + 1, c.X2 - 1, c.Y2 - 1);
  ShowMouse();
}

void StoreCanvas(TripleImage& slot, bool& full) {
  PressButton(0, 450, 17, 500, 44);
  if (full) FreeTriple(slot);
  else full = true;
  HideMouse();
  const Rect16& c = App.CanvasRect;
  slot = CaptureTriple(c.X1, c.Y1, c.X2, c.Y2);
  ShowMouse();
}

void RecallCanvas(const TripleImage& slot, bool full) {
  PressButton(0, 520, 17, 570, 44);
  if (!full) return;
  HideMouse();
  PutTriple(App.CanvasRect.X1, App.CanvasRect.Y1, slot);
  ShowMouse();
}

void MenuCommand(int k) {
  switch (k) {
    case 0: FileMenu(); break;
    case 1: EditMenu(); break;
    case 2: ToolsMenu(); break;
    case 3: ViewMenu(); break;
    case 4:
      WaitButtonRelease();
      HelpBox();
      break;
    default: ClearCanvas(); break;
  }
}

// A press outside the canvas, on whatever control is under the pointer.
void Dispatch() {
  const int maxX = GetMaxX(), maxY = GetMaxY();
  if (Inside(200, maxY - 70, maxX, maxY - 20)) {
    Palette();
  } else if (Inside(75, maxY - 60, 130, maxY - 25)) {
    Swatch();
  } else if (WithinRadius(MouseState.X, MouseState.Y, 80, maxY - 40, 30)) {
    Disc();
  } else if (Inside(maxX - 210, 62, maxX - 25, 80)) {
    PressButton(1, maxX - 210, 62, maxX - 25, 80);
    SetBkColor(0);
  } else {
    for (int k = 0; k < 6; ++k) {
      if (!Inside(30 + 70 * k, 17, 80 + 70 * k, 44)) continue;
      PressButton(0, 30 + 70 * k, 17, 80 + 70 * k, 44);
      MenuCommand(k);
      return;
    }
    const uint16_t b = MouseState.Buttons;
    if (b != 1 && b != 2) return;
    if (Inside(450, 17, 500, 44)) {
      if (b == 1) StoreCanvas(App.StoreSlot1, App.StoreSlot1Full);
      else StoreCanvas(App.StoreSlot2, App.StoreSlot2Full);
    } else if (Inside(520, 17, 570, 44)) {
      if (b == 1) RecallCanvas(App.StoreSlot1, App.StoreSlot1Full);
      else RecallCanvas(App.StoreSlot2, App.StoreSlot2Full);
    }
  }
}

}  // namespace

void MainLoop() {
  while (!App.QuitRequested) {
    if (WindowCloseRequested()) {
      ClearWindowCloseRequest();
      AskExit();
      continue;
    }
    PollMouse();
    SetCursorShape(CursorHand);
    const Rect16& c = App.CanvasRect;
    if (PointInRect(MouseState.X, MouseState.Y, c.X1, c.Y1, c.X2, c.Y2)) {
      SetCursorShape(CursorArrow);
      RunTool();
      if (App.CurrentTool == 7) App.CurrentTool = 1;
    } else if (App.FullScreenMode && MouseState.Y == 0) {
      ShowMenuBar();
    }
    if (!AnyButtonDown()) continue;
    Dispatch();
  }
}
