// The File menu's commands: open, new, path, save, save as, delete and exit.
#include "files/filemenu.h"

#include <algorithm>

#include "common/globals.h"
#include "common/path.h"
#include "common/texts.h"
#include "files/gsg.h"
#include "input/mouse.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/boxes.h"
#include "ui/history.h"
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
// under Name; false when the save failed. In the window the status text
// shows in the name field and a box reports the end; in full-screen mode
// only a failure is reported.
bool StorePicture(const std::string& name) {
  const Rect16 c = CanvasPicture();
  bool ok;
  if (App.FullScreenMode) {
    ok = SaveWithoutOutline(c, name);
  } else {
    const WindowLayout l = MainWindowLayout();
    DrawHzText(l.Status.X, l.Status.Y, Text::Saving, 4);
    ok = SaveWithoutOutline(c, name);
    SetFillStyle(SolidFill, 7);
    Bar(l.StatusField.X1, l.StatusField.Y1, l.StatusField.X2, l.StatusField.Y2);
    if (ok) MessageBox(Text::Notice, Text::FileSaved);
  }
  if (!ok) MessageBox(Text::Warning, Text::SaveFailed);
  return ok;
}

// The second line of a question about a file: the name and extension of
// Path between Start and the closing "“ 吗？".
std::string NameQuestion(std::string_view start, std::string_view path) {
  std::string line(start);
  line += NameAndExt(path);
  line += std::string_view(Text::NameEnd);
  return Str255(line);
}

// Names the picture and stores it; a failed save keeps the old name and place.
bool NameAndStore(const std::string& name) {
  const std::string oldName = App.PictureName, oldDir = App.PictureDir;
  NamePicture(name);
  HideMouse();
  DrawNameField();
  if (!StorePicture(name)) {
    App.PictureName = oldName;
    App.PictureDir = oldDir;
    HideMouse();
    DrawNameField();
    return false;
  }
  return true;
}

void Open() {
  App.WorkFileName = "*.gsg";
  GetFileName(App.WorkFileName);
  const std::string& w = App.WorkFileName;
  if (FileExists(w)) {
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

void New() {
  HideMouse();
  BeginStep();
  ClearCanvas();
  ShowMouse();
  NamePicture(Text::Untitled.Chinese);
  EndStep();
  DrawNameField();
}

// The picture is saved where it was opened or last saved, whatever the
// current directory is now.
void Save() {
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

void Delete() {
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

bool SaveWithoutOutline(const Rect16& r, std::string_view name) {
  HideMouse();
  if (App.BlockDefined) ToggleBlockOutline();
  const bool ok = SaveGsg(r.X1, r.Y1, r.X2, r.Y2, name);
  HideMouse();
  if (App.BlockDefined) ToggleBlockOutline();
  ShowMouse();
  return ok;
}

void NamePicture(const std::string& name) {
  App.PictureName = name;
  App.PictureDir.clear();
  std::string full;
  if (name != Text::Untitled.Chinese && DosFullName(name, full) == DosOk)
    App.PictureDir = full.substr(0, full.rfind('\\') + 1);
}

std::string PictureFile() {
  if (App.PictureDir.empty()) return App.PictureName;
  const std::string& n = App.PictureName;
  return Str255(App.PictureDir + n.substr(n.find_last_of("\\/:") + 1));
}

bool IsProgramFile(std::string_view path) {
  if (path.empty()) return false;
  for (const char* file : {SettingsFileName, FontFileName, DriverFileName})
    if (DosSameFile(path, App.StartFolder + file)) return true;
  return false;
}

bool IsWildcard(std::string_view path) {
  PathParts p = SplitPath(path);
  return p.Name == "*" || p.Ext == ".*";
}

std::string NameAndExt(std::string_view path) {
  PathParts p = SplitPath(path);
  return p.Name + p.Ext;
}

bool AskOverwrite(std::string_view path) {
  return ChoiceBox(Text::Warning, Text::Overwrite, Text::No, Text::AlreadyExists,
                   NameQuestion(Text::OverwriteNameStart, path)) == 1;
}

bool CanCreate(std::string_view path) {
  if (path.empty()) return false;
  int16_t h = -1;
  uint8_t attr;
  if (DosGetAttributes(path, attr) == DosOk) {
    if (DosOpen(path, DosWriteOnly, h) != DosOk) return false;
    return DosClose(h) == DosOk;
  }
  if (DosCreate(path, h) != DosOk) return false;
  bool closed = DosClose(h) == DosOk;
  bool removed = DosDelete(path) == DosOk;
  return closed && removed;
}

std::string PickFile(std::string_view mask) {
  DosSearch search;
  if (DosFindFirst(mask, AttrAnyFile, search) != DosOk) return "";
  MenuA.Left = 220;
  MenuA.Top = 60;
  MenuA.Width = 165;
  MenuA.Count = 0;
  // As many names as the list has room for on the screen, at most 15.
  const uint16_t room = std::min<uint16_t>(15, MenuItemsThatFit(MenuA.Top));
  do {
    MenuA.Items[MenuA.Count++] = search.Name.substr(0, 20);
  } while (MenuA.Count < room && DosFindNext(search) == DosOk);
  const uint16_t k = ListMenu(MenuA);
  CloseMenu(MenuA);
  if (!InRange(k, 0, 20)) return "";
  // The name picked lies where the mask looked: in its directory and drive.
  const size_t cut = mask.find_last_of("\\/:");
  const std::string_view dir = mask.substr(0, cut == std::string_view::npos ? 0 : cut + 1);
  return Str255(std::string(dir) + MenuA.Items[k - 1]);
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

void FileMenu() {
  SetUpMenu(MenuC, 3, 60, 110, Text::FileMenuItems, 7);
  const uint16_t c = ListMenu(MenuC);
  CloseMenu(MenuC);
  switch (c) {
    case 1: Open(); break;
    case 2: New(); break;
    case 3: ChangeDirectory(); break;
    case 4: Save(); break;
    case 5: SaveAs(); break;
    case 6: Delete(); break;
    case 7: AskExit(); break;
    default: break;
  }
}
