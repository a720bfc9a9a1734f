// The main window as the real program draws it at start, on VGA and EGA
// screens, region by region; and what drawing it leaves set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "screen/hztext.h"
#include "support.h"
#include "ui/mainwindow.h"

namespace {

// Negative like the "not part of this shape" answer of the pixel helpers, but distinct from it, so
// that WindowAt can return it as a final answer.
constexpr int kDisc = -2;  // the disc's rim, looked at on its own (any value passes)

// Where the window's texts ink, drawn on a screen of their own: each text in
// a marker colour that says which colour it has in the window.
struct TextMasks {
  std::vector<uint8_t> Marks;
  int Width = 640;
  int At(int x, int y) const { return Marks[static_cast<size_t>(y) * Width + x]; }
};

// The markers 1, 2 and 3 stand out from the untouched background 0, so each pixel tells which text
// inked it. The positions must match those of the window, and the adapter must be the one under
// test, since the title is placed from maxX: on a 640-pixel-wide screen it starts at 639 - 205 =
// 434.
TextMasks DrawTextMasks(const char* adapter) {
  TempDir dir;
  StartHeadlessGraphics("", dir.Path, adapter);
  Font = FontModuleState{};
  OpenFont("hzk16");
  const int maxX = GetMaxX();
  for (int k = 0; k < 8; ++k) DrawHzText(40 + 70 * k, 25, Text::MenuCaptions[k], 1);
  DrawHzText(20, 65, Text::NameLabel, 1);
  DrawHzText(120, 65, Text::Untitled, 2);
  DrawHzText(maxX - 205, 65, Text::Title, 3);
  CloseFont();
  TextMasks m;
  m.Marks = ScreenPixels();
  m.Width = GetMaxX() + 1;
  return m;
}

// The window as the layout gives it, for a screen of maxX x maxY.
int WindowAt(int x, int y, int maxX, int maxY, const TextMasks& text, bool discFilled) {
  const int cy = maxY - 40;
  int v = BevelBoxPixel(x, y, 75, maxY - 60, 130, maxY - 25, 15, false);  // the swatch, drawn last
  if (v >= 0) return v;
  // On a 480-line screen the centre is (80, 439), inside the swatch's box from (75, 419) to (130,
  // 454). The swatch therefore hides much of the disc and has to be tested before it.
  const double d = std::hypot(x - 80, y - cy);
  if (d < 27.5) return discFilled ? 0 : 7;
  if (d < 31.5) return kDisc;
  for (int i = 0; i < 8; ++i) {
    const int px = 200 + 50 * i;
    // The upper row holds colours 0 to 7 and the lower row 15 down to 8, so the first column pairs
    // 0 with 15 and the last 7 with 8.
    if ((v = BevelBoxPixel(x, y, px, maxY - 70, px + 40, maxY - 50, i, true)) >= 0) return v;
    if ((v = BevelBoxPixel(x, y, px, maxY - 40, px + 40, maxY - 20, 15 - i, true)) >= 0) return v;
  }
  static const int kTextColour[4] = {-1, 8, 0, 15};  // captions and label, the name, the title
  // Ink comes before the fills below; otherwise the name's letters would be expected in the
  // field's colour 7.
  if (int mark = text.At(x, y); mark >= 1 && mark <= 3) return kTextColour[mark];
  if (Within(x, y, 120, 62, 425, 82)) return 7;
  if ((v = BevelBoxPixel(x, y, maxX - 210, 62, maxX - 25, 80, 8, false)) >= 0) return v;
  for (int k = 0; k < 8; ++k)
    if ((v = PanelPixel(x, y, 30 + 70 * k, 17, 50, 27, 0, false, false)) >= 0) return v;
  if ((v = PanelPixel(x, y, 10, 10, maxX - 20, 40, 10, true, true)) >= 0) return v;
  if (Within(x, y, 22, 87, maxX - 22, maxY - 82)) return 0;
  if ((v = PanelPixel(x, y, 20, 85, maxX - 40, maxY - 165, 80, true, true)) >= 0) return v;
  return 0;
}

struct Region {
  const char* Name;
  int X1, Y1, X2, Y2;
};

// Bounds are inclusive. The menu bar, name line, canvas frame and bottom regions span the full
// width and between them reach every row; on VGA they cover 0-60, 61-84, 83-401 and 402-479. The
// narrower regions repeat parts of these so that a failure names the place.
std::vector<Region> Regions(int maxX, int maxY) {
  return {
      {"menu bar", 0, 0, maxX, 60},
      {"menu buttons", 29, 16, 571, 45},
      {"name line", 0, 61, maxX, 84},
      {"title box", maxX - 211, 61, maxX - 24, 81},
      {"name field", 120, 62, 425, 82},
      {"canvas frame", 0, 83, maxX, maxY - 78},
      {"canvas", 22, 87, maxX - 22, maxY - 82},
      {"palette", 198, maxY - 71, 592, maxY - 19},
      {"swatch", 74, maxY - 61, 131, maxY - 24},
      {"disc", 40, maxY - 80, 120, maxY},
      {"bottom", 0, maxY - 77, maxX, maxY},
  };
}

TEST(MainWindow, EveryRegionIsDrawnWhereTheLayoutPutsIt) {
  struct Case {
    const char* Adapter;
    std::vector<std::string> Args;
    int MaxY;
    bool DiscFilled;
  };
  const Case cases[] = {
      {"vga", {}, 479, true},
      {"vga", {"/s"}, 479, false},
      {"ega", {}, 349, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.Adapter) + (c.Args.empty() ? "" : " /s");
    const TextMasks text = DrawTextMasks(c.Adapter);
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    o.Env["QUILMARA_ADAPTER"] = c.Adapter;
    o.Args = c.Args;
    // The picture is taken before the pointer moves and the window is closed; the later steps only
    // bring the run to its end.
    o.Script = "wait 100\nsnap s.png\nmove 5 5\nwait 50\nclose\nwait 100\nclick 227 235\nwait 100\nkey Enter\n";
    RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << label << r.Err;
    Snapshot s;
    ASSERT_TRUE(ReadSnapshot(r / "s.png", s)) << label;
    ASSERT_EQ(s.Height, c.MaxY + 1) << label;
    const int maxX = 639, maxY = c.MaxY;
    for (const Region& reg : Regions(maxX, maxY))
      EXPECT_EQ(SnapshotDifference(s, reg.X1, reg.Y1, reg.X2, reg.Y2,
                                   [&](int x, int y) { return WindowAt(x, y, maxX, maxY, text, c.DiscFilled); }),
                "")
          << label << ", " << reg.Name;
    // The disc's rim: dark at the upper left, light at the lower left.
    EXPECT_EQ(s.At(59, maxY - 61), 8) << label;
    EXPECT_EQ(s.At(65, maxY - 14), 15) << label;
    EXPECT_EQ(s.At(80, maxY - 11), 15) << label;
    // The name field shows the untitled name: there is ink in colour 0.
    int nameInk = 0;
    // A name missing from both the mask and the window would pass the region comparison, so the
    // ink is counted separately.
    for (int y = 65; y <= 80; ++y)
      for (int x = 121; x <= 425; ++x) nameInk += s.At(x, y) == 0;
    EXPECT_GT(nameInk, 50) << label;
  }
}

class DrawWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGraphics("", dir.Path);
    Font = FontModuleState{};
    OpenFont("hzk16");
    // These globals outlive a test, so they are reset here; otherwise FullScreenMode, set by one
    // test, would carry over into the next.
    App = AppGlobals{};
    App.PictureName = Text::Untitled.Chinese;
  }
  void TearDown() override { CloseFont(); }
  TempDir dir;
};

