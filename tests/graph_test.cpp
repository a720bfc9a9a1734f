// The graphics library on the headless screen: clipping, bars, XOR drawing,
// line patterns and widths, images, flood fill, circles and arcs, colours,
// text and mode set-up.
#include "machine/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "host/settings.h"
#include "host/snapshot.h"
#include "machine/dos.h"
#include "support.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of the whole screen that are not 0.
PixelSet Inked() {
  // A set compares missing and extra pixels in one step, and drawing order plays no part. Pixels
  // drawn in colour 0 do not count as inked. The bounds come from Graph, so they follow the
  // adapter in use.
  PixelSet s;
  for (int y = 0; y < Graph.Height; ++y)
    for (int x = 0; x < Graph.Width; ++x)
      if (Px(x, y) != 0) s.insert({x, y});
  return s;
}

// A screen where neighbouring pixels differ: value (7x + 13y) mod 16.
void FillNoise() {
  // One step right adds 7 and one step down adds 13, modulo 16, so neither leaves the value as it
  // was: (0, 0) is 0, (1, 0) is 7, (0, 1) is 13 and (1, 1) is 20 mod 16 = 4. A drawing that lands
  // one pixel off therefore shows in a comparison.
  for (int y = 0; y < Graph.Height; ++y)
    for (int x = 0; x < Graph.Width; ++x) PutPixel(x, y, static_cast<uint16_t>((7 * x + 13 * y) % 16));
}

// GoogleTest builds a new fixture for each test, so dir exists before SetUp hands its path on. The
// tests rely on the state this leaves: a 640 x 480 screen of zeros, CopyPut drawing and colour 15,
// which several of them use without setting it.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessGraphics("", dir.Path); }
  TempDir dir;
};

// ---- Clipping ---------------------------------------------------------------

TEST_F(GraphTest, PixelsOutsideTheScreenAreNeitherDrawnNorRead) {
  // Filling the screen with 15 gives the reads their meaning: a bad coordinate that reached some
  // real pixel would return 15, not 0. After the clear, a stray write would likewise show up in
  // Inked.
  SetFillStyle(SolidFill, 15);
  Bar(0, 0, 639, 479);
  const std::pair<int, int> outside[] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-1, -1}, {640, 480}, {-32768, 5}};
  for (auto [x, y] : outside) EXPECT_EQ(GetPixel(x, y), 0) << x << "," << y;
  ClearDevice();
  for (auto [x, y] : outside) PutPixel(x, y, 15);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(GraphTest, LinesAndBarsAreCutAtEachEdge) {
  struct Case {
    const char* Label;
    bool IsBar;
    int X1, Y1, X2, Y2;
    int L, T, R, B;  // the part on the screen
  };
  // The lines run straight across or down, so what is left of them on the screen is a rectangle
  // one pixel wide, and L, T, R, B can describe lines and bars alike. From -20 to 5 the columns 0
  // to 5 remain.
  const Case cases[] = {
      {"line over the left edge", false, -20, 10, 5, 10, 0, 10, 5, 10},
      {"line over the right edge", false, 630, 20, 700, 20, 630, 20, 639, 20},
      {"line over the top edge", false, 30, -50, 30, 4, 30, 0, 30, 4},
      {"line over the bottom edge", false, 40, 470, 40, 600, 40, 470, 40, 479},
      {"bar over the left edge", true, -5, 100, 3, 110, 0, 100, 3, 110},
      {"bar over the right edge", true, 635, 100, 650, 104, 635, 100, 639, 104},
      {"bar over the top edge", true, 200, -9, 210, 2, 200, 0, 210, 2},
      {"bar over the bottom edge", true, 300, 477, 305, 499, 300, 477, 305, 479},
      {"bar over all edges", true, -10, -10, 700, 500, 0, 0, 639, 479},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(12);
    // Lines take the drawing colour and bars the fill colour, so both are set before either is
    // drawn.
    SetFillStyle(SolidFill, 12);
    if (c.IsBar)
      Bar(c.X1, c.Y1, c.X2, c.Y2);
    else
      Line(c.X1, c.Y1, c.X2, c.Y2);
    PixelSet expected;
    for (int y = c.T; y <= c.B; ++y)
      for (int x = c.L; x <= c.R; ++x) expected.insert({x, y});
    EXPECT_EQ(Inked(), expected) << c.Label;
  }
}

// Text and images drawn over an edge show exactly the part of the same
// drawing that falls on the screen.
TEST_F(GraphTest, TextAndImagesAreCutAtEachEdge) {
  const std::pair<int, int> places[] = {{-5, 100}, {635, 100}, {300, -3}, {300, 476}, {-4, -4}, {636, 477}};
  SetColor(14);
  OutTextXY(100, 200, "Wq");
  PixelSet text = Inked();
  // An empty reference would make each expected set empty too, and the loop would pass with no
  // text drawn at all.
  ASSERT_FALSE(text.empty());
  for (auto [x, y] : places) {
    ClearDevice();
    OutTextXY(x, y, "Wq");
    PixelSet expected;
    for (auto [px, py] : text) {
      // The reference stands at (100, 200), so each pixel moves by the difference between the two
      // places. For x = -5 a pixel in column 104 goes to -1 and is dropped, while one in column
      // 105 goes to 0 and stays.
      int nx = px - 100 + x, ny = py - 200 + y;
      if (nx >= 0 && ny >= 0 && nx < 640 && ny < 480) expected.insert({nx, ny});
    }
    EXPECT_EQ(Inked(), expected) << "text at " << x << "," << y;
  }

  ClearDevice();
  // The values run from 1 to 15 and are never 0, so each image pixel that reaches the screen
  // counts as inked and a lost one is noticed.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) PutPixel(x, y, static_cast<uint16_t>(1 + (x + y) % 15));
  // Both corners belong to the image, so 0 to 9 and 0 to 7 mean 10 x 8 pixels. GetImage writes
  // into memory the caller supplies, which is why ImageSize has to be asked with the same corners
  // first.
  std::vector<uint8_t> image(ImageSize(0, 0, 9, 7));
  GetImage(0, 0, 9, 7, image.data());
  for (auto [x, y] : places) {
    ClearDevice();
    PutImage(x, y, image.data(), NormalPut);
    PixelSet expected;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 10; ++c)
        if (x + c >= 0 && y + r >= 0 && x + c < 640 && y + r < 480) {
          expected.insert({x + c, y + r});
          EXPECT_EQ(Px(x + c, y + r), 1 + (c + r) % 15);
        }
    EXPECT_EQ(Inked(), expected) << "image at " << x << "," << y;
  }
}

