// The GSG writer and readers, in chunks of whole rows of at most 4000 bytes.
#include "files/picturefile.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/globals.h"
#include "files/pngfile.h"
#include "files/wholefile.h"
#include "input/mouse.h"
#include "machine/dos.h"
#include "machine/graph.h"

namespace {

constexpr int kChunk = 4000;

bool WriteAll(int16_t h, const uint8_t* data, uint16_t count) {
  uint16_t written = 0;
  return DosWrite(h, data, count, written) == DosOk && written == count;
}

// Reads up to count bytes; got tells how many came.
bool ReadSome(int16_t h, uint8_t* data, uint16_t count, uint16_t& got) {
  return DosRead(h, data, count, got) == DosOk;
}

// The span [From, To) of Lo ... Hi (both included) that a run of N pixels
// starting at Start covers, counted from its first pixel.
void Span(int64_t start, int64_t n, int64_t lo, int64_t hi, int& from, int& to) {
  from = static_cast<int>(std::clamp<int64_t>(lo - start, 0, n));
  to = static_cast<int>(std::clamp<int64_t>(hi - start + 1, 0, n));
  if (to < from) to = from;
}

// Appends to the part those of N pixel bytes that lie in it; they begin at
// byte Offset of the picture's pixels.
void KeepVisible(GsgPart& part, uint64_t offset, const uint8_t* data, size_t n) {
  const uint64_t w = part.Width;
  for (uint64_t at = offset, end = offset + n; at < end;) {
    const uint64_t row = at / w, rowStart = row * w, rowEnd = std::min(end, rowStart + w);
    if (row >= static_cast<uint64_t>(part.FirstRow) && row < static_cast<uint64_t>(part.FirstRow + part.Rows)) {
      const uint64_t a = std::max<uint64_t>(at - rowStart, static_cast<uint64_t>(part.FirstColumn));
      const uint64_t b = std::min<uint64_t>(rowEnd - rowStart, static_cast<uint64_t>(part.FirstColumn + part.Columns));
      if (a < b) part.Pixels.insert(part.Pixels.end(), data + (rowStart + a - offset), data + (rowStart + b - offset));
    }
    at = rowEnd;
  }
}

// Reads the header and then, chunk by chunk, the pixels of an open file that
// land in Area when the picture is drawn at (X, Y), until the part or the
// file ends. False on a read error or when the file is not a GSG picture.
bool ReadGsgFrom(int16_t h, int x, int y, const Rect16& area, GsgPart& part) {
  part.Pixels.clear();
  part.Columns = part.Rows = 0;
  uint8_t head[GsgHeaderSize];
  uint16_t got = 0;
  GsgHeader header;
  if (!ReadSome(h, head, GsgHeaderSize, got) || got < GsgHeaderSize || !DecodeGsgHeader(head, got, header))
    return false;
  part.Width = header.Width;
  part.Height = header.Height;
  part.Transparent = header.Transparent;
  int from = 0, to = 0;
  Span(x, header.Width, area.X1, area.X2, from, to);
  part.FirstColumn = from;
  part.Columns = to - from;
  Span(y, header.Height, area.Y1, area.Y2, from, to);
  part.FirstRow = from;
  part.Rows = to - from;
  if (part.Columns == 0 || part.Rows == 0) {
    part.Columns = part.Rows = 0;  // nothing of it lands in the area
    return true;
  }
  part.Pixels.reserve(static_cast<size_t>(part.Columns) * static_cast<size_t>(part.Rows));
  // Whole rows per chunk; a row wider than a chunk is read in pieces. The
  // rows below the part are not read.
  const uint64_t w = header.Width;
  const uint64_t end = static_cast<uint64_t>(part.FirstRow + part.Rows) * w;
  const uint64_t chunk = w <= kChunk ? kChunk / w * w : kChunk;
  std::array<uint8_t, kChunk> buf;
  for (uint64_t at = 0; at < end;) {
    const auto want = static_cast<uint16_t>(std::min(chunk, end - at));
    if (!ReadSome(h, buf.data(), want, got)) return false;
    KeepVisible(part, at, buf.data(), got);
    if (got < want) break;
    at += want;
  }
  return true;
}

// The part of the PNG file Name that lands in Area when its top-left pixel is
// at (X, Y), as ReadGsgFrom keeps the part of a GSG picture: each pixel the
// nearest of the 16 colours, a mostly transparent one 0, which is the
// transparent colour. False when the file cannot be read as a PNG.
bool ReadPngPart(std::string_view name, int x, int y, const Rect16& area, GsgPart& part) {
  RgbaPicture rgba;
  part.Pixels.clear();
  part.Columns = part.Rows = 0;
  if (!ReadPngFile(name, rgba)) return false;
  part.Width = static_cast<uint16_t>(rgba.Width);
  part.Height = static_cast<uint16_t>(rgba.Height);
  part.Transparent = 0;
  int from = 0, to = 0;
  Span(x, rgba.Width, area.X1, area.X2, from, to);
  part.FirstColumn = from;
  part.Columns = to - from;
  Span(y, rgba.Height, area.Y1, area.Y2, from, to);
  part.FirstRow = from;
  part.Rows = to - from;
  if (part.Columns == 0 || part.Rows == 0) {
    part.Columns = part.Rows = 0;
    return true;
  }
  part.Pixels.reserve(static_cast<size_t>(part.Columns) * static_cast<size_t>(part.Rows));
  for (int r = part.FirstRow; r < part.FirstRow + part.Rows; ++r) {
    const uint8_t* row = &rgba.Pixels[(static_cast<size_t>(r) * static_cast<size_t>(rgba.Width)) * 4];
    for (int c = part.FirstColumn; c < part.FirstColumn + part.Columns; ++c)
      part.Pixels.push_back(rgba.Values.empty() ? NearestValue(row + static_cast<size_t>(c) * 4)
                                                : rgba.Values[static_cast<size_t>(r) * rgba.Width + c]);
  }
  return true;
}

// The screen's pixels of a row (0 beyond the 16-bit coordinates).
void ReadScreenRow(int64_t x, int64_t y, uint8_t* values, int n) {
  std::fill(values, values + n, 0);
  if (y > INT16_MAX || x > INT16_MAX) return;
  const int inRange = static_cast<int>(std::min<int64_t>(n, INT16_MAX - x + 1));
  GetPixelRow(static_cast<int>(x), static_cast<int>(y), values, inRange);
}

// Writes the header and the pixels of the rectangle to an open file.
bool WriteGsgTo(int16_t h, int x1, int y1, int x2, int y2) {
  const int w = x2 - x1 + 1, ht = y2 - y1 + 1;
  const auto head = EncodeGsgHeader(
      GsgHeader{static_cast<uint16_t>(w), static_cast<uint16_t>(ht), static_cast<uint8_t>(GetBkColor() & 0xFF)});
  bool ok = WriteAll(h, head.data(), GsgHeaderSize);
  // Whole rows per chunk; a row wider than a chunk goes in pieces of a chunk.
  const int rowsPerChunk = std::max(1, kChunk / w), piece = std::min(w, kChunk);
  std::array<uint8_t, kChunk> buf{};
  HideMouse();
  for (int64_t y = y1; ok && y <= y2;) {
    const int64_t last = std::min<int64_t>(y + rowsPerChunk - 1, y2);
    for (int c = 0; ok && c < w; c += piece) {
      const int across = std::min(piece, w - c);
      int n = 0;
      for (int64_t row = y; row <= last; ++row, n += across) ReadScreenRow(int64_t{x1} + c, row, &buf[n], across);
      ok = WriteAll(h, buf.data(), static_cast<uint16_t>(n));
    }
    y = last + 1;
  }
  ShowMouse();
  return ok;
}

// The rectangle as a PNG file, the pixels the GSG picture would hold, value 0
// in the background colour as the screen shows it.
bool SavePng(int x1, int y1, int x2, int y2, std::string_view name) {
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  HideMouse();
  for (int y = 0; y < h; ++y) ReadScreenRow(x1, int64_t{y1} + y, &pixels[static_cast<size_t>(y) * w], w);
  const bool ok = WritePngFile(name, pixels.data(), w, h, GetBkColor() & 15);
  ShowMouse();
  return ok;
}

// The readers: the part that can be drawn is read, then drawn; the cursor is
// shown again also when nothing could be drawn.
bool ReadAndDraw(int x, int y, std::string_view name, const Rect16& area) {
  static GsgPart part;  // its pixel room is kept from one picture to the next
  if (!ReadGsg(name, x, y, area, part)) {
    ShowMouse();
    return false;
  }
  DrawGsg(x, y, part, area);
  return true;
}

// What a block may cover: the screen left of and above the drawing area's
// right and bottom edges.
Rect16 BlockArea() {
  const Rect16 s = ScreenArea();
  return Rect16{s.X1, s.Y1, std::min<int>(s.X2, App.CanvasRect.X2 - 1), std::min<int>(s.Y2, App.CanvasRect.Y2 - 1)};
}

}  // namespace

