// The clipboard of a headless run, through its file QUILMARA_CLIPBOARD, on
// the whole program in this process: Copy writes the block's inside or the
// canvas as an indexed PNG of exactly the screen's pixels; Paste converts the
// file's picture as `quilmara-gsg from-png --fit window` does and places it
// as Read block places a block (its box, the click of both buttons, cut at
// the canvas's edges, its blank skipped), one step of the history; both act
// where undo acts and nowhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "editmenu_support.h"
#include "exchange_support.h"
#include "host/settings.h"
#include "program_support.h"

namespace {

using namespace script;
using ClipboardTest = ProgramTest;

// The screen Before with the GSG picture File drawn with its top-left pixel
// at (X, Y), cut at the canvas's right and bottom edges, its pixels of its
// transparent colour skipped: what Read block leaves.
std::vector<uint8_t> PlacedAt(const std::vector<uint8_t>& before, const std::string& file, int x, int y) {
  return DrawnOver(before, file, x, y, CX2 - 1, CY2 - 1);
}

// ---------------------------------------------------------------- copy

TEST_F(ClipboardTest, CopyWritesTheCanvasOrTheBlocksInsideAsAnIndexedPngOfTheScreensPixels) {
  struct Case {
    const char* Label;
    std::string Before;  // what the script does before the copy
    int Background;
    Rect16 Copied;
  };
  const Case cases[] = {
      {"no block: the canvas inside its frame", "", 0, {22, 87, 616, 396}},
      {"a block: its inside, without the outline", DefineBlock(), 0, {101, 101, 199, 149}},
      {"the background blue: entry 0 of the palette", "", 1, {22, 87, 616, 396}},
  };
  for (const Case& c : cases) {
    Start(c.Before + Move(600, 20) + "copy\nwait 20\n" + Shot("screen.png") + EndInWindow());
    Host.ClipboardPath = Dir("clip.png");
    PaintCanvas(3);
    SetBkColor(static_cast<uint16_t>(c.Background));
    MainLoop();
    const Snapshot screen = Snap("screen.png");
    Snapshot clip;
    ASSERT_TRUE(ReadSnapshot(Dir("clip.png"), clip)) << c.Label << ": an indexed PNG";
    ASSERT_EQ(clip.Width, c.Copied.X2 - c.Copied.X1 + 1) << c.Label;
    ASSERT_EQ(clip.Height, c.Copied.Y2 - c.Copied.Y1 + 1) << c.Label;
    EXPECT_EQ(SnapshotDifference(clip, 0, 0, clip.Width - 1, clip.Height - 1,
                                 [&](int x, int y) { return screen.At(c.Copied.X1 + x, c.Copied.Y1 + y); }),
              "")
        << c.Label;
    // The palette shows the pixel values as the screen does.
    EXPECT_EQ(clip.Palette, screen.Palette) << c.Label;
    EXPECT_EQ(clip.Palette[0], EgaRgb(c.Background)) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(ClipboardTest, CopyOfABlockWithNothingInsideItsOutlineWritesNothing) {
  Start(Edit(2) + Drag(100, 100, 101, 140) + Move(600, 20) + "copy\nwait 20\n" + EndInWindow());
  Host.ClipboardPath = Dir("clip.png");
  MainLoop();
  EXPECT_TRUE(App.BlockDefined);
  EXPECT_FALSE(Exists(Dir("clip.png")));
}

// ---------------------------------------------------------------- paste

TEST_F(ClipboardTest, PasteIsPlacedAtTheClickOfBothButtonsAsReadBlockPlacesABlockAndUndoneInOneStep) {
  constexpr int W = 40, H = 30;
  auto value = [](int x, int y) { return (x + y) % 7 == 0 ? 0 : 1 + (x * 5 + y * 3) % 15; };
  struct Case {
    const char* Label;
    int X, Y;
    const char* Button;  // both, or the middle one
  };
  const Case cases[] = {
      {"inside the canvas", 200, 150, "both"},
      {"cut at the right and bottom edges", 600, 380, "both"},
  };
  for (const Case& c : cases) {
    Start(Move(600, 20) + Shot("before.png") + "paste\nwait 20\n" + Shot("notice.png") + CloseMessage() +
              Click(c.X, c.Y, "right") + Click(c.X, c.Y, c.Button) + Shot("placed.png") + Move(600, 20) +
              "undo\nwait 20\n" + Shot("undone.png") + "redo\nwait 20\n" + Shot("redone.png") + EndInWindow(),
          {{"clip.png", EgaPng(W, H, value)}});
    Host.ClipboardPath = Dir("clip.png");
    PaintStripes();
    MainLoop();
    const Snapshot before = Snap("before.png");
    ExpectMessageBox(Snap("notice.png"), Text::Notice, Text::ClickBothButtons, c.Label);
    // The right button alone does not place it; both do, black skipped.
    const std::vector<uint8_t> placed = PlacedAt(before.Pixels, GsgFile(W, H, 0, value), c.X, c.Y);
    EXPECT_EQ(Mismatches(Snap("placed.png"), placed, c.Label), 0) << c.Label;
    EXPECT_EQ(Mismatches(Snap("undone.png"), before.Pixels, c.Label + std::string(", undone")), 0);
    EXPECT_EQ(Mismatches(Snap("redone.png"), placed, c.Label + std::string(", redone")), 0);
    EXPECT_FALSE(App.BlockDefined) << c.Label << ": the picture does not become the block";
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(ClipboardTest, APictureLargerThanTheCanvasIsConvertedAsFromPngFitWindowConvertsIt) {
  // A photograph-like picture of 1194 x 900: scaled down to 414 x 312.
  auto photo = [](int x, int y) {
    return static_cast<Rgb>((x * 255 / 1193) << 16 | (y * 255 / 899) << 8 | ((x + y) * 255 / 2092));
  };
  for (const bool dither : {false, true}) {
    const std::string label = dither ? "dithered" : "nearest";
    Start(Move(600, 20) + Shot("before.png") + "paste\nwait 20\n" + CloseMessage() + Click(22, 87, "both") +
              Shot("placed.png") + EndInWindow(),
          {{"photo.png", RgbPng(1194, 900, photo)}});
    Host.ClipboardPath = Dir("photo.png");
    Host.Dither = dither;
    MainLoop();
    const std::string fitted = FromPngFitWindow(*Folder, Dir("photo.png"), dither);
    ASSERT_EQ(fitted.substr(0, 6), GsgHeader(414, 312, 0).substr(0, 6)) << label;
    EXPECT_EQ(Mismatches(Snap("placed.png"), PlacedAt(Snap("before.png").Pixels, fitted, 22, 87), label), 0);
  }
}

TEST_F(ClipboardTest, BmpGifAndJpegPicturesArePastedAsTheSamePictureInPngIs) {
  // Blocks of 8 x 8 pixels of the 16 colours: lossless kinds give every pixel
  // back; JPEG gives the blocks' middles back.
  auto value = [](int x, int y) { return (x / 8 + y / 8 * 5) % 16; };
  TempDir pictures;
  WriteFile(pictures / "blocks.png", EgaPng(64, 48, value));
  struct Case {
    const char* Kind;
    bool Lossless;
  };
  for (const Case& c : {Case{"png", true}, Case{"bmp", true}, Case{"gif", true}, Case{"jpg", false}}) {
    const std::string file = c.Kind == std::string("png") ? pictures / "blocks.png"
                                                          : ConvertedByImageMagick(pictures / "blocks.png", c.Kind);
    Start(Move(600, 20) + Shot("before.png") + "paste\nwait 20\n" + CloseMessage() + Click(100, 100, "both") +
          Shot("placed.png") + EndInWindow());
    Host.ClipboardPath = file;
    PaintStripes();
    MainLoop();
    const Snapshot before = Snap("before.png"), placed = Snap("placed.png");
    const std::vector<uint8_t> want = PlacedAt(before.Pixels, GsgFile(64, 48, 0, value), 100, 100);
    if (c.Lossless) {
      EXPECT_EQ(Mismatches(placed, want, c.Kind), 0) << c.Kind;
      continue;
    }
    for (int y = 100 + 4; y < 148; y += 8)
      for (int x = 100 + 4; x < 164; x += 8)
        EXPECT_EQ(placed.At(x, y), want[static_cast<size_t>(y) * 640 + x]) << c.Kind << " at " << x << "," << y;
  }
}

TEST_F(ClipboardTest, AClipboardWithoutAPictureIsPastedAsNothing) {
  struct Case {
    const char* Label;
    std::map<std::string, std::string> Files;
  };
  std::string damaged = EgaPng(20, 20, [](int x, int) { return x % 16; });
  damaged.resize(damaged.size() / 2);
  const Case cases[] = {
      {"no file", {}},
      {"words", {{"clip.png", "no picture here"}}},
      {"a damaged PNG", {{"clip.png", damaged}}},
      {"a GSG picture", {{"clip.png", GsgFile(10, 10, 0, [](int, int) { return 4; })}}},
  };
  for (const Case& c : cases) {
    Start(Move(600, 20) + Shot("before.png") + "paste\nwait 20\n" + Shot("after.png") + Click(300, 200, "both") +
              Move(600, 20) + Shot("clicked.png") + EndInWindow(),
          c.Files);
    Host.ClipboardPath = Dir("clip.png");
    PaintStripes();
    MainLoop();
    EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("before.png"))) << c.Label << ": no box";
    EXPECT_TRUE(SameScreen(Snap("clicked.png"), Snap("before.png"))) << c.Label << ": nothing placed";
  }
}

TEST_F(ClipboardTest, CopyAndPasteActWhereUndoActsAndNotInAMenuOrABox) {
  // In the File menu and in the help box the keys are let go; once they are
  // closed nothing follows.
  struct Case {
    const char* Label;
    std::string Open, Close;
  };
  const Case cases[] = {
      {"a menu", Bar(1), Click(5, 300)},
      {"a box", Bar(5), Key("Enter")},
  };
  for (const Case& c : cases) {
    Start(Move(600, 20) + Shot("before.png") + c.Open + "copy\nwait 20\npaste\nwait 20\n" + c.Close +
              "wait 50\n" + Move(600, 20) + Shot("after.png") + EndInWindow(),
          {{"photo.png", EgaPng(20, 20, [](int x, int y) { return 1 + (x + y) % 15; })}});
    Host.ClipboardPath = Dir("photo.png");
    PaintStripes();
    const std::string clip = ReadFile(Dir("photo.png"));
    MainLoop();
    EXPECT_EQ(ReadFile(Dir("photo.png")), clip) << c.Label << ": nothing copied";
    EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("before.png"))) << c.Label << ": nothing pasted";
  }
}

}  // namespace