// ---- Bars ---------------------------------------------------------------------

TEST_F(GraphTest, BarFillsCornersIncludedWithoutOutline) {
  // The corners come in order, with both axes swapped, with only X swapped, and as a single point.
  // The bar has to be the same area whichever corner is named first.
  const int corners[][4] = {{10, 20, 30, 40}, {30, 40, 10, 20}, {30, 20, 10, 40}, {50, 50, 50, 50}};
  for (const auto& k : corners) {
    ClearDevice();
    // The drawing colour differs from the fill colour, so an outline would spoil the count of 4s.
    // For 10 to 30 by 20 to 40 that count is 21 * 21 = 441, and the total of inked pixels must be
    // 441 as well.
    SetColor(15);
    SetFillStyle(SolidFill, 4);
    Bar(k[0], k[1], k[2], k[3]);
    int l = std::min(k[0], k[2]), r = std::max(k[0], k[2]), t = std::min(k[1], k[3]), b = std::max(k[1], k[3]);
    EXPECT_EQ(CountValue(l, t, r, b, 4), (r - l + 1) * (b - t + 1)) << k[0] << "," << k[1];
    EXPECT_EQ(Inked().size(), static_cast<size_t>((r - l + 1) * (b - t + 1))) << "nothing outside, no outline";
  }
}

TEST_F(GraphTest, BarWithEmptyFillGivesZero) {
  SetFillStyle(SolidFill, 9);
  Bar(0, 0, 100, 100);
  // With EmptyFill the colour 4 is ignored and the 11 * 11 = 121 pixels become 0. The other 101 *
  // 101 - 121 = 10080 pixels of the first bar keep their 9.
  SetFillStyle(EmptyFill, 4);
  Bar(10, 10, 20, 20);
  EXPECT_EQ(CountValue(10, 10, 20, 20, 0), 121);
  EXPECT_EQ(CountValue(0, 0, 100, 100, 9), 101 * 101 - 121);
}

// ---- XOR drawing ----------------------------------------------------------------

TEST_F(GraphTest, XorDrawnTwiceRestoresEveryPixel) {
  struct Case {
    const char* Label;
    bool IsRect;
    uint16_t Style, Pattern, Thickness;
    int X1, Y1, X2, Y2;
  };
  // The pattern matters only with UserBitLn; the solid and dotted cases pass 0 and must still
  // draw.
  const Case cases[] = {
      {"solid line", false, SolidLn, 0, 1, 10, 10, 200, 73},
      {"steep line", false, SolidLn, 0, 1, 300, 10, 310, 300},
      {"dotted line", false, DottedLn, 0, 1, 20, 400, 500, 350},
      {"thick line", false, SolidLn, 0, 3, 15, 100, 400, 180},
      {"thick steep line", false, SolidLn, 0, 3, 400, 50, 380, 400},
      {"thick dotted line", false, DottedLn, 0, 3, 5, 5, 600, 470},
      {"user pattern line", false, UserBitLn, 0x5A3C, 1, 100, 300, 20, 200},
      {"line over an edge", false, SolidLn, 0, 3, -30, 0, 50, 0},
      {"rectangle", true, SolidLn, 0, 1, 50, 60, 250, 200},
      {"dotted rectangle", true, DottedLn, 0, 1, 51, 61, 249, 199},
      {"thick rectangle", true, SolidLn, 0, 3, 100, 100, 300, 300},
      {"thick dotted rectangle", true, DottedLn, 0, 3, 101, 101, 299, 299},
      {"2 x 2 rectangle", true, SolidLn, 0, 1, 10, 10, 11, 11},
      {"3 x 3 rectangle", true, SolidLn, 0, 1, 20, 20, 22, 22},
      {"thick 3 x 3 rectangle", true, SolidLn, 0, 3, 30, 30, 32, 32},
      {"rectangle over the edges", true, SolidLn, 0, 3, -1, -1, 640, 480},
  };
  for (const Case& c : cases) {
    FillNoise();
    std::vector<uint8_t> before = Graph.Pixels;
    SetColor(13);
    SetLineStyle(c.Style, c.Pattern, c.Thickness);
    SetWriteMode(XORPut);
    // Two equal passes also restore pixels that one pass hits twice, so this test cannot notice a
    // corner that cancels itself. SmallXorRectanglesShowTheirWholeOutline checks that.
    for (int pass = 0; pass < 2; ++pass) {
      if (c.IsRect)
        Rectangle(c.X1, c.Y1, c.X2, c.Y2);
      else
        Line(c.X1, c.Y1, c.X2, c.Y2);
      // A call that drew nothing would also leave the screen equal to the copy, so the first pass
      // has to change something.
      if (pass == 0) {
        EXPECT_NE(Graph.Pixels, before) << c.Label << ": the first pass draws";
      }
    }
    SetWriteMode(CopyPut);
    EXPECT_EQ(Graph.Pixels, before) << c.Label;
  }
}

