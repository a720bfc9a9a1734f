// The Edit menu's commands: line type, define, cancel, move, read, delete and
// save the block, full-screen editing, restoring the window, the first store.
#include "menus/editmenu.h"

#include <string>

#include "common/globals.h"
#include "common/path.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "files/picturefile.h"
#include "files/wholefile.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "menus/filemenu.h"
#include "picture/canvas.h"
#include "picture/history.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "tools/toolbox.h"
#include "ui/boxes.h"
#include "ui/inputbox.h"
#include "ui/mainwindow.h"
#include "ui/menus.h"

SavedLineSettingsRec SavedLineSettings;

namespace {

// The line type sub-menu's choice: the thickness (1 ... 3) or the style
// (4 solid, 5 dotted); the settings are kept whatever it chose.
void SetLineType(uint16_t s) {
  SaveLineSettings();
  if (s >= 1 && s <= 3) SetLineStyle(SavedLineSettings.Style, 0, s);
  if (s >= 4 && s <= 5) SetLineStyle(static_cast<uint16_t>(s - 4), 0, SavedLineSettings.Thickness);
}

void DefineBlock() {
  if (!App.BlockDefined) {
    App.CurrentTool = Tool::Block;
  } else if (ChoiceBox(Text::Warning, Text::Yes, Text::No, Text::BlockExists, Text::RedefineBlock) == 1) {
    CancelBlock();
    App.CurrentTool = Tool::Block;
  }
}

// Moves the block with its outline and a ring of one pixel to the place the
// user clicks with both buttons; the old place is cleared first.
void MoveBlock() {
  if (!App.BlockDefined) {
    MessageBox(Text::Warning, Text::MoveNoBlock);
    return;
  }
  Rect16& b = App.BlockRect;
  // The picture goes through the scratch file before the old place is
  // cleared, so that a file error can never lose the block.
  GsgPart kept;
  if (!KeepBlockGsg(b.X1 - 1, b.Y1 - 1, b.X2 + 1, b.Y2 + 1, kept)) {
    MessageBox(Text::Warning, Text::SaveFailed);  // the block stays where it is
    return;
  }
  MessageBox(Text::Notice, Text::ClickBothButtons);
  WaitPlaceClick();
  const int x = MouseState.X, y = MouseState.Y;
  HideMouse();
  BeginStep();
  ClearArea(b.X1, b.Y1, b.X2, b.Y2);
  DrawBlockGsg(x - 1, y - 1, kept);
  ShowMouse();
  b = Rect16{x, y, x + (b.X2 - b.X1), y + (b.Y2 - b.Y1)};
  EndStep();
  // The place click is used up: letting go of one button before the other
  // must not reach the tool under the pointer.
  WaitButtonRelease();
}

void ReadBlock() {
  InputFileName(App.WorkFileName, ".gsg");
  if (FileExists(App.WorkFileName)) {
    RemoveLeftTemporariesBeside(App.WorkFileName);
    MessageBox(Text::Notice, Text::ClickBothButtons);
    WaitPlaceClick();
    BeginStep();
    const bool read = ReadBlockGsg(MouseState.X, MouseState.Y, App.WorkFileName);
    EndStep();
    WaitButtonRelease();  // the place click is used up, as for a move
    if (!read) ChoiceBox(Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported);
  } else if (!App.WorkFileName.empty()) {
    MessageBox(Text::Warning, Text::FileNotFound);
  }
}

void DeleteBlock() {
  if (!App.BlockDefined) {
    MessageBox(Text::Warning, Text::DeleteNoBlock);
    return;
  }
  if (ChoiceBox(Text::Warning, Text::Yes, Text::No, Text::ReallyDeleteBlock, "") == 1) {
    HideMouse();
    BeginStep();
    ClearArea(App.BlockRect.X1, App.BlockRect.Y1, App.BlockRect.X2, App.BlockRect.Y2);
    App.BlockDefined = false;
    EndStep();
    ShowMouse();
  }
}

// Writes the inside of the block, the picture without its outline.
void SaveInside() {
  const Rect16& b = App.BlockRect;
  if (SaveWithoutOutline(Rect16{b.X1 + 1, b.Y1 + 1, b.X2 - 1, b.Y2 - 1}, App.WorkFileName))
    MessageBox(Text::Notice, Text::BlockSaved);
  else
    MessageBox(Text::Warning, Text::SaveFailed);
}

void SaveBlock() {
  // A block whose outline has no pixels inside it has nothing to save.
  const Rect16& b = App.BlockRect;
  if (!App.BlockDefined || b.X2 - b.X1 < 2 || b.Y2 - b.Y1 < 2) {
    MessageBox(Text::Warning, Text::SaveNoBlock);
    return;
  }
  InputFileName(App.WorkFileName, ".gsg");
  const std::string& w = App.WorkFileName;
  if (IsProgramFile(w)) {
    MessageBox(Text::Warning, Text::InvalidFileName);
  } else if (FileExists(w)) {
    if (AskOverwrite(w)) SaveInside();
  } else if (!w.empty()) {
    HideMouse();
    if (CanCreate(w)) SaveInside();
    else MessageBox(Text::Warning, Text::InvalidFileName);
    ShowMouse();
  }
}

void FreeMenuBarImage() {
  if (!App.MenuBarSaved) return;
  FreeImage(App.MenuBarImage);
  App.MenuBarSaved = false;
}

// Gives up the window's picture for a screen-wide canvas. When the user asks
// to save first and the picture is not stored, the window stays as it was.
void FullScreen() {
  if (App.FullScreenMode) return;
  HideMouse();
  const WindowLayout l = MainWindowLayout();
  App.MenuBarImage = CaptureImage(l.MenuBarArea.X1, l.MenuBarArea.Y1, l.MenuBarArea.X2, l.MenuBarArea.Y2, false);
  if (ChoiceBox(Text::Questions, Text::Yes, Text::No, Text::SaveBeforeFullScreen, "") == 1 && !SaveAs()) {
    FreeImage(App.MenuBarImage);
    ShowMouse();
    return;
  }
  App.CanvasRect = l.FullScreenCanvas;
  HideMouse();
  ClearDevice();
  App.BlockDefined = false;  // the block marked part of the picture given up
  App.FullScreenMode = true;
  App.MenuBarSaved = true;
  NamePicture(Text::Untitled.Chinese);
  ResetHistory();  // the canvas has a new shape
  DrawNameField();  // draws nothing now: names the untitled picture in the window's title
  ChoiceBox(Text::Warning, Text::Ok, "", Text::FullScreenEntered, Text::FullScreenMenuHint);
  ShowMouse();
}

// Back from full-screen mode the window comes with an empty canvas (unless
// the user asked to save and the picture was not stored: then nothing
// changes); in the window it is redrawn around the picture.
void Restore() {
  if (App.FullScreenMode) {
    if (ChoiceBox(Text::Questions, Text::Yes, Text::No, Text::SaveBeforeRestore, "") == 1) {
      if (!SaveAs()) return;
      NamePicture(Text::Untitled.Chinese);
    }
    FreeMenuBarImage();
    App.CanvasRect = MainWindowLayout().Canvas;
    App.FullScreenMode = false;
    App.BlockDefined = false;  // the block marked part of the picture given up
    DrawMainWindow();
    ResetHistory();  // the canvas has a new shape
    return;
  }
  // In the window the picture is carried across the redraw in the second store.
  FreeMenuBarImage();
  App.CanvasRect = MainWindowLayout().Canvas;
  if (App.StoreSlot2Full) FreeTriple(App.StoreSlot2);
  else App.StoreSlot2Full = true;
  const Rect16& c = App.CanvasRect;
  HideMouse();
  App.StoreSlot2 = CaptureTriple(c.X1, c.Y1, c.X2, c.Y2);
  ShowMouse();
  DrawMainWindow();
  PutTriple(App.CanvasRect.X1, App.CanvasRect.Y1, App.StoreSlot2);
}

void RecallFirstStore() {
  if (!App.StoreSlot1Full) return;
  HideMouse();
  BeginStep();
  PutTriple(App.CanvasRect.X1, App.CanvasRect.Y1, App.StoreSlot1);
  EndStep();
  ShowMouse();
}

}  // namespace

