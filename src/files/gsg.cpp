// The GSG writer and readers, in chunks of whole rows of at most 4000 bytes.
#include "files/gsg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/path.h"
#include "input/mouse.h"
#include "platform/dos.h"
#include "platform/graph.h"

namespace {

constexpr uint16_t kChunk = 4000;

// A name for the temporary file of a save, in the directory of Name, that no
// file there has yet.
std::string TemporaryName(std::string_view name) {
  std::string dir = SplitPath(name).Dir;
  static unsigned serial = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    char base[16];
    std::snprintf(base, sizeof base, "~QM%05X.TMP", (++serial) & 0xFFFFF);
    std::string candidate = dir + base;
    uint8_t attr;
    if (DosGetAttributes(candidate, attr) != DosOk) return candidate;
  }
  return dir + "~QM00000.TMP";
}

bool WriteAll(int16_t h, const uint8_t* data, uint16_t count) {
  uint16_t written = 0;
  return DosWrite(h, data, count, written) == DosOk && written == count;
}

// Reads up to count bytes; got tells how many came.
bool ReadSome(int16_t h, uint8_t* data, uint16_t count, uint16_t& got) {
  return DosRead(h, data, count, got) == DosOk;
}

// Reads the header and then the pixels of an open file, chunk by chunk,
// until the picture or the file ends. False on a read error or when the file
// is not a GSG picture.
bool ReadGsgFrom(int16_t h, GsgPicture& picture) {
  picture.Width = picture.Height = 0;
  picture.Transparent = 0;
  picture.Pixels.clear();  // keeps its room: a picture read again does not ask for new memory
  uint8_t head[GsgHeaderSize];
  uint16_t got = 0;
  GsgHeader header;
  if (!ReadSome(h, head, GsgHeaderSize, got) || got < GsgHeaderSize || !DecodeGsgHeader(head, got, header))
    return false;
  const uint16_t w = header.Width;
  picture.Width = w;
  picture.Height = header.Height;
  picture.Transparent = header.Transparent;
  if (w == 0) return true;
  // Whole rows per chunk; a row wider than a chunk is read on its own.
  const uint16_t rowsPerChunk = w <= kChunk ? static_cast<uint16_t>(kChunk / w) : 1;
  for (uint32_t row = 0; row < picture.Height;) {
    const uint32_t rows = std::min<uint32_t>(rowsPerChunk, picture.Height - row);
    const auto want = static_cast<uint16_t>(rows * w);
    const size_t at = picture.Pixels.size();
    picture.Pixels.resize(at + want);
    if (!ReadSome(h, picture.Pixels.data() + at, want, got)) return false;
    // Only the bytes the file gave are kept.
    picture.Pixels.resize(at + got);
    if (got < want) break;
    row += rows;
  }
  return true;
}

// Draws a picture read from its file. With Clip, pixels at or beyond the
// drawing area's right and bottom edges are not drawn; pixels beyond the
// 16-bit coordinates never are.
void DrawGsgAt(int x, int y, const GsgPicture& picture, bool clip) {
  const int32_t right = clip ? App.CanvasRect.X2 : INT16_MAX + 1;
  const int32_t bottom = clip ? App.CanvasRect.Y2 : INT16_MAX + 1;
  const uint16_t w = picture.Width;
  HideMouse();
  for (size_t i = 0, r = 0; w > 0 && i < picture.Pixels.size(); i += w, ++r) {
    const int32_t py = y + static_cast<int32_t>(r);
    if (py >= bottom) break;
    const int n = static_cast<int>(std::min<size_t>(w, picture.Pixels.size() - i));
    PutPixelRow(x, py, &picture.Pixels[i], n, picture.Transparent, right);
  }
  ShowMouse();
}

// The readers: the whole picture is read, then drawn; the cursor is shown
// again also when nothing could be drawn.
bool ReadAndDraw(int x, int y, std::string_view name, bool clip) {
  static GsgPicture picture;  // its pixel room is kept from one picture to the next
  if (!ReadGsg(name, picture)) {
    ShowMouse();
    return false;
  }
  DrawGsgAt(x, y, picture, clip);
  return true;
}

// Writes the header and the pixels of the rectangle to an open file.
bool WriteGsgTo(int16_t h, int x1, int y1, int x2, int y2) {
  const auto w = static_cast<uint16_t>(x2 - x1 + 1), ht = static_cast<uint16_t>(y2 - y1 + 1);
  const auto head = EncodeGsgHeader(GsgHeader{w, ht, static_cast<uint8_t>(GetBkColor() & 0xFF)});
  bool ok = WriteAll(h, head.data(), GsgHeaderSize);
  const uint16_t rowsPerChunk = static_cast<uint16_t>(kChunk / w);
  std::array<uint8_t, kChunk> buf{};
  HideMouse();
  for (int32_t y = y1; ok && y <= y2;) {
    const int32_t last = std::min<int32_t>(y + rowsPerChunk - 1, y2);
    uint16_t n = 0;
    for (int32_t row = y; row <= last; ++row, n = static_cast<uint16_t>(n + w))
      GetPixelRow(x1, row, &buf[n], w);
    ok = WriteAll(h, buf.data(), n);
    y = last + 1;
  }
  ShowMouse();
  return ok;
}

}  // namespace

bool SaveGsg(int x1, int y1, int x2, int y2, std::string_view name) {
  const std::string temp = TemporaryName(name);
  int16_t h = -1;
  if (DosCreate(temp, h) != DosOk) return false;
  bool ok = WriteGsgTo(h, x1, y1, x2, y2);
  ok = DosClose(h) == DosOk && ok;
  if (ok) ok = DosReplace(temp, name) == DosOk;
  if (!ok) DosDelete(temp);
  return ok;
}

bool ReadGsg(std::string_view name, GsgPicture& picture) {
  int16_t h = -1;
  if (DosOpen(name, DosReadOnly, h) != DosOk) return false;
  const bool ok = ReadGsgFrom(h, picture);
  DosClose(h);
  return ok;
}

void DrawGsg(int x, int y, const GsgPicture& picture) { DrawGsgAt(x, y, picture, false); }

bool LoadGsg(int x, int y, std::string_view name) { return ReadAndDraw(x, y, name, false); }

bool ReadBlockGsg(int x, int y, std::string_view name) { return ReadAndDraw(x, y, name, true); }

bool KeepBlockGsg(int x1, int y1, int x2, int y2, GsgPicture& picture) {
  int16_t h = -1;
  if (DosCreateScratch(h) != DosOk) return false;
  int32_t pos = 0;
  bool ok = WriteGsgTo(h, x1, y1, x2, y2) && DosSeek(h, 0, DosSeekStart, pos) == DosOk && ReadGsgFrom(h, picture);
  if (ok) ok = picture.Pixels.size() == static_cast<size_t>(picture.Width) * picture.Height;
  DosClose(h);
  return ok;
}

void DrawBlockGsg(int x, int y, const GsgPicture& picture) { DrawGsgAt(x, y, picture, true); }

GsgProbe ProbeGsg(std::string_view name) {
  int16_t h = -1;
  if (DosOpen(name, DosReadOnly, h) != DosOk) return GsgProbe::NotGsg;
  uint8_t head[10];
  uint16_t got = 0;
  bool read = DosRead(h, head, 10, got) == DosOk;
  DosClose(h);
  GsgHeader header;
  if (!read || !DecodeGsgHeader(head, got, header)) return GsgProbe::NotGsg;
  if (header.Width > GsgMaxWidth || header.Height > GsgMaxHeight) return GsgProbe::TooLarge;
  return GsgProbe::Fits;
}
