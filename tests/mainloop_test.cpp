// The main loop run in this process on scripted input: the palette, the
// swatch, the background disc, the title box, clearing, the two quick stores,
// the hidden menu bar of full-screen mode, and which pointer shows where.
// Each test starts the program (StartUp), plays its script through MainLoop
// up to a `close`, and looks at the screen, the snapshots the script took
// and the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/mainloop.h"
#include "app/startup.h"
#include "common/globals.h"
#include "common/texts.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/mousedrv.h"
#include "program_support.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "support.h"
#include "tools/toolbox.h"

namespace {

// The pointer rests where there is no control, outside the canvas.
const std::string kPark = "move 630 470\n";
// Ends a windowed run. The pointer is parked first so that no control reacts, then the close
// request raises the exit question and the click at (227, 235) answers it, which lets MainLoop
// return.
const std::string kEnd = "move 630 470\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\n";
// In full-screen mode the row y = 1 is outside the canvas and not the top row.
const std::string kFullScreenEnd = "move 320 1\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\n";

// The sixteen default colours as 0xRRGGBB, indexed by colour number. Tests compare them with entry
// 0 of a snapshot's palette, because a new background changes that entry and not the pixels.
const uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Row stride of every pixel vector here: the pixel (x, y) is at y * W + x.
constexpr int W = 640;

// Gives values 1 to 15 and never 0, so a painted pixel always differs from a blank one. For (22,
// 87) with seed 0 the sum is 154 + 261 + 4 = 419, 419 % 15 is 14, and the result is 15. The seeds
// in use, 0, 5 and 7, differ modulo 15, so their patterns differ at each pixel.
int PatternAt(int x, int y, int seed) { return 1 + (x * 7 + y * 3 + x / 5 + seed) % 15; }

// A screen with the rectangle (x1, y1)-(x2, y2) given by Want.
std::vector<uint8_t> With(std::vector<uint8_t> px, int x1, int y1, int x2, int y2,
                          const std::function<int(int, int)>& want) {
  // Both corners belong to the rectangle. Want gets screen coordinates, not offsets into the
  // rectangle, and px is a copy, so the caller's picture stays as it was.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) px[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(want(x, y));
  return px;
}

// The window with the swatch filled with colour c.
std::vector<uint8_t> SwatchShows(const std::vector<uint8_t>& px, int c) {
  // One pixel inside the swatch's button, (75, 419)-(130, 454), so the button's own edge is left
  // as px has it.
  return With(px, 76, 420, 129, 453, [c](int, int) { return c; });
}

// A screen while the push button (x1, y1)-(x2, y2) is held down: a grey
// sunken face with the inside of the old face on it.
std::vector<uint8_t> Pressed(const std::vector<uint8_t>& under, int x1, int y1, int x2, int y2) {
  // The sunken bevel reaches one pixel beyond the button on each side. For the button (450,
  // 17)-(500, 44) the changed area is (449, 16)-(501, 45).
  return With(under, x1 - 1, y1 - 1, x2 + 1, y2 + 1, [&](int x, int y) {
    // Reads from under, not from the copy that With is filling, so the old face comes through
    // untouched.
    if (Within(x, y, x1 + 3, y1 + 3, x2 - 3, y2 - 3)) return static_cast<int>(under[static_cast<size_t>(y) * W + x]);
    return BevelBoxPixel(x, y, x1, y1, x2, y2, 7, true);
  });
}

// Fixture for runs of the main loop. Start must come first: it loads the script and records the
// baselines (screen, fill colour, heap blocks). A test may then paint or change App before Run
// plays the script up to a close. What is painted after Start is therefore not in window, which
// stays the picture of a blank canvas.
class Loop : public ::testing::Test {
 protected:
  // Starts the program on a headless platform playing Script.
  void Start(const std::string& script) {
    // The pointer is parked before the test's own script begins, so no control is under it at the
    // start.
    StartProgram(dir, kPark + "wait 50\n" + script);
    // The baselines are taken once the program is up, so its own drawing and its own allocations
    // are already counted in them.
    window = ScreenPixels();
    startFill = Graph.FillColour;
    blocks = Heap.BlocksInUse;
  }
  // Runs the main loop up to the script's next close.
  static void Run() {
    // Some tests call Run twice on one script, and a quit request left from the first run must not
    // reach the second.
    App.QuitRequested = false;
    MainLoop();
  }
  // Runs after each test, so a bad free fails any test of this fixture, even one that checks
  // nothing about the heap.
  void TearDown() override {
    EXPECT_EQ(Heap.BadFrees, 0u);
    if (Font.IsOpen) CloseFont();
  }
  // Returns the pixels of a snapshot and, as a side effect, leaves its palette entry 0 in
  // lastPalette0. A check of lastPalette0 must follow the Snap it refers to. An unreadable file is
  // reported as a failure, but the test goes on.
  std::vector<uint8_t> Snap(const std::string& name) {
    Snapshot s;
    EXPECT_TRUE(ReadSnapshot(dir / name, s)) << name;
    // With no palette the value is 0xFFFFFFFF, which no 24-bit colour in kRgb can equal, so a
    // colour check then fails.
    lastPalette0 = s.Palette.empty() ? 0xFFFFFFFF : s.Palette[0];
    return s.Pixels;
  }
  // Paints a picture into the canvas inside its frame.
  static void PaintCanvas(int seed) {
    // The inside is 595 by 310 pixels. The frame lies one pixel further out, at (21, 86)-(617,
    // 397), and is not painted over.
    for (int y = 87; y <= 396; ++y)
      for (int x = 22; x <= 616; ++x)
        PutPixel(x, y, PatternAt(x, y, seed));
  }
  // Full-screen mode as the Edit menu leaves it, with a picture on the whole screen.
  void EnterFullScreen(bool keepMenuBar) {
    // Must come before the painting below, since it captures rows 0 to 60 while they still show
    // the menu bar.
    if (keepMenuBar) {
      App.MenuBarImage = CaptureImage(0, 0, GetMaxX(), 60, false);
      App.MenuBarSaved = true;
    }
    // Sets the mode's state directly, without going through the menu. The canvas begins at row 2,
    // which leaves row 0 to call up the menu bar and row 1 as a place where a press does not draw.
    App.FullScreenMode = true;
    App.CanvasRect = Rect16{0, 2, GetMaxX(), GetMaxY()};
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) PutPixel(x, y, PatternAt(x, y, 5));
    // Taken after the whole screen is painted, rows 0 and 1 included, so tests can tell whether
    // the menu bar was removed again without a trace.
    picture = ScreenPixels();
    // The captured menu bar holds one heap block for as long as the mode lasts, so the baseline is
    // raised by it.
    if (keepMenuBar) ++blocks;
  }

