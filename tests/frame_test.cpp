// The frame a display presents: after any drawing it is the screen with the
// pointer over it in the 16 colours, a frame whose pixels did not change is
// not presented however much was drawn, only the rectangles that changed are
// given, and a pointer that moves leaves nothing where it was; and where the
// frame stands in a window of any size.
#include "host/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/mousedrv.h"
#include "support.h"

namespace {

uint32_t Argb(int value) {
  const auto pal = ScreenPalette();
  return 0xFF000000u | (uint32_t{pal[value][0]} << 16) | (uint32_t{pal[value][1]} << 8) | pal[value][2];
}

// The frame as it should be: the composed screen in the screen's colours.
std::vector<uint32_t> WantedFrame() {
  std::vector<uint32_t> want;
  for (uint8_t v : ComposeScreen(true)) want.push_back(Argb(v));
  return want;
}

bool InRects(const std::vector<FrameRect>& rects, int x, int y) {
  for (const FrameRect& r : rects)
    if (x >= r.X && x < r.X + r.W && y >= r.Y && y < r.Y + r.H) return true;
  return false;
}

struct FrameCase {
  const char* Label;
  std::function<void()> Draw;
  bool Changes;          // the frame's pixels change
  int MaxPixels = -1;    // at most this many pixels in the rectangles given (-1: any)
};

TEST(Frame, IsTheScreenWithThePointerAndComesOnlyWhenItsPixelsChange) {
  TempDir dir;
  StartHeadlessGraphics("", dir.Path);
  MouseDriverReset();
  FrameState f;
  std::vector<FrameRect> rects;
  ASSERT_TRUE(UpdateFrame(f, rects));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].W * rects[0].H, 640 * 480) << "the first frame is whole";
  EXPECT_EQ(f.Pixels, WantedFrame());

  const FrameCase cases[] = {
      {"nothing drawn", [] {}, false},
      {"a pixel drawn over itself", [] { PutPixel(10, 10, GetPixel(10, 10)); }, false},
      {"a bar of the colour that is there",
       [] {
         SetFillStyle(SolidFill, 0);
         Bar(0, 0, 639, 479);
       },
       false},
      {"one pixel", [] { PutPixel(100, 200, 4); }, true, 1},
      {"the same pixel once more", [] { PutPixel(100, 200, 4); }, false},
      {"two pixels far apart", [] { PutPixel(3, 5, 9), PutPixel(600, 470, 9); }, true, 2},
      {"a line in XOR drawn twice",
       [] {
         SetWriteMode(XORPut);
         Line(10, 300, 400, 300);
         Line(10, 300, 400, 300);
         SetWriteMode(CopyPut);
       },
       false},
      {"a line", [] { Line(10, 300, 400, 300); }, true, 391},
      {"the pointer shown", [] { MouseDriverShow(); }, true, 256},
      {"the pointer hidden and shown again", [] { MouseDriverHide(), MouseDriverShow(); }, false},
      {"the pointer moves", [] { MouseDriverSetPosition(330, 250); }, true, 2 * 16 * 26},
      {"the pointer's shape", [] {
         uint16_t masks[32] = {};
         MouseDriverSetShape(0, 0, masks);
       }, true, 256},
      {"drawing under the pointer", [] { PutPixel(331, 251, 14); }, true, 1},
      {"the background colour", [] { SetBkColor(1); }, true},
      {"the background colour it has", [] { SetBkColor(1); }, false},
      {"the pointer hidden", [] { MouseDriverHide(); }, true, 256},
      {"a bar", [] {
         SetFillStyle(SolidFill, 12);
         Bar(50, 60, 59, 64);
       }, true, 50},
      {"the screen cleared", [] { ClearDevice(); }, true},
  };
  for (const FrameCase& c : cases) {
    const std::vector<uint32_t> before = f.Pixels;
    c.Draw();
    const bool presented = UpdateFrame(f, rects);
    EXPECT_EQ(presented, c.Changes) << c.Label;
    EXPECT_EQ(f.Pixels, WantedFrame()) << c.Label;
    if (!presented) {
      EXPECT_TRUE(rects.empty()) << c.Label;
      continue;
    }
    // Every pixel that changed lies in a rectangle given.
    int outside = 0, inside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const size_t i = static_cast<size_t>(y) * 640 + x;
        if (InRects(rects, x, y)) ++inside;
        else if (f.Pixels[i] != before[i]) ++outside;
      }
    EXPECT_EQ(outside, 0) << c.Label << ": changed pixels outside the rectangles";
    if (c.MaxPixels >= 0) {
      EXPECT_LE(inside, c.MaxPixels) << c.Label;
    }
    EXPECT_FALSE(UpdateFrame(f, rects)) << c.Label << ": nothing more to present";
  }
}

// The first pixel where the frame presented is not the screen with the
// pointer drawn afresh where it is now, or "".
std::string FrameDifference(const FrameState& f) {
  const std::vector<uint32_t> want = WantedFrame();
  if (f.Pixels.size() != want.size()) return "the frame has " + std::to_string(f.Pixels.size()) + " pixels";
  for (size_t i = 0; i < want.size(); ++i)
    if (f.Pixels[i] != want[i]) return "(" + std::to_string(i % 640) + ", " + std::to_string(i / 640) + ") differs";
  return "";
}

