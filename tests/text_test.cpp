// Mixed ASCII and GB2312 text on the in-process screen, with a small font
// file of known glyphs: glyph lookup, layout of a text line, what the drawing
// leaves set, and codes the font file does not hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "machine/dos.h"
#include "machine/graph.h"
#include "screen/hztext.h"
#include "support.h"

namespace {

// Rows of the fixture's glyphs, the most significant bit the leftmost column.
// Record 0 (code A1 A1): column r and column 15. Record 1 (A1 A2): all ink.
// Record 94 (A2 A1): column 0 and column 15 - r. Every other record is empty.
uint16_t FixtureRow(int record, int r) {
  switch (record) {
    case 0: return static_cast<uint16_t>((0x8000 >> r) | 0x0001);
    case 1: return 0xFFFF;
    case 94: return static_cast<uint16_t>(0x8000 | (0x0001 << r));
    default: return 0;
  }
}

// 95 records: A1 A1 ... A2 A1; the code A2 A2 lies just past the end of the file.
constexpr int kRecords = 95;

std::string FixtureFont() {
  std::string bytes;
  for (int rec = 0; rec < kRecords; ++rec)
    for (int r = 0; r < 16; ++r) {
      uint16_t row = FixtureRow(rec, r);
      bytes.push_back(static_cast<char>(row >> 8));
      bytes.push_back(static_cast<char>(row & 0xFF));
    }
  return bytes;
}

class HzText : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics("", dir.Path);
    WriteFile(dir / "TESTFONT", FixtureFont());
    Font = FontModuleState{};
    OpenFont("TESTFONT");
  }
  void TearDown() override { CloseFont(); }

  // True when glyph record Rec, drawn at (X, Y), inks the pixel (PX, PY).
  static bool GlyphInk(int rec, int x, int y, int px, int py) {
    int c = px - (x + 1), r = py - y;
    if (c < 0 || c > 15 || r < 0 || r > 15) return false;
    return FixtureRow(rec, r) & (0x8000 >> c);
  }

  TempDir dir;
};

TEST_F(HzText, DoubleByteCodesReadTheirOwnRecords) {
  struct Case {
    const char* Code;
    int Record;
  };
  // A1 A1 is the record at byte 0, A2 A1 the one at byte 3,008.
  for (const Case& c : {Case{"\xA1\xA1", 0}, Case{"\xA2\xA1", 94}}) {
    ClearDevice();
    DrawHzText(100, 50, c.Code, 14);
    EXPECT_EQ(ScreenDifference(90, 40, 130, 75, [&](int x, int y) { return GlyphInk(c.Record, 100, 50, x, y) ? 14 : 0; }),
              "")
        << "record " << c.Record;
    EXPECT_EQ(GetX(), 116);
    EXPECT_EQ(GetY(), 50);
  }
}

TEST_F(HzText, AsciiCellsSitFiveRowsDownTenPixelsApart) {
  DrawHzText(100, 50, "ab", 15);
  EXPECT_EQ(Cell8x8Mismatch(100, 55, 'a', 15, 0), "");
  EXPECT_EQ(Cell8x8Mismatch(110, 55, 'b', 15, 0), "");
  // Nothing but the two cells is inked.
  int inkInCells = CountValue(100, 55, 107, 62, 15) + CountValue(110, 55, 117, 62, 15);
  EXPECT_GT(inkInCells, 0);
  EXPECT_EQ(CountValue(80, 40, 140, 75, 15), inkInCells);
  EXPECT_EQ(GetX(), 120);
  EXPECT_EQ(GetY(), 50);
}

TEST_F(HzText, TwoDoubleByteCharactersInkOnlyColumns101To132) {
  DrawHzText(100, 50, "\xA1\xA2\xA1\xA2", 12);
  EXPECT_EQ(ScreenDifference(85, 40, 150, 75,
                     [](int x, int y) { return x >= 101 && x <= 132 && y >= 50 && y <= 65 ? 12 : 0; }),
            "");
  EXPECT_EQ(CountValue(100, 0, 100, 479, 12), 0);
  EXPECT_EQ(GetX(), 132);
}