  TempDir dir;
  // window is the screen right after Start. picture is set only by EnterFullScreen and is empty
  // before that.
  std::vector<uint8_t> window, picture;
  uint16_t startFill = 0;
  size_t blocks = 0;
  uint32_t lastPalette0 = 0;
};

// A press on a colour control and the colours it leaves.
struct ColourPress {
  // Colour and Background are the values expected after the press, with 15 and 0 standing for a
  // setting the press leaves alone.
  const char* Label;
  int X, Y;
  const char* Button;
  int Colour, Background;
};

TEST_F(Loop, PaletteClicksPickTheDrawingOrTheBackgroundColour) {
  // Cells are 50 pixels apart, starting at x = 220. The upper row counts up: x = 420 is (420 -
  // 220) / 50 = 4. The lower row counts down from 15: x = 320 is 15 - 2 = 13, and x = 570 is 15 -
  // 7 = 8.
  const ColourPress cases[] = {
      {"left on upper 4", 420, 419, "left", 4, 0},   {"right on upper 4", 420, 419, "right", 15, 4},
      {"left on lower 2", 320, 449, "left", 13, 0},  {"right on lower 7", 570, 449, "right", 15, 8},
      {"left on upper 0", 220, 419, "left", 0, 0},   {"right on lower 0", 220, 449, "right", 15, 15},
  };
  for (const ColourPress& c : cases) {
    Start("click " + std::to_string(c.X) + " " + std::to_string(c.Y) + " " + c.Button + "\nwait 50\nsnap after.png\n" +
          kEnd);
    Run();
    EXPECT_EQ(GetColor(), c.Colour) << c.Label;
    EXPECT_EQ(GetBkColor(), c.Background) << c.Label;
    // Only the left button changes the swatch. A right press leaves the pixels exactly as they
    // were, since the new background shows through the palette alone.
    const std::vector<uint8_t> want = c.Colour == 15 ? window : SwatchShows(window, c.Colour);
    EXPECT_EQ(FirstDifference(Snap("after.png"), want), "") << c.Label;
    // Relies on the Snap in the check above having just read after.png.
    EXPECT_EQ(lastPalette0, kRgb[c.Background]) << c.Label << ": what pixel value 0 shows";
    // Looks once more after the exit question has closed, so the box must have given back what it
    // covered.
    EXPECT_EQ(FirstDifference(ScreenPixels(), want), "") << c.Label;
    EXPECT_EQ(Heap.BlocksInUse, blocks) << c.Label;
  }
}