void SaveLineSettings() {
  LineSettingsType l;
  GetLineSettings(l);
  SavedLineSettings.Style = l.LineStyle;
  SavedLineSettings.Thickness = l.Thickness;
}

void CancelBlock() {
  App.BlockDefined = false;
  SaveLineSettings();
  HideMouse();
  ToggleBlockOutline();
  ShowMouse();
}

void WaitPlaceClick() {
  const Rect16& c = App.CanvasRect;
  do {
    PollMouse();
  } while (!(MouseState.Buttons == 3 && PointInRect(MouseState.X, MouseState.Y, c.X1, c.Y1, c.X2, c.Y2)));
}

namespace {

void UnmarkBlock() {
  if (App.BlockDefined) CancelBlock();
}

// In English the Edit menu is wider, and its two sub-menus open right of
// its items' labels.
const MenuTable kLineTypeMenu{&MenuA, 130, 60, 110, Text::LineTypeItems, 5, nullptr, {180, 60, 110}};

const MenuItemEntry kScreenItems[3] = {
    {nullptr, nullptr, [](uint16_t) { FullScreen(); }},        // "全屏"
    {nullptr, nullptr, [](uint16_t) { Restore(); }},           // "恢复"
    {nullptr, nullptr, [](uint16_t) { RecallFirstStore(); }},  // "映像"
};
const MenuTable kScreenMenu{&MenuB, 130, 280, 110, Text::ScreenItems, 3, kScreenItems, {180, 280, 120}};

// The Edit menu's items: the line type and the screen open a sub-menu over
// it; every command runs once the menus have closed.
const MenuItemEntry kEditItems[8] = {
    {&kLineTypeMenu, nullptr, SetLineType},                // "线型"
    {nullptr, nullptr, [](uint16_t) { DefineBlock(); }},   // "定义块"
    {nullptr, nullptr, [](uint16_t) { UnmarkBlock(); }},   // "取消块"
    {nullptr, nullptr, [](uint16_t) { MoveBlock(); }},     // "块移动"
    {nullptr, nullptr, [](uint16_t) { ReadBlock(); }},     // "读取块"
    {nullptr, nullptr, [](uint16_t) { DeleteBlock(); }},   // "块删除"
    {nullptr, nullptr, [](uint16_t) { SaveBlock(); }},     // "块存盘"
    {&kScreenMenu, nullptr, nullptr},                      // "屏幕"
};
const MenuTable kEditMenu{&MenuC, 70, 60, 110, Text::EditMenuItems, 8, kEditItems, {70, 60, 120}};

}  // namespace

void EditMenu() { RunMenu(kEditMenu); }