TEST_F(GraphTest, XorLineToDrawnTwiceRestores) {
  FillNoise();
  std::vector<uint8_t> before = Graph.Pixels;
  SetColor(6);
  SetWriteMode(XORPut);
  for (int pass = 0; pass < 2; ++pass) {
    // LineTo leaves the position at its end, so each pass has to go back to the start. Otherwise
    // the second pass would run from (230, 140) to itself and the first line would stay on the
    // screen.
    MoveTo(30, 40);
    LineTo(230, 140);
  }
  SetWriteMode(CopyPut);
  EXPECT_EQ(Graph.Pixels, before);
}

// Each outline pixel of a small XOR rectangle is drawn exactly once, so none
// cancels out.
TEST_F(GraphTest, SmallXorRectanglesShowTheirWholeOutline) {
  struct Case {
    int W, H;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {2, 5}, {5, 2}, {1, 4}, {4, 1}};
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(10);
    SetWriteMode(XORPut);
    // Both corners are part of the rectangle, hence the - 1: width 1 puts both X values at 100,
    // and the four sides fall together.
    Rectangle(100, 100, 100 + c.W - 1, 100 + c.H - 1);
    SetWriteMode(CopyPut);
    // For 3 x 3 this gives 8 pixels with a blank centre; for 2 x 5 all 10 pixels are outline. A
    // corner drawn by two sides would be 10 XOR 10 = 0 and go missing from Inked.
    PixelSet expected;
    for (int y = 100; y < 100 + c.H; ++y)
      for (int x = 100; x < 100 + c.W; ++x)
        if (x == 100 || y == 100 || x == 100 + c.W - 1 || y == 100 + c.H - 1) expected.insert({x, y});
    EXPECT_EQ(Inked(), expected) << c.W << " x " << c.H;
    for (auto [x, y] : expected) EXPECT_EQ(Px(x, y), 10) << c.W << " x " << c.H << " at " << x << "," << y;
  }
}

// XOR mode is for lines and rectangles; pixels, bars, circles, text and
// flood fill draw as they always do.
TEST_F(GraphTest, WriteModeAppliesOnlyToLinesAndRectangles) {
  // The ground must not be 0, because 0 XOR 6 is 6 and both modes would look the same. On 9 an XOR
  // would give 9 XOR 6 = 15, a value nothing here draws, so a single 15 on the screen gives the
  // fault away.
  SetFillStyle(SolidFill, 9);
  Bar(0, 0, 639, 479);
  SetWriteMode(XORPut);
  SetColor(6);
  PutPixel(10, 10, 6);
  SetFillStyle(SolidFill, 6);
  Bar(20, 20, 30, 30);
  Circle(100, 100, 20);
  Arc(200, 100, 0, 360, 20);
  OutTextXY(300, 100, "\xDB");
  SetWriteMode(CopyPut);
  EXPECT_EQ(Px(10, 10), 6);
  EXPECT_EQ(CountValue(20, 20, 30, 30, 6), 121);
  EXPECT_EQ(Px(120, 100), 6);
  EXPECT_EQ(Px(220, 100), 6);
  EXPECT_EQ(CountValue(300, 100, 307, 107, 9 ^ 6), 0);
  EXPECT_EQ(CountValue(0, 0, 639, 479, 9 ^ 6), 0) << "nothing was XORed";
}

// ---- Images ---------------------------------------------------------------------

TEST_F(GraphTest, PutImageXorOfAFreshCaptureErasesAndCopyRestores) {
  FillNoise();
  std::vector<uint8_t> before = Graph.Pixels;
  const int x1 = 37, y1 = 41, x2 = 170, y2 = 99;
  std::vector<uint8_t> image(ImageSize(x1, y1, x2, y2));
  GetImage(x1, y1, x2, y2, image.data());
  // A value XORed with itself is 0, so putting the capture back over its source must blank all 134
  // * 59 = 7906 pixels. The left edge 37 is not a multiple of 8, so the capture does not begin on
  // a byte boundary of the planar layout.
  PutImage(x1, y1, image.data(), XORPut);
  EXPECT_EQ(CountValue(x1, y1, x2, y2, 0), (x2 - x1 + 1) * (y2 - y1 + 1));
  // The neighbour just left of the image, (36, 41), must still hold its noise value: 252 + 533 =
  // 785, and 785 mod 16 = 1.
  EXPECT_EQ(Px(x1 - 1, y1), (7 * (x1 - 1) + 13 * y1) % 16) << "nothing outside changes";
  PutImage(x1, y1, image.data(), NormalPut);
  EXPECT_EQ(Graph.Pixels, before);
}

TEST_F(GraphTest, ImageSizeFollowsThePlanarLayoutUpTo64K) {
  struct Case {
    int W, H;
    uint16_t Expected;
  };
  // Each row is rounded up to whole bytes and stored four times, once per plane, after 6 fixed
  // bytes: 9 x 1 takes 2 * 4 + 6 = 14. The cast wraps above 65535, turning 65606 into 70, so the
  // cases near the limit are written as plain numbers.
  auto planar = [](int w, int h) { return static_cast<uint16_t>(6 + (w + 7) / 8 * 4 * h); };
  const Case cases[] = {
      {1, 1, planar(1, 1)},
      {8, 1, planar(8, 1)},
      {9, 1, planar(9, 1)},
      {640, 1, planar(640, 1)},
      {231, 121, planar(231, 121)},
      {640, 204, 65286},  // the tallest full-width image
      {640, 205, 0},      // 65606 bytes: refused
      {8, 16382, 65534},  // the largest size there is
      {8, 16383, 0},      // 65538 bytes: the first refused
      {16, 8191, 65534},
      {16, 8192, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageSize(0, 0, c.W - 1, c.H - 1), c.Expected) << c.W << " x " << c.H;
    EXPECT_EQ(ImageSize(c.W - 1, c.H - 1, 0, 0), c.Expected) << c.W << " x " << c.H << ", corners swapped";
  }
  // Checks the helper itself against the sum written out: 231 pixels need 29 bytes, which gives
  // 14042 in all.
  EXPECT_EQ(planar(231, 121), 6 + 29 * 4 * 121);
}