TEST_F(Loop, ARightClickShowsTheNewBackgroundInCanvasDiscAndCellZero) {
  Start("click 420 419 right\nwait 50\nsnap after.png\n" + kEnd);
  Run();
  const std::vector<uint8_t> after = Snap("after.png");
  EXPECT_EQ(lastPalette0, 0xAA0000u);
  // One point each in the canvas, in the background disc and in palette cell 0. All three hold
  // pixel value 0, so changing palette entry 0 to colour 4, 0xAA0000, recolours them together.
  const std::pair<int, int> canvasDiscCell[] = {{300, 200}, {60, 439}, {220, 419}};
  for (auto [x, y] : canvasDiscCell) EXPECT_EQ(after[y * W + x], 0) << x << ", " << y;
}

TEST_F(Loop, BothButtonsOrAWaitingKeyOnACellOnlyFlashIt) {
  struct Case {
    const char* Label;
    const char* Script;
  };
  // In the second case the key is sent before the press, so it is still unread when the button
  // goes down.
  const Case cases[] = {
      {"both buttons", "move 420 419\nwait 20\npress both\nwait 50\nsnap held.png\nwait 50\nrelease\nwait 20\n"},
      {"a key waiting", "key a\nmove 420 419\nwait 20\npress left\nwait 50\nsnap held.png\nwait 50\nrelease\nwait 20\n"},
  };
  for (const Case& c : cases) {
    Start(std::string(c.Script) + kEnd);
    Run();
    // The flash uses the fill colour in force when the program started. The cell is the 41 by 21
    // rectangle centred on (420, 419).
    const int fill = startFill;
    EXPECT_EQ(FirstDifference(Snap("held.png"), With(window, 400, 409, 440, 429, [fill](int, int) { return fill; })), "")
        << c.Label << ": the cell flashes";
    EXPECT_EQ(GetColor(), 15) << c.Label;
    EXPECT_EQ(GetBkColor(), 0) << c.Label;
    EXPECT_EQ(FirstDifference(ScreenPixels(), window), "") << c.Label;
    // The key may stop the pick, but it must have been read by the end of the run and not be left
    // in the buffer.
    EXPECT_EQ(Keyboard.Count, 0) << c.Label;
    EXPECT_EQ(Heap.BlocksInUse, blocks) << c.Label;
  }
}

TEST_F(Loop, HoldingTheLeftButtonAlongThePalettePicksEachCellInTurn) {
  Start(
      "move 220 419\nwait 20\npress left\nwait 50\nmove 270 419\nwait 50\nsnap on1.png\nmove 320 419\nwait 50\n"
      "snap on2.png\nrelease\nwait 20\n" +
      kEnd);
  Run();
  // The swatch trails the pointer by one cell, because a cell's colour is set when the pointer
  // leaves it or the button is released. With the pointer on cell 1 the swatch shows 0, on cell 2
  // it shows 1, and the release sets 2.
  EXPECT_EQ(Snap("on1.png")[436 * W + 100], 0);
  EXPECT_EQ(Snap("on2.png")[436 * W + 100], 1);
  EXPECT_EQ(GetColor(), 2);
  EXPECT_EQ(FirstDifference(ScreenPixels(), SwatchShows(window, 2)), "");
}