TEST_F(HzText, PairsAreSixteenPixelsApartAndAnOddLastByteIsIgnored) {
  DrawHzPairs(100, 50, "\xA1\xA1\xA2\xA1\xA1", 9);
  EXPECT_EQ(ScreenDifference(90, 40, 160, 75,
                     [](int x, int y) {
                       return GlyphInk(0, 100, 50, x, y) || GlyphInk(94, 116, 50, x, y) ? 9 : 0;
                     }),
            "");
}

TEST_F(HzText, ClearBitsKeepWhatIsUnderneath) {
  SetFillStyle(SolidFill, 4);
  Bar(90, 45, 150, 70);
  DrawHzText(100, 50, "\xA1\xA1 a", 14);
  EXPECT_EQ(ScreenDifference(90, 45, 116, 70, [](int x, int y) { return GlyphInk(0, 100, 50, x, y) ? 14 : 4; }), "");
  EXPECT_EQ(Cell8x8Mismatch(126, 55, 'a', 14, 4), "");
}

TEST_F(HzText, ColourAndLineSettingsAreRestoredAndTheTextStyleIsTheSmallFont) {
  struct Case {
    uint16_t Colour, Style, Pattern, Thickness;
  };
  const Case cases[] = {
      {3, SolidLn, 0xFFFF, NormWidth},
      {9, DottedLn, 0, ThickWidth},
      {0, SolidLn, 0, 2},
      {5, UserBitLn, 0x5A5A, NormWidth},  // a user pattern comes back as pattern 0
  };
  for (const Case& c : cases) {
    SetColor(c.Colour);
    SetLineStyle(c.Style, c.Pattern, c.Thickness);
    SetTextStyle(DefaultFont, 1, 3);
    DrawHzText(100, 50, "a\xA1\xA1" "b", 14);
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(GetColor(), c.Colour);
    EXPECT_EQ(line.LineStyle, c.Style);
    EXPECT_EQ(line.Thickness, c.Thickness);
    EXPECT_EQ(line.Pattern, 0);
    EXPECT_EQ(Graph.TextFont, DefaultFont);
    EXPECT_EQ(Graph.TextDirection, HorizDir);
    EXPECT_EQ(Graph.TextSize, 1);
  }
}

TEST_F(HzText, BytesFromE1AreSingleCharactersAndE0StartsAPair) {
  struct Case {
    std::string Text;
    const char* Cells;  // the single-byte characters drawn, one per 10 pixels; ' ' for a pair's 16
    int EndX;
  };
  const Case cases[] = {
      {"\xE1" "A", "\xE1" "A", 120},
      {"\xFE\xFF", "\xFE\xFF", 120},
      {"\x7F" "a", "\x7F" "a", 120},
      {"\xE0\xA1" "a", " a", 126},  // E0 A1 names no glyph of this file: nothing drawn for it
  };
  for (const Case& c : cases) {
    ClearDevice();
    DrawHzText(100, 50, c.Text, 15);
    int x = 100, ink = 0;
    for (const char* p = c.Cells; *p; ++p) {
      if (*p == ' ') {
        x += 16;
        continue;
      }
      auto ch = static_cast<unsigned char>(*p);
      EXPECT_EQ(Cell8x8Mismatch(x, 55, ch, 15, 0), "") << c.Text;
      ink += CountValue(x, 55, x + 7, 62, 15);
      x += 10;
    }
    EXPECT_EQ(CountValue(80, 40, 160, 75, 15), ink) << "only the cells are inked";
    EXPECT_EQ(GetX(), c.EndX);
  }
}

