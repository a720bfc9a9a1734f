// What the page asks of the program when the user leaves it without File,
// Exit (the tab hidden or closed, the page reloaded): the settings file as
// the program's end writes it, and whether the picture has changes that are
// not in its file, with the picture itself to keep in the browser.
//
// The picture is what the canvas shows without the block outline; while a
// menu or a box covers the canvas, the canvas as it was when the first of
// them opened. Whether it has unsaved changes is asked here alone
// (DiffersFromItsFile, behind PageUnsaved and PageKeepPicture): it has when
// it differs from what File, Open would show of its file, the file's pixels
// at the canvas's top left over a cleared canvas (and for the untitled
// picture, a cleared canvas). A program that keeps the picture's saved
// state itself answers that question in its place.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "common/globals.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "files/picturefile.h"
#include "format/gsg.h"
#include "machine/graph.h"
#include "machine/title.h"
#include "picture/canvas.h"
#include "ui/popupwatch.h"

namespace {

// The picture: the canvas's rectangle and its pixels, row by row.
struct Picture {
  Rect16 Area;
  std::vector<uint8_t> Pixels;
  int Width() const { return Area.X2 - Area.X1 + 1; }
  int Height() const { return Area.Y2 - Area.Y1 + 1; }
};

// The canvas as the screen shows it, the block outline taken off meanwhile
// (and the drawing state the outline needs put back as it was).
Picture CanvasNow() {
  Picture p;
  p.Area = CanvasPicture();
  if (p.Width() <= 0 || p.Height() <= 0) return p;
  const int16_t mode = GetWriteMode();
  if (App.BlockDefined) ToggleBlockOutline();
  p.Pixels.resize(static_cast<size_t>(p.Width()) * p.Height());
  for (int y = 0; y < p.Height(); ++y)
    GetPixelRow(p.Area.X1, p.Area.Y1 + y, &p.Pixels[static_cast<size_t>(y) * p.Width()], p.Width());
  if (App.BlockDefined) ToggleBlockOutline();
  SetWriteMode(mode);
  return p;
}

// The pop-ups open now, and the canvas as the first of them found it.
int popups = 0;
Picture underPopups;

void PopupOpens(int, int, int, int, const void*) {
  if (popups++ == 0) underPopups = CanvasNow();
}
void PopupCloses(const char*, const void*) {
  if (popups > 0) --popups;
}
const bool watching = [] {
  PopupWatch.Opened = PopupOpens;
  PopupWatch.Closed = PopupCloses;
  return true;
}();

Picture PictureNow() { return popups > 0 ? underPopups : CanvasNow(); }

// True once the start-up has read the settings and drawn the main window,
// until the user has chosen to leave (the farewell screen is no picture).
bool PictureShown() { return App.CanvasRect.X2 > App.CanvasRect.X1 && !App.QuitRequested; }

// True when the picture differs from what opening its file would show.
bool DiffersFromItsFile(const Picture& now) {
  if (now.Pixels.empty() || !PictureShown()) return false;
  const Rect16 inside = CanvasInside();
  GsgPart file;
  const bool untitled = App.PictureName == Text::Untitled.Chinese;
  if (!untitled && !ReadGsg(PictureFile(), inside.X1, inside.Y1, ScreenArea(), file)) return true;
  const int fileLeft = inside.X1 + file.FirstColumn, fileTop = inside.Y1 + file.FirstRow;
  for (int y = now.Area.Y1; y <= now.Area.Y2; ++y) {
    for (int x = now.Area.X1; x <= now.Area.X2; ++x) {
      const int c = x - fileLeft, r = y - fileTop;
      const size_t at = static_cast<size_t>(r) * file.Columns + c;
      const bool fromFile = c >= 0 && r >= 0 && c < file.Columns && at < file.Pixels.size() &&
                            file.Pixels[at] != file.Transparent;
      const bool cleared = x >= inside.X1 && x <= inside.X2 && y >= inside.Y1 && y <= inside.Y2;
      if (!fromFile && !cleared) continue;  // the canvas's frame, which opening leaves as it is
      const uint8_t expected = fromFile ? file.Pixels[at] : 0;
      if (now.Pixels[static_cast<size_t>(y - now.Area.Y1) * now.Width() + (x - now.Area.X1)] != expected) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {

// The settings file, as the program's end writes it (once the start-up has
// read it).
EMSCRIPTEN_KEEPALIVE void PageWriteSettings() {
  if (App.CanvasRect.X2 > App.CanvasRect.X1) WriteSettings();
}

// 1 when the picture has changes that its file does not have.
EMSCRIPTEN_KEEPALIVE int PageUnsaved() { return DiffersFromItsFile(PictureNow()) ? 1 : 0; }

// When the picture has unsaved changes, writes it as a GSG picture to the
// host path Path (as a save would write it) and returns 1; else 0, writing
// nothing; -1 when it could not be written.
EMSCRIPTEN_KEEPALIVE int PageKeepPicture(const char* path) {
  const Picture now = PictureNow();
  if (!DiffersFromItsFile(now)) return 0;
  const auto head = EncodeGsgHeader(GsgHeader{static_cast<uint16_t>(now.Width()), static_cast<uint16_t>(now.Height()),
                                              static_cast<uint8_t>(GetBkColor() & 0xFF)});
  FILE* f = std::fopen(path, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(now.Pixels.data(), 1, now.Pixels.size(), f) == now.Pixels.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : -1;
}

// The picture's name as the title shows it (UTF-8), "" for the untitled one.
EMSCRIPTEN_KEEPALIVE const char* PagePictureName() {
  static std::string name;
  name = App.PictureName == Text::Untitled.Chinese ? "" : Gb2312ToUtf8(App.PictureName);
  return name.c_str();
}

}
