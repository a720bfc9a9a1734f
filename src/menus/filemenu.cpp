// The File menu's commands: open, new, path, save, save as, delete and exit.
#include "menus/filemenu.h"

#include <algorithm>

#include "common/globals.h"
#include "common/path.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "files/picturefile.h"
#include "files/wholefile.h"
#include "input/mouse.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "picture/canvas.h"
#include "picture/history.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/boxes.h"
#include "ui/inputbox.h"
#include "ui/mainwindow.h"
#include "ui/menus.h"

namespace {

// Asks for a file name starting from Prompt and leaves the name to work on
// in WorkFileName: a wildcard answer opens the file list.
void GetFileName(std::string& prompt) {
  InputFileName(prompt, ".gsg");
  App.WorkFileName = IsWildcard(prompt) ? PickFile(prompt) : Str255(prompt);
}

// Stores the canvas, (X1 + 1, Y1 + 1)-(X2, Y2) of CanvasRect in both modes,
// under Name, the picture's own file; false when the save failed. In the
// window the status text shows in the name field and a box reports the end;
// in full-screen mode only a failure is reported. A stored picture has no
// unsaved changes.
bool StorePicture(const std::string& name) {
  const Rect16 c = CanvasPicture();
  bool ok;
  if (App.FullScreenMode) {
    ok = SaveWithoutOutline(c, name);
    if (ok) MarkPictureSaved();
  } else {
    const WindowLayout l = MainWindowLayout();
    DrawHzText(l.Status.X, l.Status.Y, Text::Saving, 4);
    ok = SaveWithoutOutline(c, name);
    SetFillStyle(SolidFill, 7);
    Bar(l.StatusField.X1, l.StatusField.Y1, l.StatusField.X2, l.StatusField.Y2);
    if (ok) MarkPictureSaved();
    if (ok) MessageBox(Text::Notice, Text::FileSaved);
  }
  if (!ok) MessageBox(Text::Warning, Text::SaveFailed);
  return ok;
}

// Names the picture and stores it; a failed save keeps the old name and
// place. The drawing keeps the new name through undo and redo.
bool NameAndStore(const std::string& name) {
  const std::string oldName = App.PictureName, oldDir = App.PictureDir;
  NamePicture(name);
  HideMouse();
  DrawNameField();
  RenameDrawing();
  if (!StorePicture(name)) {
    App.PictureName = oldName;
    App.PictureDir = oldDir;
    RenameDrawing();
    HideMouse();
    DrawNameField();
    return false;
  }
  return true;
}

void OpenPicture() {
  App.WorkFileName = "*.gsg";
  GetFileName(App.WorkFileName);
  OpenPictureFile(App.WorkFileName);
}

void NewPicture() {
  HideMouse();
  BeginStep();
  BeginDrawing();
  ClearCanvas();
  ShowMouse();
  NamePicture(Text::Untitled.Chinese);
  EndStep();
  DrawNameField();
}

// The picture is saved where it was opened or last saved, whatever the
// current directory is now.
void SavePicture() {
  if (App.PictureName == Text::Untitled.Chinese) {
    SaveAs();
    return;
  }
  const std::string file = PictureFile();
  if (IsProgramFile(file)) {
    MessageBox(Text::Warning, Text::InvalidFileName);
    return;
  }
  HideMouse();
  StorePicture(file);
  ShowMouse();
}

void DeleteFile() {
  GetFileName(App.TypedFileName);
  const std::string& w = App.WorkFileName;
  if (IsProgramFile(w)) {
    MessageBox(Text::Warning, Text::InvalidFileName);
  } else if (FileExists(w)) {
    const std::string line2 = NameQuestion(Text::DeleteNameStart, w);
    if (ChoiceBox(Text::Warning, Text::Yes, Text::No, Text::ReallyDeleteFile, line2) == 1) {
      // Success only when the named file itself was deleted and is gone: the
      // presence test also finds a file of that name in the current directory.
      uint8_t attr;
      const bool deleted = DosDelete(w) == DosOk && DosGetAttributes(w, attr) != DosOk;
      if (deleted) MessageBox(Text::Notice, Text::FileDeleted);
      else MessageBox(Text::Warning, Text::DeleteFailed);
    }
  } else if (!w.empty()) {
    MessageBox(Text::Warning, Text::FileNotFound);
  }
}

}  // namespace

