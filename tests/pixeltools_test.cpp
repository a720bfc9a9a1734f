// Fill and colour pick through the real program, played by script: each fill
// is checked against the region a flood of the picture's own pixels gives
// (4-connected, within the drawing area), with holes, islands, diagonal
// neighbours, the canvas's frame, full-screen mode, a marked block's outline,
// a tool that has control, and undo and redo; each pick against what a left
// click on that colour's palette cell shows and does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_support.h"

namespace {

using namespace script;

// The picture opened at the start, drawn from (22, 87): a band of 2 with
// holes of 0 and of 5, an island of 9 holding a pocket of 2 of its own, a
// patch of 2 that touches the band only at a corner, and a hook of 13 that
// goes on above its first row only from that row's left end; 6 around them.
constexpr int kW = 160, kH = 100;
int Picture(int x, int y) {
  if ((y == 3 && x >= 140 && x <= 142) || (y == 2 && x == 140) || (y <= 1 && x >= 140)) return 13;
  if (x >= 128 && x < 140 && y >= 80 && y < 92) return 2;  // the corner patch: (128, 80) touches (127, 79) only
  if (x == 127 && y == 79) return 2;
  if (x < 10 || x >= 128 || y < 10 || y >= 80) return 6;
  if (x >= 50 && x < 80 && y >= 30 && y < 55) return x >= 60 && x < 66 && y >= 38 && y < 44 ? 2 : 9;
  const int dx = (x - 1) % 20 - 10, dy = (y - 4) % 20 - 10;
  if (dx * dx + dy * dy < 16) return (x / 20 + y / 20) % 2 ? 0 : 5;
  return 2;
}
const std::string kPictureFile = GsgFile(kW, kH, 0, Picture);
constexpr int kPx = CX1 + 1, kPy = CY1 + 1;  // where the picture is drawn
struct Point {
  int X, Y;
};
constexpr Point kBand{kPx + 20, kPy + 24};  // a pixel of the band

RunOptions WithPicture(const std::string& scriptText) {
  RunOptions o;
  o.Files["quilmara.dat"] = "larkspen\r\nPIC.GSG\r\n";
  o.Files["PIC.GSG"] = kPictureFile;
  o.Script = scriptText;
  return o;
}

// The end of a run in the window, past the farewell screen.
std::string End() { return EndInWindow() + Key("Enter"); }

// The drawing area a fill may reach: the canvas inside its frame, or the whole screen.
struct Bounds {
  int X1, Y1, X2, Y2;
};
constexpr Bounds kCanvasInside{CX1 + 1, CY1 + 1, CX2 - 1, CY2 - 1};
constexpr Bounds kWholeScreen{0, 0, 639, 479};

// The screen after a fill of Value from (X, Y), as a flood of the screen's
// own pixels gives it: every pixel of the seed's value that a chain of
// edge neighbours of that value joins to it, inside the bounds.
std::vector<uint8_t> Flooded(std::vector<uint8_t> px, int x, int y, int value, const Bounds& b) {
  const uint8_t target = px[y * 640 + x];
  if (target == value) return px;
  std::vector<std::pair<int, int>> todo{{x, y}};
  px[y * 640 + x] = static_cast<uint8_t>(value);
  while (!todo.empty()) {
    const auto [cx, cy] = todo.back();
    todo.pop_back();
    const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto& n : next) {
      if (n[0] < b.X1 || n[0] > b.X2 || n[1] < b.Y1 || n[1] > b.Y2 || px[n[1] * 640 + n[0]] != target) continue;
      px[n[1] * 640 + n[0]] = static_cast<uint8_t>(value);
      todo.push_back({n[0], n[1]});
    }
  }
  return px;
}

// A left click on the palette's cell of colour C, as the main loop places them.
std::string PaletteCell(int c, const std::string& button = "left") {
  return c < 8 ? Click(220 + 50 * c, 419, button) : Click(220 + 50 * (15 - c), 449, button);
}

