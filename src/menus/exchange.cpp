// The clipboard and dropped files: the block or the canvas copied, the
// clipboard's picture placed as Read block places one, a dropped picture
// opened as Open opens one.
#include "menus/exchange.h"

#include <algorithm>
#include <string>

#include "common/globals.h"
#include "common/path.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "files/picturefile.h"
#include "input/mouse.h"
#include "machine/clipboard.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "menus/editmenu.h"
#include "menus/filemenu.h"
#include "picture/canvas.h"
#include "picture/history.h"
#include "ui/boxes.h"

namespace {

// What Copy takes: the inside of the block, without its outline, or with no
// block the canvas inside its frame, within the screen; empty (X2 < X1) for
// a block with nothing inside its outline.
Rect16 CopiedArea() {
  const Rect16& b = App.BlockRect;
  Rect16 r = App.BlockDefined ? Rect16{b.X1 + 1, b.Y1 + 1, b.X2 - 1, b.Y2 - 1} : CanvasInside();
  r.X1 = std::max<int16_t>(r.X1, 0);
  r.Y1 = std::max<int16_t>(r.Y1, 0);
  r.X2 = std::min<int16_t>(r.X2, GetMaxX());
  r.Y2 = std::min<int16_t>(r.Y2, GetMaxY());
  return r;
}

// A picture of the clipboard as the part a reader keeps of a whole picture.
GsgPart PartOf(const ClipboardPicture& p) {
  GsgPart part;
  part.Width = p.Width;
  part.Height = p.Height;
  part.Transparent = 0;
  part.Columns = p.Width;
  part.Rows = p.Height;
  part.Pixels = p.Pixels;
  return part;
}

// Places a picture as Read block places one read from a file: the box that
// asks for the click of both buttons, the click (both buttons or the middle
// one) in the canvas, the picture drawn with its top-left pixel there as one
// step of the history.
void PlacePicture(const GsgPart& part) {
  MessageBox(Text::Notice, Text::ClickBothButtons);
  WaitPlaceClick();
  BeginStep();
  DrawBlockGsg(MouseState.X, MouseState.Y, part);
  EndStep();
  WaitButtonRelease();  // the place click is used up, as for Read block
}

// The GSG file a dropped picture of another program becomes: its name cut to
// the DOS form, in the current directory.
std::string ConvertedName(const std::string& hostPath) {
  const std::string base = DosBaseOfHostName(hostPath.substr(hostPath.find_last_of('/') + 1));
  return (base.empty() ? std::string("PICTURE") : base) + ".GSG";
}

// A dropped picture that needs a file of the program's own: written as a
// GSG picture under its name in the DOS form in the current directory by
// Write (asking first, as Save As does, when that file is there); false when
// it is not (the box said why, or the user kept the file there).
template <typename F>
bool WriteDropped(const std::string& hostPath, std::string& name, F write) {
  name = ConvertedName(hostPath);
  const bool there = FileExists(name);
  if (IsProgramFile(name) || !CanCreate(name)) {
    MessageBox(Text::Warning, Text::InvalidFileName);
    return false;
  }
  if (there && !AskOverwrite(name)) return false;
  if (!write(name)) {
    MessageBox(Text::Warning, Text::SaveFailed);
    return false;
  }
  return true;
}

// A picture of another program, already in the 16 colours, as a GSG picture.
bool WriteConverted(const std::string& hostPath, const ClipboardPicture& picture, std::string& name) {
  return WriteDropped(hostPath, name, [&](const std::string& to) {
    GsgPicture gsg;
    gsg.Width = picture.Width;
    gsg.Height = picture.Height;
    gsg.Transparent = 0;
    gsg.Pixels = picture.Pixels;
    return WriteGsgPicture(to, gsg);
  });
}

}  // namespace

void CopyToClipboard() {
  const Rect16 r = CopiedArea();
  if (r.X2 < r.X1 || r.Y2 < r.Y1) return;
  ClipboardPicture p;
  p.Width = static_cast<uint16_t>(r.X2 - r.X1 + 1);
  p.Height = static_cast<uint16_t>(r.Y2 - r.Y1 + 1);
  p.Background = static_cast<uint8_t>(GetBkColor() & 15);
  p.Pixels.resize(size_t{p.Width} * p.Height);
  for (int y = 0; y < p.Height; ++y) GetPixelRow(r.X1, r.Y1 + y, &p.Pixels[size_t{p.Width} * y], p.Width);
  ClipboardCopy(std::move(p));
}

void PasteFromClipboard() {
  ClipboardPicture p;
  if (!ClipboardTakePaste(p) || p.Width == 0 || p.Height == 0 || p.Pixels.size() != size_t{p.Width} * p.Height)
    return;
  PlacePicture(PartOf(p));
}

bool FileFromOutside(const std::string& file, std::string& name) {
  const DroppedFile dropped = ClipboardTakeDrop(file);
  switch (dropped.What) {
    case DroppedFile::Image: return WriteConverted(file, dropped.Picture, name);
    case DroppedFile::Gsg:
      return WriteDropped(file, name, [&](const std::string& to) { return WriteFileBytes(to, dropped.Bytes); });
    case DroppedFile::Damaged:
      ChoiceBox(Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported);
      return false;
    case DroppedFile::Other: break;
  }
  if (DosNameOfHostFile(file, name) == DosOk) return true;
  MessageBox(Text::Warning, Text::FileNotFound);
  return false;
}

void OpenDroppedFile(const std::string& file) {
  std::string name;
  if (FileFromOutside(file, name)) OpenPictureFile(name);
}