TEST_F(Loop, SwatchClicksStepTheDrawingColourAndWrapFrom15To0) {
  std::string script = "move 102 436\nwait 20\npress left\nwait 50\nsnap held.png\nwait 50\nrelease\nwait 20\n";
  script += "snap s1.png\nclick 102 436\nsnap s2.png\n";
  // Clicks 3 to 16. Starting from colour 15, n clicks give (15 + n) % 16, so 1 click gives 0, 16
  // give 15 and the 17th wraps to 0 again.
  for (int i = 3; i <= 16; ++i) script += "click 102 436\n";
  script += "snap s16.png\nclick 102 436\nsnap s17.png\n";
  Start(script + kEnd);
  Run();
  // While held: a grey sunken ring with the new colour still showing inside it.
  EXPECT_EQ(FirstDifference(Snap("held.png"), Pressed(SwatchShows(window, 0), 75, 419, 130, 454)), "");
  const std::pair<const char*, int> steps[] = {{"s1.png", 0}, {"s2.png", 1}, {"s16.png", 15}, {"s17.png", 0}};
  for (auto [file, colour] : steps)
    EXPECT_EQ(FirstDifference(Snap(file), SwatchShows(window, colour)), "") << file;
  EXPECT_EQ(GetColor(), 0);
  EXPECT_EQ(Heap.BlocksInUse, blocks);
}

TEST_F(Loop, TheDiscTakesTheDrawingColourThenStepsAndTheTitleBoxMakesItBlack) {
  // The first press on the disc takes drawing colour 4, the second steps to 5, and Space with the
  // pointer still on the disc steps to 6. The click at (630, 470) hits no control and changes
  // nothing. The title box then sets 0.
  Start(
      "click 420 419\n"  // drawing colour 4
      "click 60 439\nsnap d1.png\nclick 60 445\nsnap d2.png\nkey Space\nwait 20\nsnap d3.png\n"
      "click 630 470\nwait 50\nsnap d4.png\nclick 520 71\nwait 50\nsnap d5.png\n" +
      kEnd);
  Run();
  // One expected picture serves all five snapshots: the background moves only palette entry 0, and
  // the swatch keeps colour 4 throughout.
  const std::vector<uint8_t> want = SwatchShows(window, 4);
  const std::pair<const char*, int> steps[] = {
      {"d1.png", 4}, {"d2.png", 5}, {"d3.png", 6}, {"d4.png", 6}, {"d5.png", 0}};
  for (auto [file, background] : steps) {
    EXPECT_EQ(FirstDifference(Snap(file), want), "") << file;
    EXPECT_EQ(lastPalette0, kRgb[background]) << file;
  }
  EXPECT_EQ(GetBkColor(), 0);
  EXPECT_EQ(GetColor(), 4);
  EXPECT_EQ(Heap.BlocksInUse, blocks);
}

TEST_F(Loop, ClearBlanksTheCanvasInsideItsFrameAndKeepsTheName) {
  for (const char* button : {"left", "right", "both"}) {
    Start(std::string("click 405 30 ") + button + "\nwait 50\n" + kEnd);
    // Painted after Start, so window still holds the blank canvas that clearing must bring back,
    // frame and controls included.
    PaintCanvas(0);
    Run();
    EXPECT_EQ(FirstDifference(ScreenPixels(), window), "") << button;
    EXPECT_EQ(App.PictureName, Text::Untitled.Chinese);
    EXPECT_EQ(Heap.BlocksInUse, blocks);
  }
}

TEST_F(Loop, ClearInFullScreenModeBlanksTheWholeScreen) {
  // Row 0 brings up the menu bar, and only then is there a clear button to press at (405, 30).
  Start("move 405 0\nwait 50\nmove 405 30\nwait 20\npress left\nwait 50\nrelease\nwait 20\n" + kFullScreenEnd);
  EnterFullScreen(false);
  Run();
  // Rows 0 and 1 lie outside the canvas rectangle but must be blank too, hence the full 640 * 480
  // count.
  EXPECT_EQ(CountValue(0, 0, 639, 479, 0), 640 * 480);
  EXPECT_EQ(App.PictureName, Text::Untitled.Chinese);
  EXPECT_EQ(Heap.BlocksInUse, blocks);
}