// ---- Line patterns and widths ------------------------------------------------------

TEST_F(GraphTest, UserPatternBitZeroInksTheFirstEndPoint) {
  // The single-bit patterns fix the bit order: 0x0001 inks pixels 0, 16 and 32, while 0x8000 inks
  // 15 and 31. 0x1234 reads differently from either end, so counting from the wrong end point
  // would show.
  const uint16_t patterns[] = {0x0001, 0x8000, 0x00FF, 0xFF00, 0x5A3C, 0xAAAA, 0x0000, 0xFFFF, 0x1234};
  struct Dir {
    const char* Label;
    int X1, Y1, DX, DY;
  };
  const Dir dirs[] = {
      {"right", 100, 50, 1, 0}, {"left", 400, 60, -1, 0}, {"down", 200, 100, 0, 1}, {"up", 210, 300, 0, -1}};
  for (uint16_t p : patterns)
    for (const Dir& d : dirs) {
      ClearDevice();
      SetColor(11);
      SetLineStyle(UserBitLn, p, NormWidth);
      const int n = 40;  // more than 16 pixels: the pattern repeats
      // Both end points are drawn, so n pixels need a distance of n - 1. In the left and up cases
      // the first end point has the larger coordinate, which shows that the pattern starts where
      // the line starts and not at the smaller coordinate.
      Line(d.X1, d.Y1, d.X1 + d.DX * (n - 1), d.Y1 + d.DY * (n - 1));
      for (int i = 0; i < n; ++i) {
        bool ink = p & (1u << (i % 16));
        EXPECT_EQ(Px(d.X1 + d.DX * i, d.Y1 + d.DY * i), ink ? 11 : 0)
            << std::hex << "pattern " << p << " " << d.Label << " pixel " << std::dec << i;
      }
    }
}

// A glyph row of the HZK16 font is drawn as a line from (X + 8, Y) to (X, Y)
// with the row byte as pattern: X + 1 ... X + 8 carry the byte's bits, most
// significant first, and column X is never inked.
TEST_F(GraphTest, ByteRowDrawnBackwardsInksItsBitsLeftToRight) {
  const uint8_t rows[] = {0x80, 0x01, 0xA5, 0xFF, 0x00, 0x3C, 0xC3};
  const int x = 300, y = 200;
  for (uint8_t b : rows) {
    ClearDevice();
    SetColor(15);
    SetLineStyle(UserBitLn, b, NormWidth);
    // Pixel i lies at x + 8 - i and takes bit i, so bit 0 lands on x + 8 and bit 7 on x + 1; 0x80
    // inks x + 1 alone. The ninth pixel, at x, takes bit 8, which is 0 in a pattern made from one
    // byte.
    Line(x + 8, y, x, y);
    EXPECT_EQ(Px(x, y), 0) << std::hex << int(b);
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(Px(x + 1 + k, y), (b & (0x80 >> k)) ? 15 : 0) << std::hex << int(b) << std::dec << " column " << k;
    EXPECT_EQ(Inked().size(), static_cast<size_t>(__builtin_popcount(b)));
  }
}

// A thin line in any direction, anywhere (off the screen in part or whole,
// as far as the coordinates go), inks the pixels of its Bresenham path that
// lie on the screen, pixel i from the first end point by bit i of the
// pattern, each once (so that XOR drawn twice gives the screen back).
TEST_F(GraphTest, AThinLineInksItsPathOnTheScreenOncePerPixel) {
  // The fixed seed gives the same cases on each run, so a failure can be repeated. One more or one
  // fewer call to random() changes all the cases after it.
  std::mt19937 random(5);
  // The four ranges aim at different clipping work: 0 to 639 is mostly on the screen, -130 to 769
  // crosses its edges, -32768 to 32767 covers the full 16-bit range, and -15 to 14 crowds round
  // the top left corner.
  const auto coordinate = [&random]() {
    switch (random() % 4) {
      case 0: return static_cast<int>(random() % 640);
      case 1: return static_cast<int>(random() % 900) - 130;
      case 2: return static_cast<int>(random() % 65536) - 32768;
      default: return static_cast<int>(random() % 30) - 15;
    }
  };
  FillNoise();
  const std::vector<uint8_t> noise = Graph.Pixels;
  for (int round = 0; round < 3000; ++round) {
    Graph.Pixels = noise;
    std::vector<uint8_t> want = noise;
    int x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
    if (round % 3 == 0) y2 = y1;  // across, as a glyph's rows are drawn
    // Rounds divisible by both 3 and 7, such as 0, 21 and 42, get equal end points, so lines of a
    // single pixel are covered too.
    if (round % 7 == 0) x2 = x1;
    const uint16_t pattern = static_cast<uint16_t>(random());
    const uint16_t colour = static_cast<uint16_t>(random() % 16);
    const bool xorMode = round % 2 == 1;
    // The path, as its definition gives it.
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // i counts path pixels off the screen too, so clipping must not restart the pattern. The end
    // test comes after inking, so the last point is drawn. From (0, 0) to (2, 1), err starts at 1:
    // the first step moves only x, to (1, 0) with err 0; the second moves both, to (2, 1), where
    // the loop ends.
    for (int i = 0, x = x1, y = y1, err = dx - dy;; ++i) {
      if ((pattern & (1u << (i & 15))) && x >= 0 && y >= 0 && x < 640 && y < 480) {
        // This index relies on the layout of Graph.Pixels: one byte per pixel, row after row, 640
        // to a row. Pixel (3, 2) is byte 1283.
        uint8_t& p = want[static_cast<size_t>(y) * 640 + x];
        p = xorMode ? static_cast<uint8_t>(p ^ colour) : static_cast<uint8_t>(colour);
      }
      if (x == x2 && y == y2) break;
      // e2 is taken once, before either step. Both tests must see the same value, although the
      // first of them may already have changed err.
      const int e2 = 2 * err;
      if (e2 > -dy) {
        err -= dy;
        x += sx;
      }
      if (e2 < dx) {
        err += dx;
        y += sy;
      }
    }
    SetColor(colour);
    SetWriteMode(xorMode ? XORPut : CopyPut);
    SetLineStyle(UserBitLn, pattern, NormWidth);
    Line(x1, y1, x2, y2);
    // ASSERT ends the test at the first bad line, where EXPECT could report thousands of rounds.
    ASSERT_EQ(FirstDifference(Graph.Pixels, want), "")
        << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ") pattern " << pattern << (xorMode ? " XOR" : "");
  }
  SetWriteMode(CopyPut);
}