bool SaveGsg(int x1, int y1, int x2, int y2, std::string_view name) {
  if (x2 < x1 || y2 < y1 || x2 - x1 > 65534 || y2 - y1 > 65534) return false;
  if (IsPngName(name)) return SavePng(x1, y1, x2, y2, name);
  return WriteFileWhole(name, [&](int16_t h) { return WriteGsgTo(h, x1, y1, x2, y2); });
}

bool WriteGsgPicture(std::string_view name, const GsgPicture& p) {
  if (p.Width == 0 || p.Height == 0 || p.Pixels.size() != size_t{p.Width} * p.Height) return false;
  return WriteFileWhole(name, [&](int16_t h) {
    const auto head = EncodeGsgHeader(GsgHeader{p.Width, p.Height, p.Transparent});
    if (!WriteAll(h, head.data(), GsgHeaderSize)) return false;
    for (size_t done = 0; done < p.Pixels.size();) {
      const auto n = static_cast<uint16_t>(std::min<size_t>(p.Pixels.size() - done, kChunk));
      if (!WriteAll(h, &p.Pixels[done], n)) return false;
      done += n;
    }
    return true;
  });
}

bool WriteFileBytes(std::string_view name, const std::vector<uint8_t>& bytes) {
  return WriteFileWhole(name, [&](int16_t h) {
    for (size_t done = 0; done < bytes.size();) {
      const auto n = static_cast<uint16_t>(std::min<size_t>(bytes.size() - done, kChunk));
      if (!WriteAll(h, &bytes[done], n)) return false;
      done += n;
    }
    return true;
  });
}