TEST_F(Loop, StoreAndRecallUseBothSlotsAtTheCanvasCorner) {
  // The left button works on slot 1 and the right on slot 2. Slot 1 gets the painted canvas and,
  // after a clear, slot 2 the blank one. Recalling slot 1 first puts the pattern back, so
  // recalling slot 2 makes a visible change.
  Start(
      "click 475 30 left\nwait 20\nsnap s1.png\nclick 405 30\nclick 475 30 right\nwait 20\nsnap s2.png\n"
      "click 545 30 left\nwait 20\nsnap r1.png\nclick 545 30 right\nwait 20\nsnap r2.png\n" +
      kEnd);
  PaintCanvas(0);
  const std::vector<uint8_t> painted = ScreenPixels();
  Run();
  EXPECT_EQ(FirstDifference(Snap("s1.png"), painted), "") << "storing changes nothing";
  EXPECT_EQ(FirstDifference(Snap("s2.png"), window), "");
  EXPECT_EQ(FirstDifference(Snap("r1.png"), painted), "") << "the first slot";
  EXPECT_EQ(FirstDifference(Snap("r2.png"), window), "") << "the second slot";
  EXPECT_TRUE(App.StoreSlot1Full);
  EXPECT_TRUE(App.StoreSlot2Full);
  // A stored canvas takes three heap blocks, so two full slots add six.
  EXPECT_EQ(Heap.BlocksInUse, blocks + 6);
}

TEST_F(Loop, RecallInFullScreenModePutsTheImageAtZeroTwo) {
  // One script for two runs. The first kEnd closes the first run, and the rest waits for the
  // second, which starts after the test has switched to full-screen mode.
  Start("click 475 30\nwait 20\n" + kEnd + "wait 50\nmove 545 0\nwait 50\nmove 545 30\nwait 20\npress left\nwait 50\n" +
        "release\nwait 20\n" + kFullScreenEnd);
  PaintCanvas(0);
  const std::vector<uint8_t> painted = ScreenPixels();
  Run();
  EnterFullScreen(false);
  Run();
  // The stored area is the canvas with its frame, 597 by 312 pixels. Its corner (21, 86) lands on
  // (0, 2), so screen (x, y) shows stored (x + 21, y + 84), up to (596, 313) from (617, 397). The
  // rest keeps the full-screen picture.
  EXPECT_EQ(FirstDifference(ScreenPixels(), With(picture, 0, 2, 596, 313,
                                                 [&](int x, int y) { return painted[(y + 84) * W + x + 21]; })),
            "");
  EXPECT_EQ(Heap.BlocksInUse, blocks + 3);
}

TEST_F(Loop, StoringTwiceFreesTheFirstImage) {
  // Stores the pattern, clears, then stores the blank canvas in the same slot. The second run only
  // recalls.
  Start("click 475 30\nclick 405 30\nclick 475 30\nwait 20\n" + kEnd + "wait 50\nclick 545 30\nwait 20\n" + kEnd);
  PaintCanvas(0);
  Run();
  // Three blocks and not six: the first image was freed when the second took its slot.
  EXPECT_EQ(Heap.BlocksInUse, blocks + 3);
  // A different picture is painted so that recalling a blank canvas cannot pass by doing nothing.
  PaintCanvas(7);
  Run();
  EXPECT_EQ(FirstDifference(ScreenPixels(), window), "") << "the slot holds the second, blank canvas";
  EXPECT_EQ(Heap.BlocksInUse, blocks + 3);
}

TEST_F(Loop, RecallOfAnEmptySlotShowsOnlyThePressFeedback) {
  for (const char* button : {"left", "right"}) {
    Start(std::string("move 545 30\nwait 20\npress ") + button +
          "\nwait 50\nsnap held.png\nwait 50\nrelease\nwait 20\nsnap after.png\n" + kEnd);
    // With a painted canvas, an empty slot that wrongly drew or blanked something would show in
    // the comparisons.
    PaintCanvas(0);
    const std::vector<uint8_t> painted = ScreenPixels();
    Run();
    EXPECT_EQ(FirstDifference(Snap("held.png"), Pressed(painted, 520, 17, 570, 44)), "") << button;
    EXPECT_EQ(FirstDifference(Snap("after.png"), painted), "") << button;
    EXPECT_FALSE(App.StoreSlot1Full);
    EXPECT_FALSE(App.StoreSlot2Full);
    EXPECT_EQ(Heap.BlocksInUse, blocks);
  }
}

