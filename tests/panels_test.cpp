// Bevelled panels and boxes on the in-process screen, and the press feedback
// of buttons driven by scripted mouse input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "support.h"
#include "ui/panels.h"

namespace {

constexpr int kPaper = 3;  // what the screen holds before a drawing

// BevelBoxPixel gives a negative value for a pixel the box leaves alone, and such a pixel takes
// paper. Colour 0 is a drawn pixel, so the test must be v >= 0.
int BevelBoxAt(int x, int y, int x1, int y1, int x2, int y2, int fill, bool sunken, int paper) {
  int v = BevelBoxPixel(x, y, x1, y1, x2, y2, fill, sunken);
  return v >= 0 ? v : paper;
}

// The same rule for a panel. Passing -1 as paper keeps the "not drawn here" answer, which the row
// test needs to go on to its next panel.
int PanelAt(int x, int y, int px, int py, int w, int h, int m, bool sunken, bool framed, int paper) {
  int v = PanelPixel(x, y, px, py, w, h, m, sunken, framed);
  return v >= 0 ? v : paper;
}

// Fills the screen with the paper colour.
void PaperScreen() {
  SetFillStyle(SolidFill, kPaper);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

// SetUp paints the paper before it sets the caller's settings, because PaperScreen itself leaves a
// solid fill behind. A test that calls PaperScreen again loses the empty fill but keeps the colour
// and line settings.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics("", dir.Path);
    PaperScreen();
    // The caller's own settings, none of which the drawing may use.
    SetColor(13);
    SetLineStyle(DottedLn, 0, ThickWidth);
    SetFillStyle(EmptyFill, 2);
  }
  TempDir dir;
};

TEST_F(Panels, BevelBoxLiesOnItsEdgeAndOnePixelOutsideWithoutOutline) {
  for (bool sunken : {false, true}) {
    PaperScreen();
    DrawBevelBox(100, 100, 160, 130, 4, sunken);
    // The box reaches from 99 to 161 across and from 99 to 131 down. The compared area is wider on
    // every side, so a stray pixel near the box fails too.
    EXPECT_EQ(ScreenDifference(80, 80, 180, 150,
                              [&](int x, int y) { return BevelBoxAt(x, y, 100, 100, 160, 130, 4, sunken, kPaper); }),
              "")
        << (sunken ? "sunken" : "raised");
    // The corners as drawn: the dark sides take the bottom-left and top-right corners.
    const int light = sunken ? 8 : 15, dark = sunken ? 15 : 8;
    // Here light and dark name sides, not shades: light is the top and left, dark the bottom and
    // right. A sunken box swaps the colours, so its top left is 8 and its bottom right 15.
    EXPECT_EQ(Px(99, 99), light);
    EXPECT_EQ(Px(100, 100), light);
    EXPECT_EQ(Px(99, 131), dark);
    EXPECT_EQ(Px(161, 99), dark);
    EXPECT_EQ(Px(100, 130), dark);
    EXPECT_EQ(Px(160, 100), dark);
    // The bevel is two pixels thick, at 99 and 100, so the face begins at 101 and ends at 159
    // across and 129 down.
    EXPECT_EQ(Px(101, 101), 4);
    EXPECT_EQ(Px(159, 129), 4);
  }
}

TEST_F(Panels, PanelHasBevelOutlineAndOptionalRaisedFrame) {
  struct Case {
    const char* Label;
    bool Sunken, Framed;
    int Margin;
  };
  const Case cases[] = {
      {"raised", false, false, 0},         {"sunken", true, false, 0},
      {"sunken framed", true, true, 10},   {"raised framed", false, true, 5},
      {"sunken, margin 2", true, true, 2},
  };
  for (const Case& c : cases) {
    PaperScreen();
    DrawPanel(100, 100, 80, 40, c.Margin, c.Sunken, c.Framed);
    EXPECT_EQ(ScreenDifference(70, 70, 210, 170,
                              [&](int x, int y) {
                                return PanelAt(x, y, 100, 100, 80, 40, c.Margin, c.Sunken, c.Framed, kPaper);
                              }),
              "")
        << c.Label;
  }
}

