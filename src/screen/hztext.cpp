// The HZK16 font file and mixed text drawing. Each glyph is read from the
// open font file when it is drawn, one seek and one record per glyph; each
// half-row is one patterned line of the graphics library. In English the
// ASCII characters beside the glyphs come from the 8 x 16 font, 16 rows
// high like the glyphs, as Chinese DOS systems paired an ASCII font with
// HZK16; in Chinese from the graphics library's 8 x 8 font.
#include "screen/hztext.h"

#include <string>

#include "machine/console.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "machine/language.h"

extern const uint8_t Font8x16[256][16];

FontModuleState Font;

namespace {

// One character of the 8 x 16 font with its top-left corner at (X, Y): set
// bits ink in the current colour, clear bits leave the screen.
void DrawAscii16(int x, int y, uint8_t ch) {
  const uint16_t colour = GetColor();
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 8; ++c)
      if (Font8x16[ch][r] & (0x80 >> c)) PutPixel(x + c, y + r, colour);
}

}  // namespace

void OpenFont(std::string_view name) {
  int16_t h = -1;
  uint16_t err = DosOpen(name, DosReadOnly, h);
  if (err != DosOk) RunError(err);
  int32_t size = 0, pos = 0;
  err = DosSeek(h, 0, DosSeekEnd, size);
  if (err == DosOk) err = DosSeek(h, 0, DosSeekStart, pos);
  if (err != DosOk) RunError(err);
  Font.Handle = h;
  Font.IsOpen = true;
  Font.Records = size / 32;
}

void CloseFont() {
  if (!Font.IsOpen) return;
  Font.IsOpen = false;
  uint16_t err = DosClose(Font.Handle);
  Font.Handle = -1;
  if (err != DosOk) RunError(err);
}

void DrawHzGlyph(int x, int y, int32_t n, uint16_t colour) {
  if (!Font.IsOpen || n < 1 || n > Font.Records) return;  // a code the font file does not hold
  int32_t pos = 0;
  uint16_t err = DosSeek(Font.Handle, (n - 1) * 32, DosSeekStart, pos);
  if (err != DosOk) RunError(err);
  uint8_t rows[32];
  uint16_t got = 0;
  err = DosRead(Font.Handle, rows, 32, got);
  if (err != DosOk) RunError(err);
  if (got != 32) RunError(RunErrorRead);
  uint16_t saved = GetColor();
  SetColor(colour);
  for (int r = 0; r < 16; ++r) {
    const int row = y + r;
    SetLineStyle(UserBitLn, rows[2 * r], NormWidth);
    Line(x + 8, row, x, row);
    SetLineStyle(UserBitLn, rows[2 * r + 1], NormWidth);
    Line(x + 16, row, x + 9, row);
  }
  SetColor(saved);
}

void DrawHzPairs(int x, int y, std::string_view text, uint16_t colour) {
  for (size_t k = 0; k + 1 < text.size(); k += 2, x += 16) {
    const int b1 = static_cast<uint8_t>(text[k]), b2 = static_cast<uint8_t>(text[k + 1]);
    // Bytes outside 0xA1 ... 0xFE name no glyph of the font; nothing is drawn for them.
    if (b1 >= 0xA1 && b1 <= 0xFE && b2 >= 0xA1 && b2 <= 0xFE)
      DrawHzGlyph(x, y, (b1 - 161) * 94 + (b2 - 161) + 1, colour);
  }
}

void DrawHzText(int x, int y, std::string_view text, uint16_t colour) {
  LineSettingsType line;
  GetLineSettings(line);
  uint16_t saved = GetColor();
  SetColor(colour);
  SetTextStyle(DefaultFont, HorizDir, 1);
  MoveTo(x, y);
  const bool english = TextLanguage() == Language::English;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<uint8_t>(text[i]);
    if (InRange(b, 127, 225)) {
      // A first byte without its second byte at the end of the text draws nothing.
      if (i + 1 < text.size()) DrawHzPairs(GetX(), GetY(), text.substr(i, 2), colour);
      i += 2;
      MoveTo(GetX() + 16, GetY());
    } else if (english) {
      DrawAscii16(GetX(), y, b);
      i += 1;
      MoveTo(GetX() + AsciiPitch(), GetY());
    } else {
      OutTextXY(GetX(), y + 5, std::string(1, static_cast<char>(b)));
      i += 1;
      MoveTo(GetX() + 10, GetY());
    }
  }
  SetColor(saved);
  SetLineStyle(line.LineStyle, 0, line.Thickness);
}

bool InRange(uint16_t value, uint16_t low, uint16_t high) { return low < value && value < high; }

int AsciiPitch() { return TextLanguage() == Language::English ? 8 : 10; }

void DrawCaption(int x, int y, std::string_view text, uint16_t colour, int left, int right) {
  if (TextLanguage() != Language::English) {
    DrawHzText(x, y, text, colour);
    return;
  }
  const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
  if (from == std::string_view::npos) return;
  text = text.substr(from, to - from + 1);
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool pair = InRange(static_cast<uint8_t>(text[i]), 127, 225);
    width += pair ? 16 : AsciiPitch();
    if (pair) ++i;
  }
  DrawHzText(left + (right - left + 1 - width) / 2, y, text, colour);
}
