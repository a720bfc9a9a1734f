// The rectangle test, distances, the radius test and number drawing.
#include <gtest/gtest.h>

#include <string>

#include "machine/graph.h"
#include "screen/geometry.h"
#include "support.h"

namespace {

// Tables of inputs and expected results check the geometry helpers at their boundaries, and a
// failing case prints its values while the rest of the table still runs. The first three tests
// call plain functions and need no set-up. The number test draws, so its fixture starts a headless
// screen first; each value is then drawn on a cleared screen, and its pixels and the current
// position are compared.
TEST(PointInRect, EveryEdgeIsOutside) {
  struct Case {
    int16_t PX, PY, X1, Y1, X2, Y2;
    bool Want;
  };
  const Case cases[] = {
      {10, 20, 10, 0, 100, 100, false},  // on the left edge
      {11, 20, 10, 0, 100, 100, true},
      {99, 99, 10, 0, 100, 100, true},
      {100, 50, 10, 0, 100, 100, false},  // on the right edge
      {50, 0, 10, 0, 100, 100, false},    // on the top edge
      {50, 1, 10, 0, 100, 100, true},
      {50, 100, 10, 0, 100, 100, false},  // on the bottom edge
      {9, 50, 10, 0, 100, 100, false},
      {-5, -5, -10, -10, 0, 0, true},  // signed coordinates
      // Rectangles 0 or 1 wide or high hold no point at all.
      {10, 50, 10, 0, 10, 100, false},
      {10, 50, 10, 0, 11, 100, false},
      {11, 50, 10, 0, 11, 100, false},
      {50, 5, 0, 5, 100, 6, false},
      {50, 6, 0, 5, 100, 6, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointInRect(c.PX, c.PY, c.X1, c.Y1, c.X2, c.Y2), c.Want)
        << "(" << c.PX << ", " << c.PY << ") in (" << c.X1 << ", " << c.Y1 << ")-(" << c.X2 << ", " << c.Y2 << ")";
}

TEST(Distance, RoundsToTheNearestPixelWithHalvesAwayFromZero) {
  struct Case {
    int32_t X1, Y1, X2, Y2;
    int16_t Want;
  };
  // No case lands exactly on a half: (n + 0.5) squared is n * n + n + 0.25, never a whole number.
  // The cases lie on either side instead: sqrt 2 = 1.41 gives 1 and sqrt 13 = 3.61 gives 4.
  const Case cases[] = {
      {0, 0, 3, 4, 5}, {0, 0, 1, 1, 1},  {0, 0, 2, 3, 4},       {5, 5, 5, 5, 0},
      {3, 4, 0, 0, 5}, {0, 0, 1, 0, 1},  {0, 0, 1, 2, 2},       // sqrt 5 = 2.24
      {0, 0, 2, 2, 3},                                          // sqrt 8 = 2.83
      {100, 439, 80, 439, 20}, {0, 0, 639, 479, 799},           // sqrt 637762 = 798.6
  };
  for (const Case& c : cases)
    EXPECT_EQ(Distance(c.X1, c.Y1, c.X2, c.Y2), c.Want)
        << "(" << c.X1 << ", " << c.Y1 << ") to (" << c.X2 << ", " << c.Y2 << ")";
}

TEST(WithinRadius, IsStrictlyInsideTheCircle) {
  struct Case {
    int16_t X, Y, CX, CY, R;
    bool Want;
  };
  // With radius 30 the limit is 900: 29 * 29 = 841 is inside, 30 * 30 = 900 is not. Radius 0 holds
  // not even its own centre, as 0 is not less than 0.
  const Case cases[] = {
      {30, 0, 0, 0, 30, false},  // on the circle
      {29, 0, 0, 0, 30, true},
      {21, 21, 0, 0, 30, true},   // sqrt 882 = 29.7
      {22, 21, 0, 0, 30, false},  // sqrt 925 = 30.4
      {-21, -21, 0, 0, 30, true},
      {80, 439, 80, 439, 30, true},
      {50, 439, 80, 439, 30, false},
      {51, 439, 80, 439, 30, true},
      {80, 410, 80, 439, 30, true},
      {0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithinRadius(c.X, c.Y, c.CX, c.CY, c.R), c.Want)
        << "(" << c.X << ", " << c.Y << ") from (" << c.CX << ", " << c.CY << ") radius " << c.R;
}

class DrawNumberTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessGraphics("", dir.Path); }
  TempDir dir;
};

TEST_F(DrawNumberTest, DigitsStandSideBySideAndThePositionEndsAfterTheLast) {
  struct Case {
    int X, Y;
    int32_t Value;
    const char* Digits;
  };
  const Case cases[] = {
      {560, 28, 0, "0"},
      {590, 28, 479, "479"},
      {100, 200, 1050, "1050"},
      {10, 300, 2147483647, "2147483647"},
  };
  for (const Case& c : cases) {
    // Without this the digits of the case before would enter the whole-screen count below.
    ClearDevice();
    SetColor(14);
    DrawNumber(c.X, c.Y, c.Value);
    const std::string digits = c.Digits;
    int ink = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
      // Cells are 8 pixels wide: 479 at X = 590 has its digits at 590, 598 and 606, and the
      // position ends at 614.
      const int x = c.X + 8 * static_cast<int>(i);
      EXPECT_EQ(Cell8x8Mismatch(x, c.Y, static_cast<unsigned char>(digits[i]), 14, 0), "") << c.Value;
      ink += CountValue(x, c.Y, x + 7, c.Y + 7, 14);
    }
    EXPECT_EQ(CountValue(0, 0, GetMaxX(), GetMaxY(), 14), ink) << "only the digits of " << c.Value;
    EXPECT_EQ(GetX(), c.X + 8 * static_cast<int>(digits.size()));
    EXPECT_EQ(GetY(), c.Y);
  }
}

}  // namespace