TEST_F(HzText, CodesTheFileDoesNotHoldDrawNothingAndAdvance16) {
  // A2 A2 is just past the end of the file; 80 A1 and A1 40 name records
  // before the first one; D7 F9 is far past the end.
  for (std::string code : {"\xA2\xA2", "\x80\xA1", "\xA1\x40", "\xD7\xF9"}) {
    ClearDevice();
    Dos.Faults = DosFaultSwitch{1, 0};  // any file operation would fail and end the program
    DrawHzText(100, 50, code + "a", 15);
    EXPECT_EQ(Dos.Faults.Count, 0) << "the font file was touched";
    Dos.Faults = DosFaultSwitch{};
    EXPECT_EQ(Cell8x8Mismatch(116, 55, 'a', 15, 0), "");
    EXPECT_EQ(CountValue(80, 40, 160, 75, 15), CountValue(116, 55, 123, 62, 15));
    EXPECT_EQ(GetX(), 126);
  }
  // The program goes on: a glyph the file holds still draws.
  DrawHzText(200, 100, "\xA1\xA2", 15);
  EXPECT_EQ(CountValue(201, 100, 216, 115, 15), 256);
}

TEST_F(HzText, ALoneFirstByteAtTheEndDrawsNothingAndReadsNothingBeyond) {
  // The byte after the text's end would make A1 A1, a glyph the file holds.
  const std::string bytes = "a\xA1\xA1";
  ClearDevice();
  Dos.Faults = DosFaultSwitch{1, 0};
  DrawHzText(100, 50, std::string_view(bytes.data(), 2), 15);
  EXPECT_EQ(Dos.Faults.Count, 0);
  Dos.Faults = DosFaultSwitch{};
  EXPECT_EQ(Cell8x8Mismatch(100, 55, 'a', 15, 0), "");
  EXPECT_EQ(CountValue(80, 40, 160, 75, 15), CountValue(100, 55, 107, 62, 15));
  EXPECT_EQ(GetX(), 126);
}

TEST_F(HzText, AnEmptyTextDrawsNothing) {
  SetColor(6);
  SetLineStyle(DottedLn, 0, ThickWidth);
  const std::vector<uint8_t> before = ScreenPixels();
  DrawHzText(100, 50, "", 15);
  EXPECT_EQ(ScreenPixels(), before);
  EXPECT_EQ(GetX(), 100);
  EXPECT_EQ(GetY(), 50);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(GetColor(), 6);
  EXPECT_EQ(line.LineStyle, DottedLn);
  EXPECT_EQ(line.Thickness, ThickWidth);
}

TEST(HzTextDeath, FontFileErrorsAreRunTimeErrorsWithTheDosCode) {
  struct Case {
    const char* Label;
    int64_t FailAt;  // the file operation that fails, counted from the drawing of A1 A1
    bool Open;       // open the font file first
    int Code;
    void (*Run)();
  };
  const Case cases[] = {
      {"open of a missing file", 0, false, 2, [] { OpenFont("NOSUCH"); }},
      {"seek", 1, true, 5, [] { DrawHzText(100, 50, "\xA1\xA1", 15); }},
      {"read", 2, true, 30, [] { DrawHzText(100, 50, "\xA1\xA1", 15); }},
      {"close", 1, true, 5, [] { CloseFont(); }},
  };
  for (const Case& c : cases) {
    // Made and removed here: the child ends without its destructors.
    TempDir dir;
    auto failing = [&c, &dir] {
      StartHeadlessGraphics("", dir.Path);
      WriteFile(dir / "TESTFONT", FixtureFont());
      Font = FontModuleState{};
      if (c.Open) OpenFont("TESTFONT");
      Dos.Faults = DosFaultSwitch{c.FailAt, 0};
      dup2(2, 1);  // the console text goes to standard output; show it to the death test
      c.Run();
      std::_Exit(0);
    };
    EXPECT_EXIT(failing(), ::testing::ExitedWithCode(c.Code), "Runtime error " + std::to_string(c.Code))
        << c.Label;
  }
}

TEST(InRange, BothBoundsAreExcludedAndTheTestIsUnsigned) {
  struct Case {
    uint16_t Value, Low, High;
    bool Want;
  };
  const Case cases[] = {
      {127, 127, 225, false}, {128, 127, 225, true}, {224, 127, 225, true}, {225, 127, 225, false},
      {0, 0, 20, false},      {1, 0, 20, true},      {19, 0, 20, true},     {20, 0, 20, false},
      {0xFFFF, 0, 20, false},
  };
  for (const Case& c : cases) EXPECT_EQ(InRange(c.Value, c.Low, c.High), c.Want) << c.Value;
}

}  // namespace