TEST_F(Panels, PanelRowWithNoPanelsDrawsNothing) {
  const std::vector<uint8_t> before = ScreenPixels();
  for (PanelRow direction : {PanelRow::Across, PanelRow::Down})
    for (int count : {0, -1, -8}) {
      // A negative count must act like zero. The whole screen is compared, since a wrong count
      // could draw anywhere.
      DrawPanelRow(direction, 30, 17, 50, 27, 20, count, false);
      EXPECT_EQ(ScreenPixels(), before) << count;
    }
}

TEST_F(Panels, PanelRowPutsEqualPanelsGapPixelsApart) {
  struct Case {
    PanelRow Direction;
    bool Sunken;
    int Count;
  };
  const Case cases[] = {{PanelRow::Across, false, 8}, {PanelRow::Down, true, 3}, {PanelRow::Down, false, 2}};
  for (const Case& c : cases) {
    PaperScreen();
    DrawPanelRow(c.Direction, 30, 17, 50, 27, 20, c.Count, c.Sunken);
    EXPECT_EQ(ScreenDifference(0, 0, GetMaxX(), 250,
                              [&](int x, int y) {
                                for (int i = 0; i < c.Count; ++i) {
                                  // Each panel starts one size plus one gap after the last: 50 +
                                  // 20 = 70 across, 27 + 20 = 47 down. The eighth panel across
                                  // starts at 30 + 490 = 520, and the third one down at 17 + 94 =
                                  // 111.
                                  const int px = c.Direction == PanelRow::Across ? 30 + 70 * i : 30;
                                  const int py = c.Direction == PanelRow::Across ? 17 : 17 + 47 * i;
                                  // With -1 as paper, a panel that does not cover the pixel lets
                                  // the loop try the next. The pixel is paper only when no panel
                                  // claims it.
                                  int v = PanelAt(x, y, px, py, 50, 27, 0, c.Sunken, false, -1);
                                  if (v >= 0) return v;
                                }
                                return kPaper;
                              }),
              "")
        << (c.Direction == PanelRow::Down ? "down" : "across");
  }
}

TEST_F(Panels, FramedPanelIsSunkenInARaisedFrameAndClearsInsideItsBevel) {
  for (bool clear : {false, true}) {
    PaperScreen();
    DrawFramedPanel(100, 100, 300, 200, 10, clear);
    EXPECT_EQ(ScreenDifference(80, 80, 320, 220,
                              [&](int x, int y) {
                                // The cleared area starts two pixels inside each edge, so 100 to
                                // 300 clears 102 to 298. It is tested first because it replaces
                                // what the panel alone would show there.
                                if (clear && Within(x, y, 102, 102, 298, 198)) return 0;
                                // DrawFramedPanel takes two corners but PanelPixel a width and
                                // height, which are the plain differences: 300 - 100 = 200 and 200
                                // - 100 = 100.
                                return PanelAt(x, y, 100, 100, 200, 100, 10, true, true, kPaper);
                              }),
              "")
        << (clear ? "clearing" : "not clearing");
  }
}

TEST_F(Panels, FramedPanelFrameRunsOffTheScreen) {
  // The main window's canvas panel: the frame lies outside the screen on the
  // left and right, and what is on the screen is drawn.
  DrawFramedPanel(20, 85, 619, 399, 80, true);
  // With a margin of 80 the frame would reach x = 20 - 80 = -60 and 619 + 80 = 699, so both sides
  // must be clipped without disturbing the visible part.
  EXPECT_EQ(ScreenDifference(0, 0, 639, 479,
                            [](int x, int y) {
                              if (Within(x, y, 22, 87, 617, 397)) return 0;
                              return PanelAt(x, y, 20, 85, 599, 314, 80, true, true, kPaper);
                            }),
            "");
}

