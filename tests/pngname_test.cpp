// PNG files by name on the whole program in this process: a name that ends
// in ".PNG" in Save As, Save block, Open and Read block is an indexed PNG of
// the 16 colours of the very pixels a GSG picture would hold, read back as
// `quilmara-gsg from-png` converts a PNG (one the program wrote with its very
// values); a picture opened from one is saved as one; "*.PNG" lists them;
// every other name is a GSG picture as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "editmenu_support.h"
#include "exchange_support.h"
#include "menus/filemenu.h"
#include "program_support.h"

namespace {

using namespace script;
using PngNameTest = ProgramTest;

// Expects the PNG file at Path to hold the rectangle (x1, y1)-(x2, y2) of
// the snapshot, pixel value for pixel value, in the screen's palette.
void ExpectPngOf(const std::string& path, const Snapshot& s, int x1, int y1, int x2, int y2,
                 const std::string& label) {
  Snapshot png;
  ASSERT_TRUE(ReadSnapshot(path, png)) << label << ": an indexed PNG";
  ASSERT_EQ(png.Width, x2 - x1 + 1) << label;
  ASSERT_EQ(png.Height, y2 - y1 + 1) << label;
  EXPECT_EQ(SnapshotDifference(png, 0, 0, png.Width - 1, png.Height - 1,
                               [&](int x, int y) { return s.At(x1 + x, y1 + y); }),
            "")
      << label;
  EXPECT_EQ(png.Palette, s.Palette) << label;
}

TEST_F(PngNameTest, SaveAsWritesAPngOfThePicturesPixelsAndOpenReadsItBackPixelForPixel) {
  for (const char* name : {"PIC.PNG", "pic.png"}) {
    Start(Move(600, 20) + File(5) + Answer(name) + CloseMessage() + Shot("saved.png") + File(2) + File(1) +
          Answer(name) + Shot("opened.png") + EndInWindow());
    // Every colour but 0, which Open would leave out as transparent.
    for (int y = CY1 + 1; y <= CY2; ++y)
      for (int x = CX1 + 1; x <= CX2; ++x) PutPixel(x, y, static_cast<uint16_t>(1 + (x * 7 + y * 3) % 15));
    MainLoop();
    const Snapshot saved = Snap("saved.png");
    ExpectPngOf(Dir(name), saved, CX1 + 1, CY1 + 1, CX2, CY2, name);
    EXPECT_EQ(ReadFile(Dir(name)).substr(1, 3), "PNG") << name;
    const Snapshot opened = Snap("opened.png");
    ExpectNameField(opened, name, name);
    EXPECT_TRUE(SameBesideNameField(opened.Pixels, saved.Pixels)) << name;
    ExpectOnlyLongLivedBlocks(name);
  }
}

TEST_F(PngNameTest, AnotherBackgroundColourIsTheColourOfValueZeroInThePng) {
  Start(Move(600, 20) + File(5) + Answer("BLUE.PNG") + CloseMessage() + Shot("saved.png") + EndInWindow());
  PaintCanvas(5);
  SetBkColor(1);
  MainLoop();
  const Snapshot saved = Snap("saved.png");
  ExpectPngOf(Dir("BLUE.PNG"), saved, CX1 + 1, CY1 + 1, CX2, CY2, "blue");
  Snapshot png;
  ASSERT_TRUE(ReadSnapshot(Dir("BLUE.PNG"), png));
  EXPECT_EQ(png.Palette[0], EgaRgb(1));
}

// The PNG the program wrote gives back its very values, also where the
// background colour made value 0 look like another colour (blue like 1).
TEST_F(PngNameTest, APngSavedOnAnotherBackgroundOpensWithTheValuesItWasSavedWith) {
  Start(Move(600, 20) + File(5) + Answer("BLUE.PNG") + CloseMessage() + Shot("saved.png") + File(2) + File(1) +
        Answer("BLUE.PNG") + Shot("opened.png") + EndInWindow());
  PaintCanvas(5);
  SetBkColor(1);
  MainLoop();
  const Snapshot saved = Snap("saved.png"), opened = Snap("opened.png");
  EXPECT_EQ(SnapshotDifference(opened, CX1 + 1, CY1 + 1, CX2 - 1, CY2 - 1,
                               [&](int x, int y) { return saved.At(x, y); }),
            "")
      << "value 0 stays 0 and value 1 stays 1";
}

TEST_F(PngNameTest, SaveBlockAndReadBlockTakePngFilesByTheirName) {
  Start(DefineBlock() + Move(600, 20) + Edit(7) + Answer("PART.PNG") + CloseMessage() + Shot("block.png") +
        Edit(5) + Answer("PART.PNG") + CloseMessage() + Click(300, 250, "both") + Move(600, 20) + Shot("read.png") +
        EndInWindow());
  for (int y = CY1 + 1; y < CY2; ++y)
    for (int x = CX1 + 1; x < CX2; ++x) PutPixel(x, y, static_cast<uint16_t>(Stripe(x, y)));
  MainLoop();
  const Snapshot block = Snap("block.png");
  ExpectPngOf(Dir("PART.PNG"), block, 101, 101, 199, 149, "the block's inside");
  // Read back at (300, 250): the same 99 x 49 pixels.
  std::vector<uint8_t> want = block.Pixels;
  for (int y = 0; y < 49; ++y)
    for (int x = 0; x < 99; ++x)
      want[static_cast<size_t>(250 + y) * 640 + 300 + x] = static_cast<uint8_t>(block.At(101 + x, 101 + y));
  EXPECT_EQ(Mismatches(Snap("read.png"), want, "read block"), 0);
}

TEST_F(PngNameTest, APngIsReadAsFromPngConvertsItAndOneTooLargeForTheWindowIsAnsweredAsAGsgPictureIs) {
  // A PNG of colours that are none of the 16: each pixel the nearest, as
  // from-png gives it; a transparent one is blank.
  auto colour = [](int x, int y) { return static_cast<Rgb>((x * 9) << 16 | (y * 7) << 8 | 0x30); };
  Start(Move(600, 20) + File(1) + Answer("ODD.PNG") + Shot("opened.png") + File(1) + Answer("WIDE.PNG") +
            Shot("wide.png") + OnlyButton() + EndInWindow(),
        {{"ODD.PNG", RgbPng(28, 36, colour)}, {"WIDE.PNG", EgaPng(598, 20, [](int x, int) { return 1 + x % 15; })}});
  MainLoop();
  GsgCommand({"from-png", Dir("ODD.PNG"), Dir("ODD.GSG")});
  const std::string converted = ReadFile(Dir("ODD.GSG"));
  EXPECT_EQ(SnapshotDifference(Snap("opened.png"), 22, 87, 22 + 27, 87 + 35,
                               [&](int x, int y) { return converted[20 + (y - 87) * 28 + (x - 22)]; }),
            "");
  // 598 wide does not fit the window: the box of a GSG picture that size.
  ExpectChoiceBox(Snap("wide.png"), Text::Warning, Text::Ok, "", Text::PicTooLarge, Text::OpenInFullScreen, "wide");
}

TEST(PngName, FullScreenModeOpensALargerPngCutAtTheScreensEdges) {
  TempDir dir;
  auto value = [](int x, int y) { return 1 + (x / 5 + y / 3) % 15; };
  WriteFile(dir / "BIG.PNG", EgaPng(700, 500, value));
  StartProgram(dir, "move 600 300\nwait 30\n" + ItemFromOff(kFileMenu, 1) + Answer("BIG.PNG"));
  App.FullScreenMode = true;
  App.CanvasRect = Rect16{0, 2, 639, 479};
  FileMenu();
  EXPECT_EQ(App.PictureName, "BIG.PNG");
  EXPECT_EQ(ScreenDifference(1, 3, 639, 479, [&](int x, int y) { return value(x - 1, y - 3); }), "");
}

TEST_F(PngNameTest, APictureOpenedFromAPngIsSavedAsOne) {
  const std::string png = EgaPng(50, 40, [](int x, int y) { return 1 + (x + 2 * y) % 15; });
  Start(Move(600, 20) + File(1) + Answer("OLD.PNG") + Drag(100, 100, 300, 200) + Move(600, 20) + File(4) +
            CloseMessage() + Shot("saved.png") + EndInWindow(),
        {{"OLD.PNG", png}});
  MainLoop();
  EXPECT_NE(ReadFile(Dir("OLD.PNG")), png);
  ExpectPngOf(Dir("OLD.PNG"), Snap("saved.png"), CX1 + 1, CY1 + 1, CX2, CY2, "saved back");
}

TEST_F(PngNameTest, TheFileListOfStarPngShowsThePngFilesAndOtherNamesStayGsgPictures) {
  Start(Move(600, 20) + File(1) + Answer("*.PNG") + Shot("list.png") + Click(5, 300) + File(5) + Answer("PIC.PNX") +
            CloseMessage() + EndInWindow(),
        {{"A.PNG", EgaPng(5, 5, [](int, int) { return 3; })},
         {"B.png", EgaPng(5, 5, [](int, int) { return 4; })},
         {"C.GSG", GsgFile(5, 5, 0, [](int, int) { return 5; })}});
  MainLoop();
  EXPECT_EQ(MenuPicture(220, 60, 165, {"A.PNG", "B.PNG"}, 1).Difference(Snap("list.png")), "");
  // PIC.PNX is a GSG picture, as every name but one that ends in .PNG.
  EXPECT_EQ(ReadFile(Dir("PIC.PNX")).substr(0, 2), "QZ");
}

}  // namespace
