// Fuzzes DrawHzText on any bytes, with the full font file "hzk16" or with a
// short one that ends inside a glyph record (the input's first byte chooses);
// the next 5 bytes give the point and the colour, the rest is the text. The
// screen stays blank in the paper colour between inputs: each input checks
// and blanks again only the rows drawn on and the text's line, and every
// 256th input the whole screen.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz.h"
#include "machine/graph.h"
#include "screen/hztext.h"

namespace {

FontModuleState fullFont, shortFont;

void OpenFonts(const std::string& drive) {
  std::ifstream in(drive + "/hzk16", std::ios::binary);
  std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WriteFile(drive + "/short16", font.substr(0, 500 * 32 + 17));
  OpenFont("hzk16");
  fullFont = Font;
  OpenFont("short16");
  shortFont = Font;
}

// How far the text moves the current position: 16 for a double-byte
// character (first byte 0x80 ... 0xE0), 10 for any other byte.
int64_t Advance(std::string_view text) {
  int64_t total = 0;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    const bool wide = b > 127 && b < 225;
    total += wide ? 16 : 10;
    i += wide ? 2 : 1;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    OpenFonts(FuzzDrive());
    started = true;
  }
  if (size < 6) return -1;
  Font = (data[0] & 1) ? shortFont : fullFont;
  const auto x = static_cast<int16_t>(data[1] << 8 | data[2]), y = static_cast<int16_t>(data[3] << 8 | data[4]);
  const uint16_t colour = data[5] & 15;
  // The text is the end of the input itself, so that a read past it shows.
  const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);

  // The paper: 0, unless the text is drawn in 0.
  static uint8_t paper = 0;
  static uint64_t inputs = 0;
  const uint8_t wantPaper = colour == 0 ? 1 : 0;
  if (paper != wantPaper || inputs == 0) std::fill(Graph.Pixels.begin(), Graph.Pixels.end(), paper = wantPaper);
  Graph.DirtyTop = 0;
  Graph.DirtyBottom = -1;
  SetColor(9);
  SetLineStyle(DottedLn, 0x1234, ThickWidth);
  SetTextStyle(DefaultFont, HorizDir, 2);
  DrawHzText(x, y, text, colour);

  FUZZ_CHECK(GetColor() == 9, "the colour is %d", GetColor());
  LineSettingsType line;
  GetLineSettings(line);
  FUZZ_CHECK(line.LineStyle == DottedLn && line.Thickness == ThickWidth, "the line settings are %d, %d",
             line.LineStyle, line.Thickness);
  FUZZ_CHECK(Graph.TextFont == DefaultFont && Graph.TextDirection == HorizDir && Graph.TextSize == 1,
             "the text style is %d, %d, %d", Graph.TextFont, Graph.TextDirection, Graph.TextSize);
  const int64_t advance = Advance(text);
  const auto endX = static_cast<int16_t>(static_cast<uint16_t>(x + advance));
  FUZZ_CHECK(GetX() == endX && GetY() == y, "the position is (%d, %d) instead of (%d, %d)", GetX(), GetY(), endX, y);
  // Ink stays on the text's line: columns X ... X + advance, rows Y ... Y + 15;
  // no row off it is drawn on.
  const int lineTop = std::clamp<int>(y, 0, Graph.Height), lineEnd = std::clamp<int>(y + 16, 0, Graph.Height);
  const bool whole = ++inputs % 256 == 0;
  int top = whole ? 0 : lineTop, end = whole ? Graph.Height : lineEnd;
  if (Graph.DirtyTop <= Graph.DirtyBottom) {
    FUZZ_CHECK(Graph.DirtyTop >= lineTop && Graph.DirtyBottom < lineEnd, "rows %d ... %d drawn on, off the text's line",
               Graph.DirtyTop, Graph.DirtyBottom);
    top = std::min(top, Graph.DirtyTop);
    end = std::max(end, Graph.DirtyBottom + 1);
  }
  static std::vector<uint8_t> blank;
  blank.assign(static_cast<size_t>(Graph.Width), paper);
  const bool fits = x + advance <= INT16_MAX;
  const int left = std::clamp<int>(x, 0, Graph.Width), right = std::clamp<int>(x + advance + 1, 0, Graph.Width);
  for (int py = top; py < end; ++py) {
    uint8_t* row = &Graph.Pixels[static_cast<size_t>(py) * Graph.Width];
    const bool onLine = py >= y && py <= y + 15;
    const bool clean = onLine ? !fits || (std::memcmp(row, blank.data(), left) == 0 &&
                                          std::memcmp(row + right, blank.data(), Graph.Width - right) == 0)
                              : std::memcmp(row, blank.data(), Graph.Width) == 0;
    FUZZ_CHECK(clean, "ink in row %d outside the text's line", py);
    std::memset(row, paper, static_cast<size_t>(Graph.Width));
  }
  FUZZ_CHECK(DosOpenHandles() == 2, "%d files open instead of the two fonts", DosOpenHandles());
  return 0;
}