TEST_F(Panels, ColourAndLineSettingsComeBackAndTheFillIsSolidInTheLastColour) {
  struct Setting {
    uint16_t Colour, Style, Pattern, Thickness;
  };
  const Setting settings[] = {{13, DottedLn, 0, ThickWidth}, {0, SolidLn, 0xFFFF, NormWidth},
                              {9, UserBitLn, 0x0F0F, 2}};
  struct Drawing {
    const char* Label;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Draw)();
    uint16_t Fill;
  };
  const Drawing drawings[] = {
      {"panel", [] { DrawPanel(100, 100, 50, 30, 5, true, true); }, 7},
      {"row", [] { DrawPanelRow(PanelRow::Across, 30, 17, 50, 27, 20, 3, false); }, 7},
      {"framed", [] { DrawFramedPanel(100, 100, 300, 200, 10, true); }, 7},
      {"box", [] { DrawBevelBox(100, 100, 150, 130, 4, false); }, 4},
      {"sunken box", [] { DrawBevelBox(100, 100, 150, 130, 12, true); }, 12},
  };
  for (const Drawing& d : drawings)
    for (const Setting& s : settings) {
      SetColor(s.Colour);
      SetLineStyle(s.Style, s.Pattern, s.Thickness);
      // Colour 5 and the empty pattern differ from every expected result, so a drawing that never
      // set the fill would be noticed.
      SetFillStyle(EmptyFill, 5);
      d.Draw();
      LineSettingsType line;
      GetLineSettings(line);
      EXPECT_EQ(GetColor(), s.Colour) << d.Label;
      EXPECT_EQ(line.LineStyle, s.Style) << d.Label;
      EXPECT_EQ(line.Thickness, s.Thickness) << d.Label;
      // The style and thickness come back, but the pattern reads 0 after each drawing, even when
      // it was 0x0F0F before. A caller with its own line pattern has to set it again.
      EXPECT_EQ(line.Pattern, 0) << d.Label;
      EXPECT_EQ(Graph.FillPattern, SolidFill) << d.Label;
      EXPECT_EQ(Graph.FillColour, d.Fill) << d.Label;
    }
}

// Press feedback: a raised button of colour 9 with a caption of many colours.
class Press : public ::testing::Test {
 protected:
  static constexpr int X1 = 200, Y1 = 200, X2 = 260, Y2 = 230;

  // The order matters: the baseline is taken after the button and caption are drawn, and the fill
  // is set to 12 last because PaperScreen and DrawBevelBox change it. A test may call Start
  // repeatedly, and each call replaces the baseline.
  void Start(const std::string& script) {
    StartHeadlessGraphics(script, dir.Path);
    PaperScreen();
    DrawBevelBox(X1, Y1, X2, Y2, 9, false);
    // The caption stays three pixels inside the edges, at 203 to 257 by 203 to 227, clear of the
    // bevel. Its varied colours make a shifted or partly restored face show up.
    for (int y = Y1 + 3; y <= Y2 - 3; ++y)
      for (int x = X1 + 3; x <= X2 - 3; ++x)
        if ((x + y) % 3 == 0) PutPixel(x, y, (x * y) % 16);
    SetFillStyle(SolidFill, 12);  // the flash shows this fill
    ResetMouse();
    ShowMouse();
    before = ScreenPixels();
    blocks = Heap.BlocksInUse;
  }
  // These checks see only the baseline of the last Start, so a test that loops over scripts must
  // compare the screen and heap itself after each one.
  void TearDown() override {
    EXPECT_EQ(ScreenPixels(), before) << "the button is put back exactly";
    EXPECT_EQ(Heap.BlocksInUse, blocks);
    EXPECT_EQ(Heap.BadFrees, 0u);
    EXPECT_TRUE(MouseState.CursorShown);
  }
  int Before(int x, int y) const { return before[static_cast<size_t>(y) * 640 + x]; }
  // A snapshot that cannot be read is reported but does not stop the test, which then goes on with
  // the Snapshot as it stands.
  Snapshot Snap(const std::string& name) {
    Snapshot s;
    EXPECT_TRUE(ReadSnapshot(dir / name, s)) << name;
    return s;
  }
  TempDir dir;
  std::vector<uint8_t> before;
  size_t blocks = 0;
};