// Pointers that reach every column and row of their 16 x 16 image, and so
// leave a trail wherever the frame forgets a column or a row of the place
// they left: white everywhere, the large brush's outline, inverted everywhere.
struct LargePointer {
  const char* Name;
  int16_t HotX, HotY;
  uint16_t Masks[32];
};
LargePointer Whole(const char* name, int16_t hx, int16_t hy, uint16_t screen, uint16_t cursor) {
  LargePointer p{name, hx, hy, {}};
  for (int r = 0; r < 16; ++r) p.Masks[r] = screen, p.Masks[16 + r] = cursor;
  return p;
}
LargePointer LargeBrush() {
  LargePointer p{"the large brush", CursorBrushLarge.HotX, CursorBrushLarge.HotY, {}};
  std::copy(CursorBrushLarge.ScreenMask, CursorBrushLarge.ScreenMask + 16, p.Masks);
  std::copy(CursorBrushLarge.CursorMask, CursorBrushLarge.CursorMask + 16, p.Masks + 16);
  return p;
}

// A large pointer moved over a screen of every colour, by one pixel each way,
// by less and more than its size, in jumps and against the screen's edges:
// after each move the frame is the screen with the pointer where it is now,
// nothing left where it was.
TEST(Frame, APointerThatMovesLeavesNoTrail) {
  struct Step {
    const char* Label;
    int X, Y;
  };
  const Step steps[] = {{"one right", 301, 200},       {"one left", 300, 200},
                        {"one left again", 299, 200},  {"one up", 299, 199},
                        {"one down", 299, 200},        {"one down again", 299, 201},
                        {"up and left", 298, 200},     {"down and right", 299, 201},
                        {"eight right", 307, 201},     {"fifteen left", 292, 201},
                        {"sixteen up", 292, 185},      {"seventeen down", 292, 202},
                        {"a jump", 100, 400},          {"back near", 110, 395},
                        {"the top left corner", 0, 0}, {"one right of it", 1, 0},
                        {"one left again", 0, 0},      {"the bottom right", 639, 479},
                        {"one left of it", 638, 479},  {"one up of it", 638, 478},
                        {"the right edge", 632, 240},  {"one left of the edge", 631, 240},
                        {"the bottom edge", 320, 470}, {"one up of it", 320, 469}};
  const LargePointer pointers[] = {
      Whole("a white square", 0, 0, 0x0000, 0xFFFF), Whole("a white square held by its middle", 8, 8, 0x0000, 0xFFFF),
      Whole("an inverting square held by its far corner", 15, 15, 0xFFFF, 0xFFFF), LargeBrush()};
  for (const LargePointer& p : pointers) {
    TempDir dir;
    StartHeadlessGraphics("", dir.Path);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) PutPixel(x, y, static_cast<uint16_t>((x * 7 + y * 3) % 16));
    MouseDriverReset();
    MouseDriverSetShape(p.HotX, p.HotY, p.Masks);
    MouseDriverSetPosition(300, 200);
    FrameState f;
    std::vector<FrameRect> rects;
    ASSERT_TRUE(UpdateFrame(f, rects));
    MouseDriverShow();
    UpdateFrame(f, rects);
    ASSERT_EQ(FrameDifference(f), "") << p.Name << " shown";
    for (const Step& s : steps) {
      MouseDriverSetPosition(s.X, s.Y);
      UpdateFrame(f, rects);
      ASSERT_EQ(FrameDifference(f), "") << p.Name << " moved " << s.Label << " to " << s.X << "," << s.Y;
    }
    MouseDriverHide();
    UpdateFrame(f, rects);
    EXPECT_EQ(FrameDifference(f), "") << p.Name << " hidden";
  }
}

// A window shown anew (exposed, resized) gets the whole frame though nothing changed.
TEST(Frame, IsGivenWholeAgainWhenTheWindowAsksForIt) {
  TempDir dir;
  StartHeadlessGraphics("", dir.Path, "ega");
  FrameState f;
  std::vector<FrameRect> rects;
  ASSERT_TRUE(UpdateFrame(f, rects));
  EXPECT_FALSE(UpdateFrame(f, rects));
  InvalidateFrame(f);
  ASSERT_TRUE(UpdateFrame(f, rects));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].W, 640);
  EXPECT_EQ(rects[0].H, 350) << "the EGA screen";
}

TEST(Frame, StandsCentredAtTheLargestWholeScaleThatFits) {
  struct Case {
    int W, H;
    int Scale, X, Y;
  };
  const Case cases[] = {{640, 480, 1, 0, 0},     {1280, 960, 2, 0, 0},   {1920, 1080, 2, 320, 60},
                        {2560, 1440, 3, 320, 0}, {700, 500, 1, 30, 10},  {600, 400, 1, -20, -40},
                        {3840, 2160, 4, 640, 120}};
  for (const Case& c : cases) {
    const FrameView v = FitFrame(c.W, c.H, 640, 480);
    EXPECT_EQ(v.Scale, c.Scale) << c.W << "x" << c.H;
    EXPECT_EQ(v.X, c.X) << c.W << "x" << c.H;
    EXPECT_EQ(v.Y, c.Y) << c.W << "x" << c.H;
  }
  // The window's pixels back to the screen's: the square of a screen pixel,
  // and the black border around the frame, which lies off the screen.
  const FrameView v = FitFrame(1920, 1080, 640, 480);
  int x, y;
  WindowToScreen(v, 320, 60, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  WindowToScreen(v, 321, 61, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  WindowToScreen(v, 1599, 1019, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  WindowToScreen(v, 319, 59, x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  // A window on the desktop keeps room for its title bar.
  struct Fit {
    int W, H, Scale;
  };
  for (const Fit& c : {Fit{1024, 768, 1}, Fit{1920, 1080, 2}, Fit{1600, 1200, 2}, Fit{2048, 1600, 3},
                       Fit{640, 400, 1}, Fit{20000, 20000, 8}}) {
    EXPECT_EQ(LargestScaleThatFits(c.W, c.H, 640, 480), c.Scale) << c.W << "x" << c.H;
  }
}

}  // namespace
