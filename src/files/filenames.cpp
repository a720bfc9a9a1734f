// The picture's name and place, the program's own files, wildcards, the file
// list, the overwrite question and the test that a name can be written.
#include "files/filenames.h"

#include <algorithm>

#include "common/globals.h"
#include "common/path.h"
#include "common/texts.h"
#include "files/picturefile.h"
#include "files/wholefile.h"
#include "input/mouse.h"
#include "machine/dos.h"
#include "picture/canvas.h"
#include "screen/hztext.h"
#include "ui/boxes.h"
#include "ui/menus.h"

// Ties the picture on the screen to its file and answers the questions about file names.
// NamePicture keeps the name and its resolved directory in App, and PictureFile joins the two
// later, so NamePicture has to run while the current directory still suits the name.
bool SaveWithoutOutline(const Rect16& r, std::string_view name) {
  HideMouse();
  if (App.BlockDefined) ToggleBlockOutline();
  const bool ok = SaveGsg(r.X1, r.Y1, r.X2, r.Y2, name);
  // SaveGsg shows the pointer after reading the pixels, so it is hidden again before the outline
  // is toggled back.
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

// SUB\*.GSG is a wildcard here but PIC*.GSG is not, since the star must be the whole base name.
bool IsWildcard(std::string_view path) {
  PathParts p = SplitPath(path);
  return p.Name == "*" || p.Ext == ".*";
}

std::string NameAndExt(std::string_view path) {
  PathParts p = SplitPath(path);
  return p.Name + p.Ext;
}

std::string NameQuestion(std::string_view start, std::string_view path) {
  std::string line(start);
  line += NameAndExt(path);
  line += std::string_view(Text::NameEnd);
  return Str255(line);
}

bool AskOverwrite(std::string_view path) {
  return ChoiceBox(Text::Warning, Text::Overwrite, Text::No, Text::AlreadyExists,
                   NameQuestion(Text::OverwriteNameStart, path)) == 1;
}

bool CanCreate(std::string_view path) {
  if (path.empty()) return false;
  int16_t h = -1;
  uint8_t attr;
  // An existing file is only opened and closed, with nothing written; DosTestCreate is kept for
  // names that are not there yet.
  if (DosGetAttributes(path, attr) == DosOk) {
    if (DosOpen(path, DosWriteOnly, h) != DosOk) return false;
    return DosClose(h) == DosOk;
  }
  return DosTestCreate(path) == DosOk;
}

std::string PickFile(std::string_view mask) {
  // Done before the search, so that a file removed here is not listed.
  RemoveLeftTemporariesBeside(mask);
  DosSearch search;
  if (DosFindFirst(mask, AttrAnyFile, search) != DosOk) return "";
  MenuA.Left = 220;
  MenuA.Top = 60;
  MenuA.Width = 165;
  MenuA.Count = 0;
  // As many names as the list has room for on the screen, at most 15.
  const uint16_t room = std::min<uint16_t>(15, MenuItemsThatFit(MenuA.Top));
  // DosFindFirst has already put the first match in search, so it is stored before DosFindNext
  // asks for another.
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