TEST_F(Press, SinkModeShowsAGreySunkenFaceWithTheCaptionWhileHeld) {
  // The press comes at once, the snapshot at 100 ms and the release at 200 ms, so held.png shows
  // the button while it is down.
  Start("move 230 215\npress left\nwait 100\nsnap held.png\nwait 100\nrelease\nwait 20\n");
  PressButton(PressStyle::Sink, X1, Y1, X2, Y2);
  EXPECT_FALSE(AnyButtonDown()) << "it returns on the release";
  Snapshot held = Snap("held.png");
  EXPECT_EQ(SnapshotDifference(held, 0, 0, 639, 479,
                           [&](int x, int y) {
                             // This inner area keeps all its pixels, the colour 9 between the
                             // caption's dots included. The grey 7 therefore shows only in the
                             // narrow ring between bevel and caption, such as x = 201 and 202.
                             if (Within(x, y, X1 + 3, Y1 + 3, X2 - 3, Y2 - 3)) return Before(x, y);
                             // The box covers every pixel of this range. The -1 can match no
                             // screen colour, so a gap in the expected box would fail instead of
                             // passing as background.
                             if (Within(x, y, X1 - 1, Y1 - 1, X2 + 1, Y2 + 1))
                               return BevelBoxAt(x, y, X1, Y1, X2, Y2, 7, true, -1);
                             return Before(x, y);
                           }),
            "");
}

TEST_F(Press, FlashModeShowsTheCallersFillWhileHeld) {
  Start("move 230 215\npress right\nwait 100\nsnap held.png\nwait 100\nrelease\nwait 20\n");
  PressButton(PressStyle::Flash, X1, Y1, X2, Y2);
  EXPECT_FALSE(AnyButtonDown());
  Snapshot held = Snap("held.png");
  // The fill covers the edges themselves, 200 to 260 by 200 to 230, but the bevel's outer line one
  // pixel outside stays as it was.
  EXPECT_EQ(SnapshotDifference(held, 0, 0, 639, 479, [&](int x, int y) { return Within(x, y, X1, Y1, X2, Y2) ? 12 : Before(x, y); }), "");
}

TEST_F(Press, TheButtonSpringsBackWhenThePointerLeavesWithTheButtonStillDown) {
  struct Case {
    const char* Label;
    PressStyle Style;
    const char* Script;
  };
  // The last two cases never leave the edge: x = 200 and y = 230 already count as off the button,
  // although both lie on its drawn rectangle.
  const Case cases[] = {
      {"sink, dragged off", PressStyle::Sink, "move 230 215\npress left\nwait 100\nmove 300 215\nwait 1000\nrelease\n"},
      {"flash, dragged off", PressStyle::Flash, "move 230 215\npress left\nwait 100\nmove 230 250\nwait 1000\nrelease\n"},
      {"sink, on the left edge", PressStyle::Sink, "move 200 215\npress left\nwait 1000\nrelease\n"},
      {"flash, on the bottom edge", PressStyle::Flash, "move 230 230\npress both\nwait 1000\nrelease\n"},
  };
  for (const Case& c : cases) {
    Start(c.Script);
    PressButton(c.Style, X1, Y1, X2, Y2);
    // A button still down shows that PressButton returned without waiting for the release, which
    // the script sends only 1000 ms later.
    EXPECT_TRUE(AnyButtonDown()) << c.Label;
    EXPECT_EQ(ScreenPixels(), before) << c.Label;
    EXPECT_EQ(Heap.BlocksInUse, blocks) << c.Label;
  }
}

}  // namespace
