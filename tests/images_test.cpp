// Screen image buffers on the in-process screen: capture with and without
// erasing, the three-strip capture of large areas, area clearing in pieces,
// and the heap blocks they take and give back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "machine/graph.h"
#include "machine/heap.h"
#include "screen/images.h"
#include "support.h"

namespace {

// Checks captures and clears by comparing whole screens with a pattern that can be computed again
// for any pixel, so a stray write outside the rectangle shows up as well as a wrong one inside it.
// The fixture starts the screen, paints the pattern and then notes how many heap blocks are in
// use. Each test changes the screen and states the expected value of a pixel as a function of its
// position. A test must free what it captured before it ends, since the teardown compares the
// block count with the noted one. The death test stands outside the fixture and sets up its own
// screen in a child process.
class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics("", dir.Path);
    PaintPattern();
    // Taken last, so that blocks still held from starting the screen and painting belong to the
    // baseline and do not count as leaks.
    startBlocks = Heap.BlocksInUse;
  }
  void TearDown() override {
    EXPECT_EQ(Heap.BlocksInUse, startBlocks) << "every block is freed";
    EXPECT_EQ(Heap.BadFrees, 0u);
  }

  // Every pixel gets a value from its position, none of them 0.
  static int PatternAt(int x, int y) { return 1 + (x * 7 + y * 3 + x / 5) % 15; }
  static void PaintPattern() {
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) PutPixel(x, y, PatternAt(x, y));
  }
  static std::string WholeScreenDifference(const std::function<int(int, int)>& want) {
    return ScreenDifference(0, 0, GetMaxX(), GetMaxY(), want);
  }
  // Both corners belong to the rectangle: 100 ... 260 is 161 columns.
  static bool In(int x, int y, int x1, int y1, int x2, int y2) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }

  TempDir dir;
  size_t startBlocks = 0;
};

TEST_F(Images, CaptureWithEraseBlanksTheRectangleAndPutImageRestoresIt) {
  SavedImage s = CaptureImage(100, 50, 260, 140, true);
  ASSERT_NE(s.Image, nullptr);
  EXPECT_EQ(s.Size, ImageSize(100, 50, 260, 140));
  EXPECT_EQ(Heap.BlocksInUse, startBlocks + 1);
  EXPECT_EQ(WholeScreenDifference([](int x, int y) { return In(x, y, 100, 50, 260, 140) ? 0 : PatternAt(x, y); }), "");
  PutImage(100, 50, s.Image, NormalPut);
  EXPECT_EQ(WholeScreenDifference(PatternAt), "");
  FreeImage(s);
}

TEST_F(Images, CaptureWithoutEraseLeavesTheScreenAndHoldsThePixels) {
  SavedImage s = CaptureImage(10, 20, 30, 25, false);
  EXPECT_EQ(WholeScreenDifference(PatternAt), "");
  PutImage(300, 300, s.Image, NormalPut);  // a copy elsewhere shows the captured pixels
  EXPECT_EQ(WholeScreenDifference([](int x, int y) {
              // The copy moved by (290, 280), so the pixel at (300, 300) must show what the
              // pattern has at (10, 20).
              return In(x, y, 300, 300, 320, 305) ? PatternAt(x - 290, y - 280) : PatternAt(x, y);
            }),
            "");
  FreeImage(s);
}

TEST_F(Images, TripleOfTheCanvasHasStripWidth198AndRestoresAll597Columns) {
  // The width is the distance between the outer columns divided by three, rounded down: (617 - 21)
  // / 3 = 198. Neighbouring strips share a column, and the last one takes the remainder, so it
  // spans 201 columns where the others span 199.
  TripleImage t = CaptureTriple(21, 86, 617, 397);
  EXPECT_EQ(t.StripWidth, 198);
  EXPECT_EQ(Heap.BlocksInUse, startBlocks + 3);
  EXPECT_EQ(WholeScreenDifference(PatternAt), "") << "capturing changes nothing";
  // Each strip alone covers its columns: 21 ... 219, 219 ... 417, 417 ... 617.
  const int left[3] = {21, 219, 417}, right[3] = {219, 417, 617};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.StripSize[i], ImageSize(left[i], 86, right[i], 397));
    // Blanked before each strip, so that pixels left by the one before cannot hide a gap in this
    // one.
    ClearDevice();
    PutImage(21 + t.StripWidth * i, 86, t.Strip[i], NormalPut);
    EXPECT_EQ(WholeScreenDifference([&](int x, int y) { return In(x, y, left[i], 86, right[i], 397) ? PatternAt(x, y) : 0; }),
              "")
        << "strip " << i + 1;
  }
  ClearDevice();
  PutTriple(21, 86, t);
  EXPECT_EQ(WholeScreenDifference([](int x, int y) { return In(x, y, 21, 86, 617, 397) ? PatternAt(x, y) : 0; }), "");
  // The strips stay and can be put back again, anywhere.
  ClearDevice();
  PutTriple(0, 2, t);
  // Moved from (21, 86) to (0, 2), the area ends at 617 - 21 = 596 and 397 - 84 = 313.
  EXPECT_EQ(WholeScreenDifference([](int x, int y) { return In(x, y, 0, 2, 596, 313) ? PatternAt(x + 21, y + 84) : 0; }),
            "");
  FreeTriple(t);
}

