// GSG pictures: the bytes the writer puts in a file, what the readers draw,
// the header test, and saves that fail without losing the old file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/globals.h"
#include "files/picturefile.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "support.h"

namespace {

std::string Header(uint16_t w, uint16_t h, uint8_t transparent) {
  std::string s = {'Q', 'Z', static_cast<char>(w >> 8), static_cast<char>(w & 0xFF), static_cast<char>(h >> 8),
                   static_cast<char>(h & 0xFF), static_cast<char>(transparent)};
  return s + std::string(13, '\0');
}

// Paints a pattern of all 16 values into the rectangle.
void Paint(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) PutPixel(x, y, (x * 7 + y * 3) % 16);
}

std::string Expected(int x1, int y1, int x2, int y2) {
  std::string s = Header(static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1),
                         static_cast<uint8_t>(GetBkColor()));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(Px(x, y));
  return s;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Gsg : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics("", dir.Path);
    App = AppGlobals{};
    App.CanvasRect = Rect16{21, 86, 617, 397};
  }
  TempDir dir;
};

TEST_F(Gsg, WriterLaysOutHeaderAndPixels) {
  struct Case {
    int X1, Y1, X2, Y2;
    uint16_t Bk;
  };
  const Case cases[] = {
      {5, 5, 5, 5, 0},          // the 21-byte file of one pixel
      {10, 20, 309, 39, 3},     // 300 wide: chunks of 13 rows
      {0, 0, 255, 1, 12},       // 256 wide: 0x01 0x00
      {22, 87, 617, 397, 0},    // the window's canvas: 596 x 311
  };
  for (const Case& c : cases) {
    Paint(0, 0, 639, 479);
    SetBkColor(c.Bk);
    ASSERT_TRUE(SaveGsg(c.X1, c.Y1, c.X2,
                        c.Y2, "PIC.GSG"));
    std::string bytes = ReadFile(dir / "PIC.GSG");
    EXPECT_EQ(bytes, Expected(c.X1, c.Y1, c.X2, c.Y2)) << c.X1 << "," << c.Y1;
    EXPECT_EQ(bytes.size(), 20u + static_cast<size_t>(c.X2 - c.X1 + 1) * (c.Y2 - c.Y1 + 1));
  }
  std::string one = ReadFile(dir / "PIC.GSG");
  EXPECT_EQ(static_cast<uint8_t>(one[2]) * 256 + static_cast<uint8_t>(one[3]), 596);
  EXPECT_EQ(static_cast<uint8_t>(one[4]) * 256 + static_cast<uint8_t>(one[5]), 311);
  EXPECT_EQ(FilesIn(dir.Path), (std::vector<std::string>{"PIC.GSG", "egavga.bgi", "hzk16"}));
}