int Count(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// ------------------------------------------------------------ fill

TEST(Fill, FillsTheFourConnectedRegionAndNothingElse) {
  // Seeds in the band, in a hole of 0, on the island and in the pocket it
  // holds, and in the patch that touches the band at a corner only.
  struct Case {
    const char* Label;
    int X, Y, Colour;
  };
  const Case cases[] = {
      {"the band around its holes and the island", kBand.X, kBand.Y, 12},
      {"a hole of colour 0", kPx + 31, kPy + 14, 14},
      {"the island, not the pocket inside it", kPx + 52, kPy + 32, 1},
      {"the pocket, not the band around the island", kPx + 62, kPy + 40, 13},
      {"the patch, not the band it touches at a corner", kPx + 133, kPy + 85, 10},
      {"the band with colour 0", kBand.X, kBand.Y, 0},
      {"the hook, up from the left end of the row it is filled from", kPx + 141, kPy + 3, 4},
  };
  ASSERT_EQ(Picture(31, 14), 0);
  ASSERT_EQ(Picture(11, 14), 5);
  for (const Case& c : cases) {
    RunResult r = RunQuilmara(WithPicture(PaletteCell(c.Colour) + Move(c.X, c.Y) + Shot("before.png") +
                                          "fill\nwait 20\n" + Shot("after.png") + End()));
    ASSERT_EQ(r.ExitCode, 0) << c.Label << ": " << r.Err;
    Snapshot before, after;
    ASSERT_TRUE(ReadSnapshot(r / "before.png", before)) << c.Label;
    ASSERT_TRUE(ReadSnapshot(r / "after.png", after)) << c.Label;
    ASSERT_EQ(before.At(kPx + 5, kPy + 5), 6) << c.Label << ": the picture is there";
    const std::vector<uint8_t> want = Flooded(before.Pixels, c.X, c.Y, c.Colour, kCanvasInside);
    EXPECT_GT(Count(want, before.Pixels), 30) << c.Label;
    EXPECT_EQ(FirstDifference(after.Pixels, want), "") << c.Label;
  }
}

TEST(Fill, StopsAtTheCanvasFrameAndFillsTheWholeScreenInFullScreenMode) {
  // A picture of 8, the colour of the frame's dark lines it borders on: the
  // fill reaches the canvas's edge rows and columns, never the frame.
  RunOptions o = WithPicture(PaletteCell(11) + Move(300, 200) + Shot("before.png") + "fill\nwait 20\n" +
                             Shot("after.png") + End());
  o.Files["PIC.GSG"] = GsgFile(CX2 - CX1, CY2 - CY1, 0, [](int, int) { return 8; });
  RunResult r = RunQuilmara(o);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot before, after;
  ASSERT_TRUE(ReadSnapshot(r / "before.png", before));
  ASSERT_TRUE(ReadSnapshot(r / "after.png", after));
  ASSERT_EQ(before.At(CX1, 200), 8) << "the frame's dark line borders on the picture";
  std::vector<uint8_t> want = before.Pixels;
  for (int y = kCanvasInside.Y1; y <= kCanvasInside.Y2; ++y)
    for (int x = kCanvasInside.X1; x <= kCanvasInside.X2; ++x) want[y * 640 + x] = 11;
  EXPECT_EQ(FirstDifference(after.Pixels, want), "");

  // Full-screen mode: the screen is blank, and the whole of it is filled.
  RunResult full = RunQuilmara(WithPicture(PaletteCell(3) + Screen(1) + No() + OnlyButton() + Move(320, 300) +
                                           "fill\nwait 20\n" + Shot("full.png") + EndInFullScreen() + Key("Enter")));
  ASSERT_EQ(full.ExitCode, 0) << full.Err;
  Snapshot s;
  ASSERT_TRUE(ReadSnapshot(full / "full.png", s));
  EXPECT_EQ(FirstDifference(s.Pixels, std::vector<uint8_t>(640 * 480, 3)), "");
}

TEST(Fill, IsOneStepOfTheHistoryAndNothingOutsideTheDrawingArea) {
  // A fill, undone and redone; a fill with the pointer off the canvas and a
  // fill of a region in its own colour change nothing and make no step: the
  // undo after them takes the first fill back.
  RunResult r =
      RunQuilmara(WithPicture(PaletteCell(12) + Move(kBand.X, kBand.Y) + Shot("before.png") + "fill\nwait 20\n" +
                              Shot("filled.png") + "undo\nwait 20\n" + Shot("undone.png") + "redo\nwait 20\n" +
                              Shot("redone.png") + Move(300, 30) + "fill\nwait 20\n" + Move(kBand.X, kBand.Y) +
                              "fill\nwait 20\n" + Shot("again.png") + "undo\nwait 20\n" + Shot("undone2.png") + End()));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot before, filled, undone, redone, again, undone2;
  for (auto [name, s] : {std::pair{"before.png", &before},
                         {"filled.png", &filled},
                         {"undone.png", &undone},
                         {"redone.png", &redone},
                         {"again.png", &again},
                         {"undone2.png", &undone2}})
    ASSERT_TRUE(ReadSnapshot(r / name, *s)) << name;
  EXPECT_EQ(FirstDifference(filled.Pixels, Flooded(before.Pixels, kBand.X, kBand.Y, 12, kCanvasInside)), "");
  EXPECT_EQ(FirstDifference(undone.Pixels, before.Pixels), "") << "undone";
  EXPECT_EQ(FirstDifference(redone.Pixels, filled.Pixels), "") << "redone";
  EXPECT_EQ(FirstDifference(again.Pixels, filled.Pixels), "") << "the fills that changed nothing";
  EXPECT_EQ(FirstDifference(undone2.Pixels, before.Pixels), "") << "the undo after them";
}

TEST(Fill, WhileTheLineToolWaitsFillsThePictureWithTheLineAndKeepsTheTool) {
  // The line tool has drawn a line of 15 across the band and waits; the fill
  // in 15 takes the line as part of the picture. The right click that would
  // take the line away leaves it (the picture was replaced under it); a
  // second line is drawn in XOR as before; undo takes it back, then the fill.
  const int y1 = 15, y2 = 57;  // the lines' rows in the picture
  RunResult r = RunQuilmara(WithPicture(
      PaletteCell(15) + Shape(4) + Drag(kPx + 12, kPy + y1, kPx + 120, kPy + y1) + Move(kBand.X, kBand.Y) +
      Shot("line.png") + "fill\nwait 20\n" + Shot("filled.png") + Click(kPx + 40, kPy + 25, "right") +
      Shot("right.png") + Drag(kPx + 12, kPy + y2, kPx + 120, kPy + y2) + Move(kBand.X, kBand.Y) + Shot("second.png") +
      "undo\nwait 20\n" + Shot("undo1.png") + "undo\nwait 20\n" + Shot("undo2.png") + End()));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot line, filled, right, second, undo1, undo2;
  for (auto [name, s] : {std::pair{"line.png", &line},
                         {"filled.png", &filled},
                         {"right.png", &right},
                         {"second.png", &second},
                         {"undo1.png", &undo1},
                         {"undo2.png", &undo2}})
    ASSERT_TRUE(ReadSnapshot(r / name, *s)) << name;
  for (int x = 12; x <= 120; ++x) ASSERT_EQ(line.At(kPx + x, kPy + y1), Picture(x, y1) ^ 15) << "the line at " << x;
  EXPECT_EQ(FirstDifference(filled.Pixels, Flooded(line.Pixels, kBand.X, kBand.Y, 15, kCanvasInside)), "");
  EXPECT_EQ(FirstDifference(right.Pixels, filled.Pixels), "") << "the right click takes nothing away";
  for (int x = 12; x <= 120; ++x)
    EXPECT_EQ(second.At(kPx + x, kPy + y2), filled.At(kPx + x, kPy + y2) ^ 15) << "the second line at " << x;
  EXPECT_EQ(FirstDifference(undo1.Pixels, filled.Pixels), "") << "the first undo: the second line";
  EXPECT_EQ(FirstDifference(undo2.Pixels, line.Pixels), "") << "the second undo: the fill";
}

// The screen with a block's outline taken off: the pixels where Marked
// differs from Picture lose their XOR of 4.
std::vector<uint8_t> WithOutlineOf(std::vector<uint8_t> px, const Snapshot& marked, const Snapshot& picture) {
  for (size_t i = 0; i < px.size(); ++i)
    if (marked.Pixels[i] != picture.Pixels[i]) px[i] ^= 4;
  return px;
}

TEST(Fill, WithABlockMarkedSeesThePictureUnderTheOutlineAndKeepsIt) {
  // The outline crosses the band, the island and the pocket. A fill of the
  // band from the main loop, and one from inside the block tool that is
  // still marking it, in the drawing colour (not the outline's red).
  const std::string mark = Edit(2) + Drag(kPx + 40, kPy + 5, kPx + 90, kPy + 60);
  for (const bool inTool : {false, true}) {
    const std::string label = inTool ? "the block tool has control" : "from the main loop";
    RunResult r = RunQuilmara(WithPicture(PaletteCell(10) + Move(300, 30) + Shot("picture.png") + mark +
                                          (inTool ? "" : Move(300, 30)) + Shot("marked.png") + Move(kBand.X, kBand.Y) +
                                          "fill\nwait 20\n" + Shot("filled.png") + Move(300, 30) + Edit(3) +
                                          Shot("unmarked.png") + End()));
    ASSERT_EQ(r.ExitCode, 0) << label << ": " << r.Err;
    Snapshot picture, marked, filled, unmarked;
    for (auto [name, s] : {std::pair{"picture.png", &picture},
                           {"marked.png", &marked},
                           {"filled.png", &filled},
                           {"unmarked.png", &unmarked}})
      ASSERT_TRUE(ReadSnapshot(r / name, *s)) << label << ": " << name;
    ASSERT_GT(Count(marked.Pixels, picture.Pixels), 100) << label << ": the outline is on the screen";
    const std::vector<uint8_t> fill = Flooded(picture.Pixels, kBand.X, kBand.Y, 10, kCanvasInside);
    EXPECT_EQ(FirstDifference(filled.Pixels, WithOutlineOf(fill, marked, picture)), "") << label;
    EXPECT_EQ(FirstDifference(unmarked.Pixels, fill), "") << label << ": the outline taken off after";
  }
}

// ------------------------------------------------------------ pick

TEST(Pick, TakesTheColourUnderThePointerAsAClickOnItsPaletteCellDoes) {
  // For each colour: a pick over a pixel of it, against a left click on its
  // cell with the pointer put at the same place; then a dot of the pen.
  const Point cases[] = {{kPx + 5, kPy + 5},    kBand, {kPx + 55, kPy + 32}, {kPx + 11, kPy + 14}, {kPx + 31, kPy + 14},
                         {kPx + 300, kPy + 200}};
  for (const Point& c : cases) {
    const int colour = c.X - kPx < kW && c.Y - kPy < kH ? Picture(c.X - kPx, c.Y - kPy) : 0;
    const std::string label = "colour " + std::to_string(colour) + " at " + std::to_string(c.X);
    const std::string after =
        Move(c.X, c.Y) + Shot("shown.png") + Click(kPx + 200, kPy + 40) + Move(300, 30) + Shot("dot.png") + End();
    RunResult pick = RunQuilmara(WithPicture(PaletteCell(13) + Move(c.X, c.Y) + "pick\nwait 20\n" + after));
    RunResult click = RunQuilmara(WithPicture(PaletteCell(13) + PaletteCell(colour) + after));
    ASSERT_EQ(pick.ExitCode, 0) << label << ": " << pick.Err;
    ASSERT_EQ(click.ExitCode, 0) << label << ": " << click.Err;
    for (const char* name : {"shown.png", "dot.png"}) {
      Snapshot p, k;
      ASSERT_TRUE(ReadSnapshot(pick / name, p)) << label << " " << name;
      ASSERT_TRUE(ReadSnapshot(click / name, k)) << label << " " << name;
      EXPECT_EQ(FirstDifference(p.Pixels, k.Pixels), "") << label << " " << name;
      EXPECT_EQ(p.Palette, k.Palette) << label << " " << name;
    }
    Snapshot dot;
    ASSERT_TRUE(ReadSnapshot(pick / "dot.png", dot));
    EXPECT_EQ(dot.At(kPx + 200, kPy + 40), colour) << label << ": the pen paints the colour picked";
  }
}

// A pixel of the band on the left edge of the block's outline below, where
// its dots turn the band's 2 into 6.
constexpr Point kOnOutline{kPx + 40, kPy + 11};

TEST(Pick, ValueZeroIsTheBackgroundAndTheOutlineIsNotPicked) {
  // A red background: value 0 shows red, and a pick of it gives colour 0,
  // which the pen paints as 0 over the band. On a block's outline the pick
  // gives the band's 2, which the pen paints over the 6 right of the band.
  RunResult r = RunQuilmara(WithPicture(PaletteCell(4, "right") + Move(kPx + 31, kPy + 14) + "pick\nwait 20\n" +
                                        Click(kBand.X, kBand.Y) + Move(300, 30) + Shot("zero.png") + Edit(2) +
                                        Drag(kPx + 40, kPy + 5, kPx + 90, kPy + 60) + Move(300, 30) +
                                        Move(kOnOutline.X, kOnOutline.Y) + Shot("marked.png") + "pick\nwait 20\n" +
                                        Click(kPx + 140, kPy + 40) + Move(300, 30) + Shot("two.png") + End()));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot zero, marked, two;
  ASSERT_TRUE(ReadSnapshot(r / "zero.png", zero));
  ASSERT_TRUE(ReadSnapshot(r / "marked.png", marked));
  ASSERT_TRUE(ReadSnapshot(r / "two.png", two));
  EXPECT_EQ(zero.Palette[0], 0xAA0000u) << "value 0 shows the background colour";
  EXPECT_EQ(zero.At(kBand.X, kBand.Y), 0) << "the pen paints value 0";
  EXPECT_EQ(zero.At(102, 436), 0) << "the swatch shows colour 0";
  ASSERT_EQ(marked.At(kOnOutline.X, kOnOutline.Y), 2 ^ 4) << "the pointer is on a dot of the outline";
  EXPECT_EQ(two.At(kPx + 140, kPy + 40), 2) << "a dot of 2 over the 6 right of the band";
  EXPECT_EQ(two.At(102, 436), 2) << "the swatch";
}

TEST(Pick, WhileAToolHasControlTheToolDrawsOnInThePickedColour) {
  // The line tool waits with a line of 15 drawn; after a pick of 9 its right
  // click leaves that line as it is and the next line is drawn in 9. The
  // block tool marking a block gives the picked colour back when it ends.
  const int y1 = 15, y2 = 57;
  RunResult r = RunQuilmara(WithPicture(
      PaletteCell(15) + Shape(4) + Drag(kPx + 12, kPy + y1, kPx + 120, kPy + y1) + Move(kPx + 55, kPy + 32) +
      Shot("line.png") + "pick\nwait 20\n" + Click(kPx + 40, kPy + 25, "right") + Shot("right.png") +
      Drag(kPx + 12, kPy + y2, kPx + 120, kPy + y2) + Move(300, 30) + Shot("second.png") + Edit(2) +
      Drag(kPx + 20, kPy + 60, kPx + 100, kPy + 75) + Move(kPx + 5, kPy + 5) + "pick\nwait 20\n" + Move(300, 30) +
      Tools(1) + Click(kPx + 140, kPy + 40) + Move(300, 30) + Shot("pen.png") + End()));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot line, right, second, pen;
  for (auto [name, s] :
       {std::pair{"line.png", &line}, {"right.png", &right}, {"second.png", &second}, {"pen.png", &pen}})
    ASSERT_TRUE(ReadSnapshot(r / name, *s)) << name;
  EXPECT_EQ(SnapshotDifference(right, CX1, CY1, CX2, CY2, [&](int x, int y) { return line.At(x, y); }), "")
      << "the right click takes nothing away";
  for (int x = 12; x <= 120; ++x)
    EXPECT_EQ(second.At(kPx + x, kPy + y2), Picture(x, y2) ^ 9) << "the second line in XOR in 9, at " << x;
  EXPECT_EQ(second.At(102, 436), 9) << "the swatch";
  EXPECT_EQ(pen.At(kPx + 140, kPy + 40), 6) << "the pen paints what was picked in the block tool";
  EXPECT_EQ(pen.At(102, 436), 6) << "the swatch";
}

}  // namespace