Rect16 ScreenArea() { return Rect16{0, 0, GetMaxX(), GetMaxY()}; }

bool ReadGsg(std::string_view name, int x, int y, const Rect16& area, GsgPart& part) {
  const Rect16 s = ScreenArea();
  const Rect16 within{std::max(area.X1, s.X1), std::max(area.Y1, s.Y1), std::min(area.X2, s.X2),
                      std::min(area.Y2, s.Y2)};
  if (IsPngName(name)) return ReadPngPart(name, x, y, within, part);
  int16_t h = -1;
  if (DosOpen(name, DosReadOnly, h) != DosOk) return false;
  const bool ok = ReadGsgFrom(h, x, y, within, part);
  DosClose(h);
  return ok;
}

void DrawGsg(int x, int y, const GsgPart& part, const Rect16& area) {
  const int64_t left = int64_t{x} + part.FirstColumn;
  int from = 0, to = 0;
  Span(left, part.Columns, std::max<int>(area.X1, 0), std::min<int>(area.X2, GetMaxX()), from, to);
  HideMouse();
  for (size_t i = 0, r = 0; part.Columns > 0 && i < part.Pixels.size(); i += part.Columns, ++r) {
    const int64_t py = int64_t{y} + part.FirstRow + static_cast<int64_t>(r);
    if (py < std::max<int>(area.Y1, 0) || py > std::min<int>(area.Y2, GetMaxY())) continue;
    const int n = std::min(to, static_cast<int>(std::min<size_t>(part.Columns, part.Pixels.size() - i)));
    if (n > from)
      PutPixelRow(static_cast<int>(left + from), static_cast<int>(py), &part.Pixels[i + from], n - from,
                  part.Transparent);
  }
  ShowMouse();
}

bool LoadGsg(int x, int y, std::string_view name) { return ReadAndDraw(x, y, name, ScreenArea()); }

bool ReadBlockGsg(int x, int y, std::string_view name) { return ReadAndDraw(x, y, name, BlockArea()); }

bool KeepBlockGsg(int x1, int y1, int x2, int y2, GsgPart& picture) {
  int16_t h = -1;
  if (DosCreateScratch(h) != DosOk) return false;
  int32_t pos = 0;
  const Rect16 whole{0, 0, x2 - x1, y2 - y1};
  bool ok = WriteGsgTo(h, x1, y1, x2, y2) && DosSeek(h, 0, DosSeekStart, pos) == DosOk &&
            ReadGsgFrom(h, 0, 0, whole, picture);
  if (ok) ok = picture.Pixels.size() == static_cast<size_t>(picture.Width) * picture.Height;
  DosClose(h);
  return ok;
}

void DrawBlockGsg(int x, int y, const GsgPart& picture) { DrawGsg(x, y, picture, BlockArea()); }

GsgProbe ProbeGsg(std::string_view name) {
  if (IsPngName(name)) {
    int w = 0, ht = 0;
    if (!ReadPngFileSize(name, w, ht)) return GsgProbe::NotGsg;
    return w > GsgMaxWidth || ht > GsgMaxHeight ? GsgProbe::TooLarge : GsgProbe::Fits;
  }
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