TEST_F(GraphTest, DottedLineInksTwoPixelsOfEveryFourFromItsStart) {
  SetColor(9);
  SetLineStyle(DottedLn, 0, NormWidth);
  Line(10, 100, 73, 100);
  // Drawn from the right, the line must ink columns 73 and 72 first. Counted from the left end
  // instead, these would be pixels 63 and 62, which fall in the blank half of their group of four.
  Line(73, 110, 10, 110);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(Px(10 + i, 100), i % 4 < 2 ? 9 : 0) << "left to right, pixel " << i;
    EXPECT_EQ(Px(73 - i, 110), i % 4 < 2 ? 9 : 0) << "right to left, pixel " << i;
  }
}

TEST_F(GraphTest, LineWidthsOneTwoAndThree) {
  struct Case {
    uint16_t Thickness;
    int First, Last;  // offsets across the line that are inked
  };
  // Width 2 adds a pixel on the higher side only, below or to the right; width 3 adds one on both
  // sides.
  const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {3, -1, 1}};
  for (const Case& c : cases) {
    for (bool horizontal : {true, false}) {
      ClearDevice();
      SetColor(5);
      SetLineStyle(SolidLn, 0, c.Thickness);
      if (horizontal)
        Line(100, 200, 150, 200);
      else
        Line(300, 100, 300, 150);
      PixelSet expected;
      // A wide line grows across its direction but not beyond its ends: width 3 gives exactly 51 *
      // 3 = 153 pixels.
      for (int along = 0; along <= 50; ++along)
        for (int o = c.First; o <= c.Last; ++o)
          expected.insert(horizontal ? std::make_pair(100 + along, 200 + o) : std::make_pair(300 + o, 100 + along));
      EXPECT_EQ(Inked(), expected) << "thickness " << c.Thickness << (horizontal ? " horizontal" : " vertical");
    }
  }
}

TEST_F(GraphTest, GetLineSettingsReturnsWhatWasSet) {
  struct Case {
    uint16_t Style, Pattern, Thickness;
  };
  // The pattern comes back as it was passed even for solid and dotted lines. The refused call
  // after the loop is checked against the last row, so a new row at the end means changing those
  // expectations as well.
  const Case cases[] = {{SolidLn, 0xFFFF, 1}, {DottedLn, 0, 3},       {UserBitLn, 0x1234, 1},
                        {SolidLn, 0, 2},      {UserBitLn, 0xF0F0, 2}, {UserBitLn, 0x00A5, 3}};
  for (const Case& c : cases) {
    SetLineStyle(c.Style, c.Pattern, c.Thickness);
    EXPECT_EQ(GraphResult(), grOk);
    LineSettingsType s;
    GetLineSettings(s);
    EXPECT_EQ(s.LineStyle, c.Style);
    EXPECT_EQ(s.Pattern, c.Pattern);
    EXPECT_EQ(s.Thickness, c.Thickness);
  }
  // A width the library does not have is refused and changes nothing.
  SetLineStyle(DottedLn, 0x0F0F, 4);
  EXPECT_EQ(GraphResult(), grError);
  LineSettingsType s;
  GetLineSettings(s);
  EXPECT_EQ(s.LineStyle, UserBitLn);
  EXPECT_EQ(s.Pattern, 0x00A5);
  EXPECT_EQ(s.Thickness, 3);
}

// ---- Flood fill -------------------------------------------------------------------

TEST_F(GraphTest, FloodFillStopsAtTheBorderColour) {
  SetColor(2);
  Rectangle(10, 10, 30, 30);
  PutPixel(20, 20, 9);  // other colours inside are filled over
  SetColor(14);         // the drawing colour plays no part
  SetFillStyle(SolidFill, 5);
  FloodFill(15, 25, 2);
  // The inside is 19 * 19 = 361 pixels, the one that held 9 among them, and the border is 4 * 20 =
  // 80. Together they make 21 * 21 = 441, so a total of 441 inked pixels means that nothing leaked
  // out.
  EXPECT_EQ(CountValue(11, 11, 29, 29, 5), 19 * 19);
  EXPECT_EQ(CountValue(10, 10, 30, 30, 2), 80);
  EXPECT_EQ(Inked().size(), static_cast<size_t>(21 * 21));
}