TEST_F(Images, TripleOfTheWholeScreenHasStripsOf214Columns) {
  TripleImage t = CaptureTriple(0, 0, 639, 479);
  EXPECT_EQ(t.StripWidth, 213);
  const int left[3] = {0, 213, 426}, right[3] = {213, 426, 639};
  for (int i = 0; i < 3; ++i) {
    ClearDevice();
    PutImage(t.StripWidth * i, 0, t.Strip[i], NormalPut);
    EXPECT_EQ(WholeScreenDifference([&](int x, int y) { return In(x, y, left[i], 0, right[i], 479) ? PatternAt(x, y) : 0; }),
              "")
        << "strip " << i + 1;
  }
  ClearDevice();
  PutTriple(0, 0, t);
  EXPECT_EQ(WholeScreenDifference(PatternAt), "");
  FreeTriple(t);
}

TEST_F(Images, FreeTripleGivesTheBlocksBackAndKeepsThePointers) {
  TripleImage t = CaptureTriple(21, 86, 617, 397);
  // Copies the pointers and not the blocks, so it must not be freed as well; after the free the
  // pointers may only be compared, not followed.
  const TripleImage copy = t;
  FreeTriple(t);
  EXPECT_EQ(Heap.BlocksInUse, startBlocks);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.Strip[i], copy.Strip[i]);
    EXPECT_EQ(t.StripSize[i], copy.StripSize[i]);
  }
  EXPECT_EQ(t.StripWidth, copy.StripWidth);
}

TEST_F(Images, ClearAreaTakesOnePieceUpTo200ColumnsTwoUpTo400AndThreeBeyond) {
  struct Case {
    int X1, Y1, X2, Y2;
    uint64_t Pieces;
  };
  // The limits apply to X2 - X1, not to the count of columns: 10 ... 210 gives 200 and one piece
  // though it spans 201 columns, and 10 ... 211 gives 201 and two.
  const Case cases[] = {
      {10, 100, 210, 300, 1}, {10, 100, 211, 300, 2}, {10, 100, 410, 300, 2},
      {10, 100, 411, 300, 3}, {0, 0, 639, 479, 3},    {50, 60, 50, 60, 1},
  };
  for (const Case& c : cases) {
    PaintPattern();
    // The running total of allocations is compared because the blocks in use are back at the start
    // once the clear returns.
    const uint64_t before = Heap.Allocations;
    ClearArea(c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(Heap.Allocations - before, c.Pieces) << "D = " << c.X2 - c.X1;
    EXPECT_EQ(Heap.BlocksInUse, startBlocks);
    EXPECT_EQ(WholeScreenDifference([&](int x, int y) { return In(x, y, c.X1, c.Y1, c.X2, c.Y2) ? 0 : PatternAt(x, y); }),
              "")
        << "D = " << c.X2 - c.X1;
  }
}

TEST_F(Images, ClearAreaFrom300Over250ColumnsBlanksExactlyColumns300To550) {
  SetFillStyle(SolidFill, 5);
  Bar(0, 0, 639, 479);
  SetFillStyle(EmptyFill, 0);  // clearing does not depend on the fill settings
  ClearArea(300, 120, 550, 200);
  for (int y = 110; y <= 210; ++y) {
    EXPECT_EQ(Px(299, y), 5) << y;
    EXPECT_EQ(Px(551, y), 5) << y;
  }
  EXPECT_EQ(CountValue(300, 120, 550, 200, 0), 251 * 81);
  // The same count over the whole screen as inside the rectangle proves that nothing outside it
  // was blanked.
  EXPECT_EQ(CountValue(0, 0, 639, 479, 0), 251 * 81);
}

TEST(ImagesDeath, AnAllocationTheHeapCannotGiveIsRunTimeError203) {
  struct Case {
    const char* Label;
    void (*Run)();
  };
  const Case cases[] = {
      {"capture", [] { CaptureImage(0, 0, 100, 100, false); }},
      {"clear", [] { ClearArea(0, 0, 639, 479); }},
      {"triple", [] { CaptureTriple(21, 86, 617, 397); }},
  };
  for (const Case& c : cases) {
    TempDir dir;  // made and removed here: the child ends without its destructors
    // The block runs in a child process, so the lowered heap limit does not reach later tests.
    // Should the call return after all, the exit with 0 fails the expected code 203.
    EXPECT_EXIT(
        {
          StartHeadlessGraphics("", dir.Path);
          // The first strip of the canvas fits, the whole canvas does not.
          Heap.Limit = 40000;
          if (std::string(c.Label) == "capture") Heap.Limit = 100;
          dup2(2, 1);  // the console text goes to standard output; show it to the death test
          c.Run();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(203), "Runtime error 203")
        << c.Label;
  }
}

}  // namespace