TEST_F(Loop, StoreAndRecallIgnoreBothButtonsWithoutFeedback) {
  for (int x : {475, 545}) {
    Start("move " + std::to_string(x) + " 30\nwait 20\npress both\nwait 50\nsnap held.png\nwait 50\nrelease\nwait 20\n" +
          kEnd);
    // This counts allocations made, not blocks held, so an image taken for press feedback and
    // freed again would still be noticed.
    const uint64_t allocations = Heap.Allocations;
    Run();
    EXPECT_EQ(FirstDifference(Snap("held.png"), window), "") << x;
    EXPECT_EQ(FirstDifference(ScreenPixels(), window), "") << x;
    EXPECT_FALSE(App.StoreSlot1Full);
    EXPECT_FALSE(App.StoreSlot2Full);
    // Only the exit question took images: its box and its button's feedback.
    EXPECT_EQ(Heap.Allocations, allocations + 3) << x;
  }
}

TEST_F(Loop, PressFeedbackSpringsBackWhenThePointerIsDraggedOffAndTheCommandFollows) {
  Start(
      "move 475 30\nwait 20\npress left\nwait 50\nsnap held.png\nmove 475 60\nwait 50\nsnap off.png\nwait 50\n"
      "release\nwait 20\n" +
      kEnd);
  Run();
  EXPECT_EQ(FirstDifference(Snap("held.png"), Pressed(window, 450, 17, 500, 44)), "");
  EXPECT_EQ(FirstDifference(Snap("off.png"), window), "") << "sprung back with the button still down";
  // Dragging off the button does not cancel the command: the slot is filled although the pointer
  // had left.
  EXPECT_TRUE(App.StoreSlot1Full);
  EXPECT_EQ(FirstDifference(ScreenPixels(), window), "");
  // Three blocks for the slot and none for the feedback, whose saved image must be gone.
  EXPECT_EQ(Heap.BlocksInUse, blocks + 3);
}

TEST_F(Loop, FullScreenTopRowShowsTheMenuBarUntilTheNextPress) {
  // The press is at y = 1, which is not the top row that calls up the bar and not canvas either,
  // so it removes the bar without drawing on the picture.
  Start("move 320 0\nwait 50\nsnap bar.png\nmove 300 1\nwait 20\npress left\nwait 50\nsnap pressed.png\nrelease\n"
        "wait 20\nsnap after.png\n" +
        kFullScreenEnd);
  EnterFullScreen(true);
  Run();
  // Rows 0 to 60 come from the kept image, which EnterFullScreen took from the window; everything
  // below is still the picture.
  EXPECT_EQ(FirstDifference(Snap("bar.png"), With(picture, 0, 0, 639, 60, [&](int x, int y) { return window[y * W + x]; })),
            "");
  EXPECT_EQ(FirstDifference(Snap("pressed.png"), picture), "");
  EXPECT_EQ(FirstDifference(Snap("after.png"), picture), "");
  EXPECT_EQ(Heap.BlocksInUse, blocks) << "only the kept menu bar is left";
}

TEST_F(Loop, APressOnTheShownMenuBarRunsThatButtonOverThePicture) {
  Start("move 475 0\nwait 50\nmove 475 30\nwait 20\npress left\nwait 50\nsnap held.png\nrelease\nwait 20\n"
        "snap stored.png\n" +
        kFullScreenEnd);
  EnterFullScreen(true);
  Run();
  // The bar is gone before the button reacts, so the sunken face surrounds the picture's pixels
  // and not the button's. The store that follows thus holds the picture without the bar.
  EXPECT_EQ(FirstDifference(Snap("held.png"), Pressed(picture, 450, 17, 500, 44)), "");
  EXPECT_EQ(FirstDifference(Snap("stored.png"), picture), "");
  ASSERT_TRUE(App.StoreSlot1Full);
  EXPECT_EQ(Heap.BlocksInUse, blocks + 3);
  // The store holds the whole full-screen canvas, (0, 2)-(maxX, maxY).
  ClearDevice();
  // Drawn on a cleared screen, so each picture pixel must come from the slot. Rows 0 and 1 were
  // not stored and stay 0.
  PutTriple(0, 2, App.StoreSlot1);
  EXPECT_EQ(FirstDifference(ScreenPixels(), With(picture, 0, 0, 639, 1, [](int, int) { return 0; })), "");
}