TEST_F(GraphTest, FloodFillDoesNotLeakThroughADiagonalBorder) {
  // A diamond of diagonal lines: its border pixels touch only at their corners.
  SetColor(3);
  // Each LineTo goes on from where the last one ended, and the fourth returns to (100, 60); the
  // fill needs that closed outline.
  MoveTo(100, 60);
  LineTo(140, 100);
  LineTo(100, 140);
  LineTo(60, 100);
  LineTo(100, 60);
  SetFillStyle(SolidFill, 12);
  FloodFill(100, 100, 3);
  EXPECT_EQ(ScreenDifference(0, 0, 639, 479,
                             [](int x, int y) {
                               // The border is where the two distances add up to 40. A fill that
                               // stepped diagonally could go from (100, 61), with sum 39, to (101,
                               // 60), with sum 41, between the border pixels (100, 60) and (101,
                               // 61).
                               const int d = std::abs(x - 100) + std::abs(y - 100);
                               return d < 40 ? 12 : d == 40 ? 3 : 0;
                             }),
            "");
}

TEST_F(GraphTest, FloodFillFromTheBorderColourDoesNothingAndEmptyFillClears) {
  SetColor(2);
  Rectangle(10, 10, 30, 30);
  std::vector<uint8_t> before = Graph.Pixels;
  SetFillStyle(SolidFill, 5);
  // (10, 20) lies on the left side of the rectangle, so the starting pixel already has the border
  // colour.
  FloodFill(10, 20, 2);
  EXPECT_EQ(Graph.Pixels, before);
  SetFillStyle(SolidFill, 7);
  // Fills the inside with 7 so that the empty fill has something to clear. That second fill must
  // run over the 7s, as only the border colour 2 stops it, and it leaves the bare outline saved in
  // before.
  FloodFill(20, 20, 2);
  SetFillStyle(EmptyFill, 7);
  FloodFill(20, 20, 2);
  EXPECT_EQ(Graph.Pixels, before);
}

TEST_F(GraphTest, FloodFillOfAnOpenScreenFillsItAll) {
  SetFillStyle(SolidFill, 1);
  // No pixel has the border colour 15, so only the edges of the screen can stop the fill. It
  // starts in the last corner and has to work its way back up and left.
  FloodFill(639, 479, 15);
  EXPECT_EQ(CountValue(0, 0, 639, 479, 1), 640 * 480);
}

// ---- Circles and arcs ----------------------------------------------------------------