TEST_F(DrawWindow, LeavesTheDrawingColourAndASolidLineOfThickness2) {
  struct Case {
    uint16_t Colour, Style, Thickness, Background;
  };
  // The first two cases start from other line settings, while the last already has the expected
  // ones.
  for (const Case& c : {Case{5, DottedLn, ThickWidth, 0}, Case{15, UserBitLn, NormWidth, 4}, Case{0, SolidLn, 2, 9}}) {
    SetColor(c.Colour);
    SetLineStyle(c.Style, 0x1111, c.Thickness);
    SetBkColor(c.Background);
    DrawMainWindow();
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(GetColor(), c.Colour);
    EXPECT_EQ(line.LineStyle, SolidLn);
    EXPECT_EQ(line.Thickness, 2);
    EXPECT_EQ(GetBkColor(), c.Background);
    // This point also lies within the disc's radius, about 20 pixels from its centre. Colours 5
    // and 15 match neither disc interior, 0 or 7, so they prove that the swatch ends up on top.
    EXPECT_EQ(Px(100, 436), c.Colour) << "the swatch shows the drawing colour";
    // The left and top edges lie one pixel outside the black canvas area, which starts at (22,
    // 87); the right and bottom edges coincide with its last column and row.
    EXPECT_EQ(App.CanvasRect.X1, 21);
    EXPECT_EQ(App.CanvasRect.Y1, 86);
    EXPECT_EQ(App.CanvasRect.X2, 617);
    EXPECT_EQ(App.CanvasRect.Y2, 397);
    EXPECT_TRUE(MouseState.CursorShown);
  }
}

TEST_F(DrawWindow, NameFieldRunsOnPastItsEndAndDrawsNothingInFullScreenMode) {
  // Colour 3 marks what has not been painted, so finding none of it inside the field later shows
  // that the fill left no holes.
  SetFillStyle(SolidFill, 3);
  Bar(0, 0, 639, 479);
  App.PictureName = std::string(40, 'W');
  DrawNameField();
  EXPECT_GT(CountValue(430, 70, 510, 77, 0), 0) << "the name goes on past the field";
  EXPECT_EQ(CountValue(426, 62, 639, 82, 7), 0) << "the field's fill ends at 425";
  EXPECT_EQ(CountValue(120, 62, 425, 82, 3), 0);
  EXPECT_EQ(Graph.FillPattern, SolidFill);
  EXPECT_EQ(Graph.FillColour, 7);

  const std::vector<uint8_t> before = ScreenPixels();
  App.FullScreenMode = true;
  // The name and fill colour both change before the second call, so any drawing would alter the
  // pixels, and setting the field's fill would turn 5 back into 7.
  App.PictureName = Text::Untitled.Chinese;
  SetFillStyle(SolidFill, 5);
  DrawNameField();
  EXPECT_EQ(ScreenPixels(), before);
  EXPECT_EQ(Graph.FillColour, 5);
}

}  // namespace