TEST_F(Gsg, WriterWritesWholeRowsOfAtMost4000Bytes) {
  // Counting the file operations of a save: create, header, the chunks,
  // close and the replacing of the old file.
  struct Case {
    int Width, Height, Chunks;
  };
  const Case cases[] = {{300, 20, 2}, {300, 13, 1}, {300, 14, 2}, {640, 20, 4}, {4000, 2, 2}, {1, 480, 1}};
  for (const Case& c : cases) {
    Dos.Faults = DosFaultSwitch{1'000'000'000, 0};
    ASSERT_TRUE(SaveGsg(0, 0, c.Width - 1, c.Height - 1, "P.GSG"));
    EXPECT_EQ(Dos.Faults.Count, 1 + 1 + c.Chunks + 1 + 1) << c.Width << "x" << c.Height;
    EXPECT_EQ(ReadFile(dir / "P.GSG").size(), 20u + static_cast<size_t>(c.Width) * c.Height);
  }
  Dos.Faults = DosFaultSwitch{};
}

// A rectangle that no GSG header can hold is not saved (false, no file
// made or left); one wider than a chunk goes in pieces of a chunk, each row
// whole in the file, pixels beyond the screen (and its 16-bit coordinates)
// saved as 0. None of them hangs.
TEST_F(Gsg, WriterNeverLoopsForEver) {
  struct Case {
    const char* Label;
    int X1, Y1, X2, Y2;
    bool Saved;
    int Writes;  // block writes after the header
  };
  const Case cases[] = {
      {"x2 < x1", 10, 0, 9, 5, false, 0},
      {"y2 < y1", 0, 10, 5, 9, false, 0},
      {"65536 wide", 0, 0, 65535, 0, false, 0},
      {"65536 high", 0, 0, 0, 65535, false, 0},
      {"5000 wide", 0, 0, 4999, 1, true, 4},
      {"65535 wide from the middle of the screen", 300, 10, 65834, 10, true, 17},
  };
  Paint(0, 0, 639, 479);
  for (const Case& c : cases) {
    Dos.Faults = DosFaultSwitch{1'000'000'000, 0};
    EXPECT_EQ(SaveGsg(c.X1, c.Y1, c.X2, c.Y2, "P.GSG"), c.Saved) << c.Label;
    EXPECT_EQ(Dos.Faults.Count, c.Saved ? 1 + 1 + c.Writes + 1 + 1 : 0) << c.Label;
    Dos.Faults = DosFaultSwitch{};
    if (!c.Saved) {
      EXPECT_FALSE(Exists(dir / "P.GSG")) << c.Label;
      continue;
    }
    const std::string bytes = ReadFile(dir / "P.GSG");
    const int64_t w = c.X2 - c.X1 + 1, h = c.Y2 - c.Y1 + 1;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(20 + w * h)) << c.Label;
    int wrong = 0;
    for (int64_t y = 0; y < h; ++y)
      for (int64_t x = 0; x < w; ++x) {
        const int64_t sx = c.X1 + x, sy = c.Y1 + y;
        const int want = sx < 640 && sy < 480 ? Px(static_cast<int>(sx), static_cast<int>(sy)) : 0;
        wrong += static_cast<uint8_t>(bytes[static_cast<size_t>(20 + y * w + x)]) != want;
      }
    EXPECT_EQ(wrong, 0) << c.Label;
    std::filesystem::remove(dir / "P.GSG");
  }
  EXPECT_EQ(FilesIn(dir.Path), (std::vector<std::string>{"egavga.bgi", "hzk16"}));
}

// What a reader keeps of a picture is never more than the area it may draw
// in, whatever the header claims: a sparse file of 65535 x 65535 pixels is
// read at once, and only the part inside the area is kept.
TEST_F(Gsg, ReadersKeepOnlyThePartThatLandsInTheirArea) {
  const std::string path = dir / "HUGE.GSG";
  std::string rows;
  for (int i = 0; i < 3 * 65535; ++i) rows += static_cast<char>(1 + i % 13);
  WriteFile(path, Header(65535, 65535, 0) + rows);
  std::filesystem::resize_file(path, 20 + uint64_t{65535} * 65535);
  struct Case {
    const char* Label;
    int X, Y;
    Rect16 Area;
    int FirstColumn, FirstRow, Columns, Rows;
  };
  const Case cases[] = {
      {"the canvas from its corner", 22, 87, Rect16{22, 87, 617, 397}, 0, 0, 596, 311},
      {"the screen from (1, 3)", 1, 3, Rect16{0, 0, 639, 479}, 0, 0, 639, 477},
      {"left of and above the screen", -100, -2, Rect16{0, 0, 639, 479}, 100, 2, 640, 480},
      {"nothing of it on the screen", 700, 10, Rect16{0, 0, 639, 479}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GsgPart part;
    ASSERT_TRUE(ReadGsg("HUGE.GSG", c.X, c.Y, c.Area, part)) << c.Label;
    EXPECT_EQ(part.Width, 65535) << c.Label;
    EXPECT_EQ(part.FirstColumn, c.FirstColumn) << c.Label;
    EXPECT_EQ(part.FirstRow, c.FirstRow) << c.Label;
    EXPECT_EQ(part.Columns, c.Columns) << c.Label;
    EXPECT_EQ(part.Rows, c.Rows) << c.Label;
    ASSERT_EQ(part.Pixels.size(), static_cast<size_t>(c.Columns) * c.Rows) << c.Label;
    for (int r = 0; r < c.Rows; ++r)
      for (int k = 0; k < c.Columns; k += 97) {
        const int64_t i = int64_t{c.FirstRow + r} * 65535 + c.FirstColumn + k;
        const int want = i < 3 * 65535 ? 1 + i % 13 : 0;
        ASSERT_EQ(part.Pixels[static_cast<size_t>(r) * c.Columns + k], want) << c.Label << " " << k << "," << r;
      }
  }
  EXPECT_EQ(DosOpenHandles(), 0);
}

TEST_F(Gsg, ReadersDrawPicturesAndSkipTheTransparentColour) {
  // A 3 x 2 picture with transparent colour 0 over a bar of colour 6.
  std::string file = Header(3, 2, 0) + std::string("\x01\x00\x02\x0F\x0E\x00", 6);
  WriteFile(dir / "B.GSG", file);
  SetFillStyle(SolidFill, 6);
  Bar(100, 100, 110, 110);
  ASSERT_TRUE(LoadGsg(100, 100, "B.GSG"));
  const int expect[2][4] = {{1, 6, 2, 6}, {15, 14, 6, 6}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(100 + x, 100 + y), expect[y][x]) << x << "," << y;

  // What was saved with background 0 comes back with its blanks see-through.
  ClearDevice();
  Paint(200, 200, 240, 230);
  PutPixel(210, 210, 0);
  ASSERT_TRUE(SaveGsg(200, 200, 240, 230, "C.GSG"));
  SetFillStyle(SolidFill, 9);
  Bar(0, 0, 100, 100);
  ASSERT_TRUE(ReadBlockGsg(30, 30, "C.GSG"));
  EXPECT_EQ(Px(40, 40), 9);  // the blank pixel at (210, 210)
  EXPECT_EQ(Px(31, 30), Px(201, 200));
}

TEST_F(Gsg, BlockReaderCutsAtTheCanvasRightAndBottomEdges) {
  std::string pixels(40 * 30, '\x05');
  WriteFile(dir / "K.GSG", Header(40, 30, 0) + pixels);
  ASSERT_TRUE(ReadBlockGsg(607, 300, "K.GSG"));  // 10 pixels left of x2 = 617
  EXPECT_EQ(CountValue(607, 300, 616, 329, 5), 10 * 30);
  EXPECT_EQ(CountValue(617, 295, 660, 335, 5), 0);
  ClearDevice();
  ASSERT_TRUE(ReadBlockGsg(100, 390, "K.GSG"));  // 7 rows above y2 = 397
  EXPECT_EQ(CountValue(100, 390, 139, 396, 5), 40 * 7);
  EXPECT_EQ(CountValue(90, 397, 150, 430, 5), 0);
  // The whole-picture reader does not cut.
  ClearDevice();
  ASSERT_TRUE(LoadGsg(590, 380, "K.GSG"));
  EXPECT_EQ(CountValue(590, 380, 629, 409, 5), 40 * 30);
}

TEST_F(Gsg, ReadersRefuseWhatIsNotAGsgPictureAndDrawNothing) {
  struct Case {
    const char* Label;
    std::string Bytes;
  };
  const Case cases[] = {
      {"wrong signature", "ZQ" + Header(2, 2, 0).substr(2) + "\x05\x05\x05\x05"},
      {"lower case", "qz" + Header(2, 2, 0).substr(2) + "\x05\x05\x05\x05"},
      {"short header", "QZ\x00\x02\x00\x02"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "X.GSG", c.Bytes);
    EXPECT_FALSE(LoadGsg(50, 50, "X.GSG")) << c.Label;
    EXPECT_FALSE(ReadBlockGsg(50, 50, "X.GSG")) << c.Label;
    EXPECT_EQ(CountValue(40, 40, 60, 60, 0), 21 * 21) << c.Label;
  }
  EXPECT_FALSE(LoadGsg(50, 50, "NONE.GSG"));
  EXPECT_FALSE(ReadBlockGsg(50, 50, "NONE.GSG"));
}

TEST_F(Gsg, OddHeadersNeitherHangNorDrawStaleBytes) {
  // Width 0: nothing to draw.
  WriteFile(dir / "Z.GSG", Header(0, 100, 0));
  EXPECT_TRUE(LoadGsg(10, 10, "Z.GSG"));
  EXPECT_EQ(CountValue(0, 0, 639, 479, 0), 640 * 480);
  // A file shorter than its header: the pixels it holds, not one more.
  WriteFile(dir / "T.GSG", Header(10, 10, 0) + std::string(25, '\x03'));
  EXPECT_TRUE(LoadGsg(10, 10, "T.GSG"));
  EXPECT_EQ(CountValue(10, 10, 19, 19, 3), 25);
  EXPECT_EQ(CountValue(10, 10, 19, 11, 3), 20);
  EXPECT_EQ(CountValue(10, 12, 14, 12, 3), 5);
  // A row wider than a chunk is read a row at a time and drawn, cut by the screen.
  ClearDevice();
  WriteFile(dir / "W.GSG", Header(5000, 2, 0) + std::string(10000, '\x04'));
  EXPECT_TRUE(LoadGsg(0, 0, "W.GSG"));
  EXPECT_EQ(CountValue(0, 0, 639, 1, 4), 1280);
  EXPECT_EQ(CountValue(0, 2, 639, 479, 4), 0);
}

TEST_F(Gsg, ProbeLooksAtTheHeaderOnly) {
  struct Case {
    const char* Label;
    std::string Bytes;
    GsgProbe Result;
  };
  const Case cases[] = {
      {"fits exactly", Header(597, 312, 0), GsgProbe::Fits},
      {"one column too wide", Header(598, 312, 0), GsgProbe::TooLarge},
      {"one row too high", Header(597, 313, 0), GsgProbe::TooLarge},
      {"32768 wide", Header(32768, 1, 0), GsgProbe::TooLarge},
      {"65535 high", Header(1, 65535, 0), GsgProbe::TooLarge},
      {"six bytes are enough", Header(10, 10, 0).substr(0, 6), GsgProbe::Fits},
      {"five are not", Header(10, 10, 0).substr(0, 5), GsgProbe::NotGsg},
      {"wrong signature", "QY" + Header(10, 10, 0).substr(2), GsgProbe::NotGsg},
      {"empty", "", GsgProbe::NotGsg},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "P.GSG", c.Bytes);
    EXPECT_EQ(ProbeGsg("P.GSG"), c.Result) << c.Label;
  }
  EXPECT_EQ(ProbeGsg("MISSING.GSG"), GsgProbe::NotGsg);
  EXPECT_EQ(DosOpenHandles(), 0);
}

TEST_F(Gsg, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string old = Header(1, 1, 0) + "\x07";
  Paint(0, 0, 100, 100);
  // Every file operation of a save fails in turn: create, the header, the
  // chunks, close, the replacing.
  for (int64_t n = 1; n <= 5; ++n) {
    WriteFile(dir / "OLD.GSG", old);
    Dos.Faults = DosFaultSwitch{n, 0};
    EXPECT_FALSE(SaveGsg(0, 0, 99, 59, "OLD.GSG")) << "operation " << n;
    Dos.Faults = DosFaultSwitch{};
    EXPECT_EQ(ReadFile(dir / "OLD.GSG"), old) << "operation " << n;
    EXPECT_EQ(FilesIn(dir.Path), (std::vector<std::string>{"OLD.GSG", "egavga.bgi", "hzk16"})) << "operation " << n;
  }
  // A read-only file is not replaced.
  std::filesystem::permissions(dir / "OLD.GSG", std::filesystem::perms::owner_read);
  EXPECT_FALSE(SaveGsg(0, 0, 9, 9, "OLD.GSG"));
  EXPECT_EQ(ReadFile(dir / "OLD.GSG"), old);
  EXPECT_EQ(FilesIn(dir.Path), (std::vector<std::string>{"OLD.GSG", "egavga.bgi", "hzk16"}));
  // A name in a directory that does not exist.
  EXPECT_FALSE(SaveGsg(0, 0, 9, 9, "NODIR\\PIC.GSG"));
  EXPECT_EQ(DosOpenHandles(), 0);
}

TEST_F(Gsg, SaveReplacesAnExistingFileOfAnotherCase) {
  WriteFile(dir / "cat.gsg", Header(1, 1, 0) + "\x07");
  Paint(0, 0, 20, 20);
  ASSERT_TRUE(SaveGsg(0, 0, 19, 9, "CAT.GSG"));
  EXPECT_EQ(ReadFile(dir / "cat.gsg"), Expected(0, 0, 19, 9));
  EXPECT_EQ(FilesIn(dir.Path), (std::vector<std::string>{"cat.gsg", "egavga.bgi", "hzk16"}));
  // In a directory: the temporary file goes beside the picture.
  std::filesystem::create_directory(dir / "SUB");
  ASSERT_TRUE(SaveGsg(0, 0, 19, 9, "SUB\\NEW.GSG"));
  EXPECT_EQ(FilesIn(dir / "SUB"), (std::vector<std::string>{"NEW.GSG"}));
}

}  // namespace