TEST_F(Loop, InFullScreenModeTheHiddenControlsPickColoursAndKeepThePicture) {
  // Row 0 brings up the bar first, then the press goes to where the control would be in the
  // window. The swatch steps from 15 to 0, and lower cell 0 is colour 15.
  const ColourPress cases[] = {
      {"palette, left", 230, 419, "left", 0, 0},
      {"palette, right", 230, 449, "right", 15, 15},
      {"swatch", 102, 436, "left", 0, 0},
  };
  for (const ColourPress& c : cases) {
    const std::string x = std::to_string(c.X), y = std::to_string(c.Y);
    Start("move " + x + " 0\nwait 50\nmove " + x + " " + y + "\nwait 20\npress " + c.Button +
          "\nwait 50\nrelease\nwait 20\n" + kFullScreenEnd);
    EnterFullScreen(true);
    Run();
    EXPECT_EQ(GetColor(), c.Colour) << c.Label;
    EXPECT_EQ(GetBkColor(), c.Background) << c.Label;
    EXPECT_EQ(FirstDifference(ScreenPixels(), picture), "") << c.Label << ": the picture is kept";
    EXPECT_EQ(Heap.BlocksInUse, blocks) << c.Label;
  }
}

TEST_F(Loop, TheBlockToolRunsOnceAndThePenFollows) {
  // The pointer only has to come onto the canvas, without a press. Circle is the counter-example:
  // it remains the current tool.
  for (Tool tool : {Tool::Block, Tool::Circle}) {
    Start("move 300 200\nwait 50\n" + kEnd);
    App.CurrentTool = tool;
    Run();
    EXPECT_EQ(App.CurrentTool, tool == Tool::Block ? Tool::Pen : tool);
  }
}

// ---------------------------------------------------------------- the pointer it shows

// The screen Under with the pointer Shape drawn over it as the driver draws
// it, the hot spot at (X, Y).
std::vector<uint8_t> WithPointer(std::vector<uint8_t> under, const CursorShape& shape, int x, int y) {
  // The look keeps both masks in one array, the screen mask in words 0 to 15 and the cursor mask
  // in words 16 to 31.
  PointerLook look;
  look.Visible = true;
  look.Left = x - shape.HotX;
  look.Top = y - shape.HotY;
  std::copy(shape.ScreenMask, shape.ScreenMask + 16, look.Masks);
  std::copy(shape.CursorMask, shape.CursorMask + 16, look.Masks + 16);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      // Near an edge part of the 16 by 16 shape falls off the screen and is skipped. A left column
      // of 630, for instance, leaves only columns 0 to 9 visible.
      const int px = look.Left + c, py = look.Top + r;
      if (px < 0 || py < 0 || px >= W || py >= 480) continue;
      uint8_t& v = under[static_cast<size_t>(py) * W + px];
      v = PointerOver(look, r, c, v, 15);
    }
  return under;
}

// Wherever it rests outside the canvas, on a control or not, the pointer is
// the hand; on the canvas, up to its edge, the arrow.
TEST_F(Loop, ThePointerIsTheHandOutsideTheCanvasAndTheArrowOnIt) {
  struct Place {
    const char* Label;
    int X, Y;
    const CursorShape* Shape;
  };
  // The canvas corners are the outermost pixels inside the frame. The last place goes back to the
  // menu bar to see the arrow turn into the hand again.
  const Place places[] = {{"a menu-bar button", 55, 30, &CursorHand},
                          {"the name field", 200, 72, &CursorHand},
                          {"the palette", 420, 419, &CursorHand},
                          {"no control", 630, 470, &CursorHand},
                          {"the canvas", 300, 240, &CursorArrow},
                          {"the canvas's corner", 22, 87, &CursorArrow},
                          {"the canvas's far corner", 616, 396, &CursorArrow},
                          {"the menu bar again", 125, 30, &CursorHand}};
  std::string script;
  // Each place is snapped twice at rest, without and with the pointer, so the two pictures should
  // differ by the pointer alone.
  for (size_t i = 0; i < std::size(places); ++i)
    script += "move " + std::to_string(places[i].X) + " " + std::to_string(places[i].Y) + "\nwait 30\nsnap plain" +
              std::to_string(i) + ".png\nsnapcursor pointer" + std::to_string(i) + ".png\n";
  Start(script + kEnd);
  Run();
  for (size_t i = 0; i < std::size(places); ++i) {
    const Place& p = places[i];
    const std::vector<uint8_t> plain = Snap("plain" + std::to_string(i) + ".png");
    EXPECT_EQ(FirstDifference(Snap("pointer" + std::to_string(i) + ".png"), WithPointer(plain, *p.Shape, p.X, p.Y)), "")
        << p.Label;
  }
}