void OpenPictureFile(const std::string& name) {
  const std::string w = name;
  if (FileExists(w)) {
    RemoveLeftTemporariesBeside(w);
    const GsgProbe p = ProbeGsg(w);
    // The picture is read before anything changes: a file that cannot be
    // read is answered like one that is not a picture, and the picture on
    // the screen and its name stay. Only what can reach the screen is read.
    GsgPart picture;
    const Rect16 at = CanvasInside();
    if (p == GsgProbe::TooLarge && !App.FullScreenMode) {
      ChoiceBox(Text::Warning, Text::Ok, "", Text::PicTooLarge, Text::OpenInFullScreen);
    } else if (p == GsgProbe::NotGsg || !ReadGsg(w, at.X1, at.Y1, ScreenArea(), picture)) {
      ChoiceBox(Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported);
    } else {
      HideMouse();
      BeginStep();
      BeginDrawing();
      NamePicture(w);
      DrawNameField();
      ClearCanvasInside();
      DrawGsg(at.X1, at.Y1, picture, ScreenArea());
      EndStep();
      ShowMouse();
    }
  } else if (!w.empty()) {
    MessageBox(Text::Warning, Text::FileNotFound);
  }
}

void ChangeDirectory() {
  std::string dir;
  DosGetCurrentDir(0, dir);
  std::string text = std::string(1, static_cast<char>('A' + DosGetDrive())) + ":\\" + dir;
  InputBox(Text::PathCaption, text);
  if (text.empty()) return;
  bool ok;
  const bool hasDrive = text.size() >= 2 && text[1] == ':';
  const auto drive = static_cast<uint8_t>((text[0] & ~0x20) - 'A');
  if (hasDrive && text.size() == 2) {
    ok = DosSetDrive(drive) == DosOk;
  } else {
    ok = DosChangeDir(text) == DosOk;
    if (ok && hasDrive) ok = DosSetDrive(drive) == DosOk;
  }
  if (!ok) MessageBox(Text::Warning, Text::InvalidPath);
}

bool SaveAs() {
  GetFileName(App.TypedFileName);
  const std::string w = App.WorkFileName;
  bool stored = false;
  if (IsProgramFile(w)) {
    MessageBox(Text::Warning, Text::InvalidFileName);
  } else if (FileExists(w) && CanCreate(w)) {
    if (AskOverwrite(w)) stored = NameAndStore(w);
  } else if (!FileExists(w) && !w.empty() && CanCreate(w)) {
    stored = NameAndStore(w);
  } else {
    MessageBox(Text::Warning, Text::InvalidFileName);
  }
  ShowMouse();
  return stored;
}

void AskExit() {
  // Never a second question over the first (the window's close button while it is open).
  static bool asking = false;
  if (asking) return;
  asking = true;
  if (ChoiceBox(Text::Warning, Text::Yes, Text::No, Text::ReallyExit, "") == 1) App.QuitRequested = true;
  asking = false;
}

namespace {

// The File menu's items, in the order of its texts: each runs once the menu has closed.
const MenuItemEntry kFileItems[7] = {
    {nullptr, nullptr, [](uint16_t) { OpenPicture(); }},      // "打 开"
    {nullptr, nullptr, [](uint16_t) { NewPicture(); }},       // "新 建"
    {nullptr, nullptr, [](uint16_t) { ChangeDirectory(); }},  // "路 径"
    {nullptr, nullptr, [](uint16_t) { SavePicture(); }},      // "存 盘"
    {nullptr, nullptr, [](uint16_t) { SaveAs(); }},           // "另存为.."
    {nullptr, nullptr, [](uint16_t) { DeleteFile(); }},       // "删 除"
    {nullptr, nullptr, [](uint16_t) { AskExit(); }},          // "退 出"
};
const MenuTable kFileMenu{&MenuC, 3, 60, 110, Text::FileMenuItems, 7, kFileItems};

}  // namespace

void FileMenu() { RunMenu(kFileMenu); }