TEST_F(GraphTest, CircleHasItsRadiusOnTheAxes) {
  for (int r : {1, 2, 5, 10, 30, 100}) {
    for (uint16_t t : {1, 3}) {
      ClearDevice();
      SetColor(4);
      SetLineStyle(DottedLn, 0, t);  // circles ignore the style
      Circle(300, 240, r);
      // Thickness 3 inks one more pixel on each side of the radius: for r = 10, distances 9, 10
      // and 11 on an axis are inked, while 8 and 12 are blank.
      const int reach = t == 3 ? 1 : 0;
      const std::pair<int, int> axes[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto [dx, dy] : axes) {
        for (int k = r - reach; k <= r + reach; ++k)
          if (k > 0) {
            EXPECT_EQ(Px(300 + dx * k, 240 + dy * k), 4) << "r " << r << " t " << t << " at " << k;
          }
        EXPECT_EQ(Px(300 + dx * (r + reach + 1), 240 + dy * (r + reach + 1)), 0) << "r " << r << " t " << t;
        // With radius 1 and thickness 3 the inner distance would be -1, across the centre on the
        // opposite side of the ring, so the check is left out there. At distance 0 it tests that
        // the centre is blank.
        if (r - reach - 1 >= 0) {
          EXPECT_EQ(Px(300 + dx * (r - reach - 1), 240 + dy * (r - reach - 1)), 0) << "r " << r << " t " << t;
        }
      }
      for (auto [x, y] : Inked()) {
        // The axes alone say nothing of the curve between them, so each inked pixel must also lie
        // less than reach + 1 from the true circle.
        double d = std::hypot(x - 300, y - 240);
        EXPECT_LT(std::fabs(d - r), reach + 1.0) << "r " << r << " t " << t << " pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(GraphTest, CircleOfRadiusZeroIsItsCentre) {
  for (uint16_t t : {1, 3}) {
    ClearDevice();
    SetColor(6);
    SetLineStyle(SolidLn, 0, t);
    Circle(50, 60, 0);
    // Thickness 3 does not widen a circle of radius 0. The extra parentheses keep the macro from
    // splitting its argument at the comma inside the braces.
    EXPECT_EQ(Inked(), (PixelSet{{50, 60}})) << "thickness " << t;
  }
}

TEST_F(GraphTest, ArcRunsCounterClockwiseFromTheRightWithYUp) {
  struct Case {
    uint16_t Start, End;
    int SignX, SignY;  // the quadrant in screen coordinates
  };
  // Angles count with Y up but rows count downwards, so the quarter from 0 to 90 has SignY -1: it
  // lies above the centre, where y is smaller.
  const Case cases[] = {{0, 90, 1, -1}, {90, 180, -1, -1}, {180, 270, -1, 1}, {270, 360, 1, 1}};
  const int cx = 320, cy = 240, r = 40;
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(15);
    Arc(cx, cy, c.Start, c.End, r);
    PixelSet ink = Inked();
    ASSERT_FALSE(ink.empty());
    for (auto [x, y] : ink) {
      // The product is positive inside the quadrant and 0 on its axis, so pixels on an axis belong
      // to both neighbouring quarters.
      EXPECT_GE((x - cx) * c.SignX, 0) << c.Start << "-" << c.End << " pixel " << x << "," << y;
      EXPECT_GE((y - cy) * c.SignY, 0) << c.Start << "-" << c.End << " pixel " << x << "," << y;
    }
    // Both ends of the quarter lie on the axes at distance r.
    EXPECT_EQ(Px(cx + c.SignX * r, cy), 15) << c.Start << "-" << c.End;
    EXPECT_EQ(Px(cx, cy + c.SignY * r), 15) << c.Start << "-" << c.End;
    EXPECT_EQ(Px(cx - c.SignX * r, cy), 0) << c.Start << "-" << c.End;
    EXPECT_EQ(Px(cx, cy - c.SignY * r), 0) << c.Start << "-" << c.End;
  }
}

TEST_F(GraphTest, ArcsOfAFullTurnMakeTheCircle) {
  SetColor(7);
  Circle(200, 200, 25);
  PixelSet circle = Inked();
  ClearDevice();
  // The arcs meet at 155 and 330 degrees, away from the axes, and must leave no gap there. Pixels
  // shared at the joins do no harm, as a set holds each of them once.
  Arc(200, 200, 0, 155, 25);
  Arc(200, 200, 155, 330, 25);
  Arc(200, 200, 330, 360, 25);
  EXPECT_EQ(Inked(), circle);
}

// ---- Colours ---------------------------------------------------------------------

TEST_F(GraphTest, SetBkColorChangesOnlyWhatValueZeroShows) {
  FillNoise();
  // Makes sure that a block of zeros is on the screen, the one value whose shown colour is about
  // to change.
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, 20, 20);
  std::vector<uint8_t> before = Graph.Pixels;
  SetBkColor(1);
  EXPECT_EQ(GetBkColor(), 1);
  EXPECT_EQ(Graph.Pixels, before);
  const uint32_t ega[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (uint16_t bk : {1, 14, 0}) {
    SetBkColor(bk);
    Snapshot snap;
    ASSERT_TRUE(WriteSnapshot(dir / "bk.png", false));
    ASSERT_TRUE(ReadSnapshot(dir / "bk.png", snap));
    // The checks below index entries 0 to 15, so a shorter palette has to stop the test here.
    ASSERT_EQ(snap.Palette.size(), 16u);
    // Only entry 0 follows the background: with 14 it shows 0xFFFF55, while entry 14 keeps that
    // same colour and the stored pixels stay as they were.
    EXPECT_EQ(snap.Palette[0], ega[bk]) << "background " << bk;
    for (int i = 1; i < 16; ++i) EXPECT_EQ(snap.Palette[i], ega[i]) << "background " << bk << " entry " << i;
    EXPECT_EQ(snap.Pixels, before) << "background " << bk;
  }
}

TEST(GraphMono, TwoColourAdaptersDrawColourAndOne) {
  for (const char* adapter : {"herc", "cga"}) {
    TempDir dir;
    StartHeadlessGraphics("", dir.Path, adapter);
    EXPECT_EQ(GetMaxColor(), 1) << adapter;
    for (int c = 0; c < 16; ++c) {
      // The columns are 20 apart and the widest drawing takes 11 pixels, so no colour touches its
      // neighbour's area. The last one ends at 320, which fits both adapters.
      const int x = 10 + 20 * c;
      PutPixel(x, 5, static_cast<uint16_t>(c));
      SetColor(static_cast<uint16_t>(c));
      Line(x, 10, x + 10, 10);
      SetFillStyle(SolidFill, static_cast<uint16_t>(c));
      Bar(x, 20, x + 10, 30);
      OutTextXY(x, 40, "W");
      // Only the lowest bit of a colour survives: 6 draws 0 and 7 draws 1.
      const int v = c & 1;
      EXPECT_EQ(Px(x, 5), v) << adapter << " PutPixel " << c;
      EXPECT_EQ(Px(x + 5, 10), v) << adapter << " Line " << c;
      EXPECT_EQ(CountValue(x, 20, x + 10, 30, v), 121) << adapter << " Bar " << c;
      EXPECT_EQ(CountValue(x, 40, x + 7, 47, 1) > 0, v == 1) << adapter << " text " << c;
      // The 0s and 1s must fill the whole 8 x 8 cell, so any other value left in it makes the sum
      // less than 64.
      EXPECT_EQ(CountValue(x, 40, x + 7, 47, 0) + CountValue(x, 40, x + 7, 47, 1), 64) << adapter << " text " << c;
    }
    SetWriteMode(XORPut);
    SetColor(14);
    Line(0, 100, 50, 100);
    EXPECT_EQ(CountValue(0, 100, 50, 100, 0), 51) << adapter << ": 14 AND 1 is 0, the XOR changes nothing";
    SetColor(15);
    Line(0, 100, 50, 100);
    EXPECT_EQ(CountValue(0, 100, 50, 100, 1), 51) << adapter;
    SetWriteMode(CopyPut);
    // Shown black and white, whatever the background colour.
    SetBkColor(4);
    Snapshot snap;
    ASSERT_TRUE(WriteSnapshot(dir / "mono.png", false));
    ASSERT_TRUE(ReadSnapshot(dir / "mono.png", snap));
    EXPECT_EQ(snap.Palette[0], 0x000000u) << adapter;
    EXPECT_EQ(snap.Palette[1], 0xFFFFFFu) << adapter;
    EXPECT_EQ(snap.Pixels, Graph.Pixels) << adapter;
  }
}

// ---- Text ---------------------------------------------------------------------------

TEST_F(GraphTest, OutTextAdvancesEightPixelsPerCharacterAndOutTextXYStays) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  MoveTo(10, 20);
  OutText("abc");
  // Three characters move the position from 10 to 10 + 3 * 8 = 34, and the single W moves it on to
  // 42.
  EXPECT_EQ(GetX(), 34);
  EXPECT_EQ(GetY(), 20);
  OutText("");
  EXPECT_EQ(GetX(), 34);
  OutText("W");
  EXPECT_EQ(GetX(), 42);
  OutTextXY(200, 300, "hello");
  EXPECT_EQ(GetX(), 42);
  EXPECT_EQ(GetY(), 20);
  for (auto [x, y] : Inked()) {
    // The first box holds four characters, columns 10 to 41, and the second holds five, columns
    // 200 to 239. OutText must therefore have drawn its W right after the c.
    bool first = x >= 10 && x < 42 && y >= 20 && y < 28, second = x >= 200 && x < 240 && y >= 300 && y < 308;
    EXPECT_TRUE(first || second) << x << "," << y;
  }
  // The loop above would also pass if OutTextXY had drawn nothing, so some ink is demanded here.
  EXPECT_GT(CountValue(200, 300, 239, 307, 15), 0);
}

TEST_F(GraphTest, LineToMovesTheCurrentPositionAndLineLeavesIt) {
  MoveTo(10, 20);
  Line(100, 100, 200, 150);
  EXPECT_EQ(GetX(), 10);
  EXPECT_EQ(GetY(), 20);
  LineTo(30, 40);
  EXPECT_EQ(GetX(), 30);
  EXPECT_EQ(GetY(), 40);
  // Ink at both ends shows that LineTo set out from the position given by MoveTo, which the Line
  // call in between left alone.
  EXPECT_EQ(Px(10, 20), 15);
  EXPECT_EQ(Px(30, 40), 15);
  Rectangle(300, 300, 310, 310);
  EXPECT_EQ(GetX(), 30);
  EXPECT_EQ(GetY(), 40);
}

// ---- Mode set-up -------------------------------------------------------------------------

// A driver file that is missing, or that does not start with our signature,
// leaves graphics mode off with the error that GraphResult reports once.
TEST(GraphInit, AMissingOrForeignDriverFileIsRefused) {
  struct Case {
    const char* Label;
    bool Present;
    std::string Bytes;
    int16_t Result;
    const char* Message;
  };
  const Case cases[] = {
      {"missing", false, "", grFileNotFound, "Device driver file not found (EGAVGA.BGI)"},
      {"empty", true, "", grInvalidDriver, "Invalid device driver file (EGAVGA.BGI)"},
      {"Borland's", true, "pk\x08\x08BGI Device Driver (EGAVGA) 2.00", grInvalidDriver,
       "Invalid device driver file (EGAVGA.BGI)"},
      {"cut short", true, "Quilmara EGAVGA graphics driver 1.", grInvalidDriver,
       "Invalid device driver file (EGAVGA.BGI)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Graphics mode is not started here, because InitGraph itself is under test and has to find it
    // off.
    StartHeadless("", dir.Path, "vga");
    if (c.Present) WriteFile(dir / "EGAVGA.BGI", c.Bytes);
    // driver goes both ways: it asks for detection on the way in and holds the error code on the
    // way out.
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    // The result is kept in a variable because reading it resets it; the second read below must
    // give grOk.
    const int16_t r = GraphResult();
    EXPECT_EQ(r, c.Result) << c.Label;
    EXPECT_EQ(driver, c.Result) << c.Label;
    EXPECT_EQ(GraphErrorMsg(r), c.Message) << c.Label;
    EXPECT_FALSE(Graph.Active) << c.Label;
    EXPECT_EQ(GraphResult(), grOk) << c.Label << ": reading the result resets it";
    // The driver file must be closed on the refusals too, where it was opened and then found
    // wrong.
    EXPECT_EQ(DosOpenHandles(), 0) << c.Label;
  }
}

TEST(GraphInit, DetectionGivesTheAdaptersDriverAndScreen) {
  struct Case {
    const char* Adapter;
    int16_t Driver;
    int W, H;
    uint16_t MaxColor;
  };
  const Case cases[] = {{"vga", VGA, 640, 480, 15},
                        {"ega", EGA, 640, 350, 15},
                        {"herc", HercMono, 720, 348, 1},
                        {"cga", CGA, 640, 200, 1}};
  for (const Case& c : cases) {
    TempDir dir;
    StartHeadless("", dir.Path, c.Adapter);
    CopyRuntimeFiles(dir.Path);
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk) << c.Adapter;
    EXPECT_EQ(driver, c.Driver) << c.Adapter;
    EXPECT_EQ(GetMaxX(), c.W - 1) << c.Adapter;
    EXPECT_EQ(GetMaxY(), c.H - 1) << c.Adapter;
    EXPECT_EQ(GetMaxColor(), c.MaxColor) << c.Adapter;
    // Drawing starts in the highest colour the adapter has, 15 or 1, so it shows without a call to
    // SetColor.
    EXPECT_EQ(GetColor(), c.MaxColor) << c.Adapter;
    EXPECT_EQ(CountValue(0, 0, c.W - 1, c.H - 1, 0), c.W * c.H) << c.Adapter;
    EXPECT_EQ(DosOpenHandles(), 0);
    CloseGraph();
    EXPECT_FALSE(Graph.Active);
  }
}

TEST(GraphInit, DriverPathNamesTheDirectory) {
  TempDir dir;
  StartHeadless("", dir.Path, "vga");
  std::filesystem::create_directory(dir / "bgi");
  CopyRuntimeFiles(dir / "bgi");
  // InitGraph must succeed below without this font, so the driver's directory need not hold it.
  std::filesystem::remove(dir / "bgi/hzk16");
  // The paths are in DOS form: relative, with drive and closing backslash, and from the root. The
  // host directory is named bgi in small letters, so the look-up has to ignore case, and the root
  // of C: has to be the test's own directory.
  for (const char* path : {"BGI", "C:\\BGI\\", "\\bgi"}) {
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, path);
    EXPECT_EQ(GraphResult(), grOk) << path;
    CloseGraph();
  }
  // The driver lies only in the bgi directory, so a call that does not name it must fail, even
  // though the calls before it succeeded. driver and mode are fresh, so detection starts anew.
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
}

}  // namespace