// The bounding box of the pixels of the rectangle (x1, y1)-(x2, y2) for
// which In holds, and how many there are.
struct Box {
  // The starting values describe an empty box: the first pixel found replaces all four sides, and
  // with no pixel found Count stays 0 and L stays 640.
  int L = W, T = 480, R = -1, B = -1, Count = 0;
};
Box BoxOf(int x1, int y1, int x2, int y2, const std::function<bool(int, int)>& in) {
  Box b;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (in(x, y))
        b.L = std::min(b.L, x), b.T = std::min(b.T, y), b.R = std::max(b.R, x), b.B = std::max(b.B, y), ++b.Count;
  return b;
}

// Each brush paints a solid square from the pointer down and right, and its
// pointer, white, frames that square exactly: it covers the square's edge
// all round, reaches nowhere outside it and lets the paint show inside.
TEST_F(Loop, TheBrushsPointerFramesExactlyTheSquareItPaints) {
  for (int item : {1, 2, 3}) {
    const std::string label = "brush item " + std::to_string(item);
    // Colour 4 is picked first so that the paint can be told from the blank canvas and from the
    // white pointer. A press without movement leaves a single square.
    Start("click 420 419 left\nwait 50\n" + script::Tools(2) + script::Item(script::kBrushMenu, item) +
          script::Move(300, 240) + "press left\nwait 20\nrelease\nwait 30\nsnap plain.png\nsnapcursor pointer.png\n" +
          kEnd);
    Run();
    const std::vector<uint8_t> plain = Snap("plain.png"), pointer = Snap("pointer.png");
    const auto at = [](const std::vector<uint8_t>& px, int x, int y) { return px[static_cast<size_t>(y) * W + x]; };
    // The search stays inside the canvas, because the palette cell and the swatch show colour 4 as
    // well.
    const Box square = BoxOf(22, 87, 616, 396, [&](int x, int y) { return at(plain, x, y) == 4; });
    ASSERT_EQ(square.L, 300) << label;
    ASSERT_EQ(square.T, 240) << label;
    ASSERT_EQ(square.R - square.L, square.B - square.T) << label;
    // The count equals the area of the bounding box only if there are no holes: a square from 300
    // to 304 needs 5 * 5 = 25 pixels.
    ASSERT_EQ(square.Count, (square.R - square.L + 1) * (square.B - square.T + 1)) << label << ": solid";
    // Guarantees an inside for the last check, clear of the one-pixel edge.
    EXPECT_GE(square.R - square.L, 4) << label;
    // The pixels the pointer changes, searched over the whole screen so that a stray one far from
    // the square is found.
    const Box frame = BoxOf(0, 0, W - 1, 479, [&](int x, int y) { return at(pointer, x, y) != at(plain, x, y); });
    // Counts the changed pixels that turned white. Equality with the number of all changed pixels
    // means that none took another colour.
    EXPECT_EQ(
        BoxOf(0, 0, W - 1, 479, [&](int x, int y) { return at(pointer, x, y) == 15 && at(plain, x, y) != 15; }).Count,
        frame.Count)
        << label << ": the pointer is white";
    EXPECT_EQ(std::vector<int>({frame.L, frame.T, frame.R, frame.B}),
              std::vector<int>({square.L, square.T, square.R, square.B}))
        << label << ": the pointer reaches as far as the square, no further";
    // Walks all four edges at once: i is the column on the top and bottom edges, and the same
    // offset from the corner gives the row on the left and right ones.
    for (int i = square.L; i <= square.R; ++i)
      for (const auto& [x, y] :
           {std::pair{i, square.T}, std::pair{i, square.B}, std::pair{square.L, i - square.L + square.T},
            std::pair{square.R, i - square.L + square.T}})
        ASSERT_EQ(at(pointer, x, y), 15) << label << ": the square's edge at " << x << "," << y;
    // The middle column, with the row at the same offset: for a square from (300, 240) to (304,
    // 244) that is (302, 242).
    const int mid = (square.L + square.R) / 2;
    EXPECT_EQ(at(pointer, mid, mid - square.L + square.T), 4) << label << ": the paint shows inside";
  }
}

}  // namespace
