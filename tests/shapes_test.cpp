// The shape tools on the headless screen: XOR rubber-band lines and
// rectangles, the corner rule, the right-button toggle and the ends of the
// tools, circles over their saved square, and the block outline.
#include "tools/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/globals.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "support.h"

namespace {

// The canvas of the window layout at 640 x 480, and of full-screen mode.
constexpr Rect16 kWindow{21, 86, 617, 397};
constexpr Rect16 kFullScreen{0, 2, 639, 479};

// A headless screen set up as the main loop leaves it when it calls a tool:
// the canvas corners, the arrow pointer, shown.
struct ToolRun {
  TempDir Dir;
  Rect16 Canvas;
  explicit ToolRun(const std::string& script, Rect16 canvas = kWindow) : Canvas(canvas) {
    StartHeadlessGraphics(script, Dir.Path);
    App = AppGlobals{};
    MouseState = MouseModuleState{};
    App.CanvasRect = canvas;
    ResetMouse();
    SetCursorShape(CursorArrow);
    ShowMouse();
  }
  void Line() { LineTool(Canvas.X1, Canvas.Y1, Canvas.X2, Canvas.Y2); }
  void Rect() { RectangleTool(Canvas.X1, Canvas.Y1, Canvas.X2, Canvas.Y2); }
  void Circle() { CircleTool(Canvas.X1, Canvas.Y1, Canvas.X2, Canvas.Y2); }
  void Block() {
    Rect16& b = App.BlockRect;
    BlockTool(Canvas.X1, Canvas.Y1, Canvas.X2, Canvas.Y2, b);
  }
  Snapshot Snap(const std::string& name) const {
    Snapshot s;
    EXPECT_TRUE(ReadSnapshot(Dir / name, s)) << name;
    return s;
  }
};

std::string N(int v) { return std::to_string(v); }
std::string Move(int x, int y) { return "move " + N(x) + " " + N(y) + "\nwait 20\n"; }
std::string Click(int x, int y, const std::string& button = "left") {
  return "click " + N(x) + " " + N(y) + " " + button + "\n";
}
// A left drag through the given points: pressed at the first one before the
// pointer moves on, released at the last.
std::string DragThrough(const std::vector<std::pair<int, int>>& points) {
  std::string s = Move(points[0].first, points[0].second) + "press left\nwait 20\n";
  for (size_t i = 1; i < points.size(); ++i) s += Move(points[i].first, points[i].second);
  return s + "release\nwait 20\n";
}
std::string Drag(int x1, int y1, int x2, int y2) { return DragThrough({{x1, y1}, {x2, y2}}); }

// Fills the inside of the window canvas with stripes of several colours, so
// that a restore must give back every pixel's own value.
void PaintStripes() {
  for (int y = kWindow.Y1 + 1; y < kWindow.Y2; ++y)
    for (int x = kWindow.X1 + 1; x < kWindow.X2; ++x)
      PutPixel(x, y, static_cast<uint16_t>(1 + (x / 7 + y / 5) % 13));
}

void Fill(int x1, int y1, int x2, int y2, int colour) {
  SetFillStyle(SolidFill, static_cast<uint16_t>(colour));
  Bar(x1, y1, x2, y2);
}

struct Point {
  int X, Y;
};
std::vector<Point> ChangedSince(const std::vector<uint8_t>& before) {
  std::vector<Point> out;
  for (int y = 0; y < Graph.Height; ++y)
    for (int x = 0; x < Graph.Width; ++x)
      if (Graph.Pixels[static_cast<size_t>(y) * Graph.Width + x] != before[static_cast<size_t>(y) * Graph.Width + x])
        out.push_back({x, y});
  return out;
}
int Before(const std::vector<uint8_t>& before, int x, int y) {
  return before[static_cast<size_t>(y) * Graph.Width + x];
}

bool OnRectangleEdge(int x, int y, int l, int t, int r, int b) {
  return x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == t || y == b);
}

// The screen holds exactly the solid one-pixel outline (l, t)-(r, b) XORed
// with colour over the picture it had before.
void ExpectXorRectangle(const std::vector<uint8_t>& before, int l, int t, int r, int b, int colour,
                        const std::string& label) {
  int wrong = 0;
  for (int y = 0; y < Graph.Height; ++y)
    for (int x = 0; x < Graph.Width; ++x) {
      const int want = OnRectangleEdge(x, y, l, t, r, b) ? Before(before, x, y) ^ colour : Before(before, x, y);
      if (Px(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << label << ": pixel " << x << "," << y << " is " << Px(x, y) << ", not " << want;
    }
  EXPECT_EQ(wrong, 0) << label;
}

void ExpectCopyMode(const std::string& label = "") { EXPECT_EQ(Graph.WriteMode, CopyPut) << label; }

// ---------------------------------------------------------------- the corner rule

TEST(RectangleTool, CornerRuleFollowsTheCurrentTopLeftCorner) {
  ToolRun run(DragThrough({{100, 100}, {150, 150}, {150, 50}, {150, 80}}) + Click(639, 479), kFullScreen);
  SetColor(14);
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Rect();
  // The top edge stays at 50 once the pointer has been above the press point.
  ExpectXorRectangle(before, 100, 50, 150, 80, 14, "press (100, 100)");
  ExpectCopyMode();
}

struct CornerCase {
  const char* Label;
  std::vector<std::pair<int, int>> Drag;  // press point first
  int L, T, R, B;                         // the rectangle the rule leaves, before the seed size
};
// Pressed at (200, 200); the rectangle tool's seed reaches (201, 201), the
// block's (202, 202).
const CornerCase kCornerCases[] = {
    {"right and below", {{200, 200}, {250, 260}}, 200, 200, 250, 260},
    {"right and above", {{200, 200}, {250, 150}}, 200, 150, 250, 200},
    {"left and below", {{200, 200}, {150, 260}}, 150, 200, 200, 260},
    {"left and above", {{200, 200}, {150, 150}}, 150, 150, 200, 200},
    {"level in x", {{200, 200}, {200, 260}}, 200, 200, -1, -1},
    {"level in y", {{200, 200}, {260, 200}}, 200, 200, -1, -1},
    {"back right of the new corner", {{200, 200}, {150, 150}, {180, 190}}, 150, 150, 180, 190},
    {"above, then level with the new top", {{200, 200}, {250, 150}, {240, 150}}, 200, 150, 250, 200},
};

TEST(RectangleTool, CornerRuleCases) {
  for (const CornerCase& c : kCornerCases) {
    ToolRun run(DragThrough(c.Drag) + Click(5, 5));
    SetColor(9);
    const std::vector<uint8_t> before = Graph.Pixels;
    run.Rect();
    ExpectXorRectangle(before, c.L, c.T, c.R < 0 ? c.L + 1 : c.R, c.B < 0 ? c.T + 1 : c.B, 9, c.Label);
  }
}

TEST(BlockTool, CornerRuleCasesSetBlockRect) {
  for (const CornerCase& c : kCornerCases) {
    ToolRun run(DragThrough(c.Drag) + Move(5, 5));
    run.Block();
    const Rect16& b = App.BlockRect;
    EXPECT_EQ(b.X1, c.L) << c.Label;
    EXPECT_EQ(b.Y1, c.T) << c.Label;
    EXPECT_EQ(b.X2, c.R < 0 ? c.L + 2 : c.R) << c.Label;
    EXPECT_EQ(b.Y2, c.B < 0 ? c.T + 2 : c.B) << c.Label;
  }
}

// ---------------------------------------------------------------- XOR rubber bands

TEST(LineTool, LineOverAColouredAreaShowsXorAndADoubleLineRestoresIt) {
  ToolRun run(Drag(100, 120, 400, 300) + "snap once.png\n" + Drag(100, 120, 400, 300) + Click(5, 5));
  PaintStripes();
  SetColor(6);
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Line();
  EXPECT_EQ(Graph.Pixels, before) << "the second line takes the first away";
  // In between, the line from the press to the last drag position, in its
  // colour XOR the picture's, and nothing else changed (the rubber bands are gone).
  const Snapshot once = run.Snap("once.png");
  ASSERT_EQ(once.Width, 640);
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (once.At(x, y) == Before(before, x, y)) continue;
      ++changed;
      EXPECT_EQ(once.At(x, y), Before(before, x, y) ^ 6) << x << "," << y;
      const double off = std::abs(180.0 * (x - 100) - 300.0 * (y - 120)) / std::hypot(180.0, 300.0);
      EXPECT_LE(off, 1.0) << x << "," << y;
    }
  EXPECT_EQ(changed, 301);  // one pixel per column of a line 300 columns wide
  EXPECT_NE(once.At(100, 120), Before(before, 100, 120));
  EXPECT_NE(once.At(400, 300), Before(before, 400, 300));
  ExpectCopyMode();
}

TEST(LineTool, CrossingLinesGiveBackThePixelTheyShare) {
  ToolRun run(Drag(200, 200, 400, 200) + Drag(300, 150, 300, 250) + Click(5, 5));
  Fill(22, 87, 616, 396, 3);
  SetColor(12);
  run.Line();
  EXPECT_EQ(Px(300, 200), 3);
  EXPECT_EQ(Px(299, 200), 3 ^ 12);
  EXPECT_EQ(Px(300, 199), 3 ^ 12);
}

TEST(ShapeTools, ClickLeavesTheSeedOfEachTool) {
  // The line's seed is replaced by a line of length zero at once; the
  // rectangle's 2 x 2 seed stays.
  struct Case {
    const char* Tool;
    int Size;  // side of the square of pixels left at the press point
  };
  for (const Case& c : {Case{"line", 1}, Case{"rectangle", 2}}) {
    ToolRun run(Click(300, 200) + Click(5, 5));
    Fill(22, 87, 616, 396, 3);
    SetColor(14);
    const std::vector<uint8_t> before = Graph.Pixels;
    if (c.Size == 1)
      run.Line();
    else
      run.Rect();
    const std::vector<Point> changed = ChangedSince(before);
    EXPECT_EQ(changed.size(), static_cast<size_t>(c.Size * c.Size)) << c.Tool;
    for (int y = 200; y < 200 + c.Size; ++y)
      for (int x = 300; x < 300 + c.Size; ++x) EXPECT_EQ(Px(x, y), 3 ^ 14) << c.Tool << " " << x << "," << y;
    ExpectCopyMode(c.Tool);
  }
}

TEST(ShapeTools, RightPressTogglesTheLastShapeOfTheRun) {
  for (bool rectangle : {false, true}) {
    const char* tool = rectangle ? "rectangle" : "line";
    ToolRun run(Click(250, 250, "right") + "snap none.png\n" + Drag(100, 120, 200, 180) + Drag(300, 150, 400, 300) +
                "snap drawn.png\n" + Click(250, 250, "right") + "snap off.png\n" + Click(250, 250, "right") +
                "snap on.png\n" + Click(5, 5));
    PaintStripes();
    SetColor(10);
    const std::vector<uint8_t> before = Graph.Pixels;
    auto draw = [&](int x1, int y1, int x2, int y2) {
      SetWriteMode(XORPut);
      if (rectangle)
        Rectangle(x1, y1, x2, y2);
      else
        Line(x1, y1, x2, y2);
      SetWriteMode(CopyPut);
    };
    if (rectangle)
      run.Rect();
    else
      run.Line();
    ExpectCopyMode(tool);
    // What the screen shows with only the first shape, and with both.
    const std::vector<uint8_t> after = Graph.Pixels;
    Graph.Pixels = before;
    draw(100, 120, 200, 180);
    const std::vector<uint8_t> first = Graph.Pixels;
    draw(300, 150, 400, 300);
    const std::vector<uint8_t> both = Graph.Pixels;
    EXPECT_NE(first, before);
    EXPECT_NE(both, first);
    EXPECT_EQ(run.Snap("none.png").Pixels, before) << tool << ": a right press before any shape does nothing";
    EXPECT_EQ(run.Snap("drawn.png").Pixels, both) << tool;
    EXPECT_EQ(run.Snap("off.png").Pixels, first) << tool << ": only the last shape goes";
    EXPECT_EQ(run.Snap("on.png").Pixels, both) << tool << ": and comes back";
    EXPECT_EQ(after, both) << tool;
  }
}

TEST(ShapeTools, PressOutsideTheCanvasEndsLineAndRectangle) {
  for (bool rectangle : {false, true}) {
    for (const char* button : {"left", "right"}) {
      const std::string label = std::string(rectangle ? "rectangle, " : "line, ") + button;
      // After the press outside, a drag in the canvas must find the tool gone.
      ToolRun run(Drag(100, 120, 200, 180) + Click(5, 300, button) + Drag(300, 300, 400, 350) + Click(5, 300));
      SetColor(14);
      const std::vector<uint8_t> before = Graph.Pixels;
      if (rectangle)
        run.Rect();
      else
        run.Line();
      ExpectCopyMode(label);
      EXPECT_EQ(CountValue(300, 300, 400, 350, 14), 0) << label << ": the tool ended at the press outside";
      if (std::string(button) == "right") {
        EXPECT_EQ(Graph.Pixels, before) << label << ": the right press removed the shape first";
      } else {
        EXPECT_EQ(Px(100, 120), 14) << label;
        EXPECT_EQ(Px(200, 180), 14) << label;
      }
    }
  }
}

TEST(ShapeTools, MovingOutDoesNotEndLineAndRectangleButAKeyLooksAgain) {
  for (bool rectangle : {false, true}) {
    const char* tool = rectangle ? "rectangle" : "line";
    ToolRun run(Move(300, 200) + Move(5, 300) + "wait 200\n" + Drag(100, 120, 200, 180) + Move(5, 300) +
                "wait 200\nkey a\n" + Drag(300, 300, 400, 350) + Click(5, 300));
    SetColor(14);
    if (rectangle)
      run.Rect();
    else
      run.Line();
    EXPECT_EQ(Px(100, 120), 14) << tool << ": still running after the pointer left without a press";
    EXPECT_EQ(Px(200, 180), 14) << tool;
    EXPECT_EQ(CountValue(300, 300, 400, 350, 14), 0) << tool << ": the key made it see the pointer outside";
    ExpectCopyMode(tool);
  }
}

TEST(ShapeTools, CtrlAActsAsALeftPressAtThePointer) {
  for (bool rectangle : {false, true}) {
    const char* tool = rectangle ? "rectangle" : "line";
    ToolRun run(Move(300, 200) + "key Ctrl+A\n" + Click(5, 5));
    SetColor(14);
    if (rectangle)
      run.Rect();
    else
      run.Line();
    // The seed stays: no drag step follows a key.
    EXPECT_EQ(Px(300, 200), 14) << tool;
    EXPECT_EQ(Px(301, 201), 14) << tool;
    EXPECT_EQ(CountValue(0, 0, 639, 479, 14), rectangle ? 4 : 2) << tool;
  }
}

// ---------------------------------------------------------------- circles

// A centre 10 pixels right of the canvas's left edge: R = 10.
constexpr int kCx = kWindow.X1 + 10, kCy = 200;

TEST(CircleTool, SquareNearTheEdgeHasTheCentresDistanceToIt) {
  // A circle of radius 12 reaches beyond the square (cx - 10, cy - 10)-(cx + 10,
  // cy + 10); the next right press puts the square back and takes away only
  // the circle's part inside it.
  ToolRun run(Click(kCx, kCy) + Move(kCx + 2, kCy) + "press right\nwait 20\n" + Move(kCx + 12, kCy) +
              "release\nwait 20\nsnap twelve.png\n" + Move(kCx, kCy + 3) + "press right\nwait 20\nrelease\nwait 20\n" +
              Move(5, 5));
  Fill(22, 87, 616, 396, 1);
  SetColor(14);
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Circle();
  const Snapshot twelve = run.Snap("twelve.png");
  ASSERT_EQ(twelve.Width, 640);
  int keptOutside = 0, removedOnEdge = 0;
  for (int y = kCy - 14; y <= kCy + 14; ++y)
    for (int x = kCx - 14; x <= kCx + 14; ++x) {
      const int reach = std::max(std::abs(x - kCx), std::abs(y - kCy));
      const double d = std::hypot(x - kCx, y - kCy);
      if (reach > 10) {
        EXPECT_EQ(Px(x, y), twelve.At(x, y)) << "outside the square " << x << "," << y;
        keptOutside += twelve.At(x, y) == 14 && x > kWindow.X1;
      } else if (std::abs(d - 3) >= 1.5) {
        EXPECT_EQ(Px(x, y), Before(before, x, y)) << "inside the square " << x << "," << y;
        removedOnEdge += reach == 10 && twelve.At(x, y) == 14;
      }
    }
  EXPECT_GT(keptOutside, 0);
  EXPECT_GT(removedOnEdge, 0);  // the square reaches exactly 10 pixels from the centre
  EXPECT_EQ(Px(kCx + 3, kCy), 14);
  EXPECT_EQ(Px(kCx, kCy + 3), 14);
}

TEST(CircleTool, RightPressAtTheRadiusOrBeyondDoesNothing) {
  ToolRun run(Click(kCx, kCy) + "snap centre.png\n" + Click(kCx + 10, kCy, "right") + Click(kCx + 8, kCy + 8, "right") +
              "snap far.png\n" + Click(kCx + 9, kCy, "right") + Move(5, 5));
  SetColor(14);
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Circle();
  const Snapshot centre = run.Snap("centre.png");
  EXPECT_NE(centre.Pixels, before) << "the centre mark";
  EXPECT_EQ(centre.At(kCx, kCy), 0);
  EXPECT_EQ(run.Snap("far.png").Pixels, centre.Pixels) << "presses at distance 10 and 11.3 do nothing";
  // Distance 9 is within R: the mark goes and the circle of radius 9 comes.
  EXPECT_EQ(Px(kCx + 9, kCy), 14);
  EXPECT_EQ(Px(kCx, kCy - 9), 14);
  EXPECT_EQ(Px(kCx + 1, kCy), 0);
  EXPECT_EQ(Px(kCx, kCy + 1), 0);
}

TEST(CircleTool, RadiusIsTakenAtTheReleaseAndASecondPressReplacesTheCircle) {
  // R is 150 here; the press is 3 pixels from the centre, the release 40.
  ToolRun run(Click(300, 240) + Move(303, 240) + "press right\nwait 20\n" + Move(340, 240) + Move(300, 280) +
              "release\nwait 20\nsnap forty.png\n" + Click(325, 240, "right") + Move(5, 5));
  PaintStripes();
  SetColor(15);
  const std::vector<uint8_t> before = Graph.Pixels;
  const size_t blocks = Heap.BlocksInUse;
  run.Circle();
  const Snapshot forty = run.Snap("forty.png");
  for (auto [x, y] : {std::pair{340, 240}, {260, 240}, {300, 280}, {300, 200}})
    EXPECT_EQ(forty.At(x, y), 15) << x << "," << y;
  EXPECT_EQ(forty.At(303, 240), Before(before, 303, 240));
  EXPECT_EQ(forty.At(301, 240), Before(before, 301, 240)) << "the centre mark is gone";
  // The circle of radius 25 took the place of the one of radius 40.
  for (auto [x, y] : {std::pair{325, 240}, {275, 240}, {300, 265}, {300, 215}})
    EXPECT_EQ(Px(x, y), 15) << x << "," << y;
  for (auto [x, y] : {std::pair{340, 240}, {260, 240}, {300, 280}, {300, 200}})
    EXPECT_EQ(Px(x, y), Before(before, x, y)) << x << "," << y;
  int changed = 0;
  for (const Point& p : ChangedSince(before)) {
    ++changed;
    EXPECT_LT(std::abs(std::hypot(p.X - 300, p.Y - 240) - 25), 1.0) << p.X << "," << p.Y;
  }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(Heap.BlocksInUse, blocks);
  EXPECT_EQ(Heap.BadFrees, 0u);
  ExpectCopyMode();
}

TEST(CircleTool, NewCentreFixesTheCircleAndMarksStayWithoutACircle) {
  ToolRun run(Click(150, 240) + Click(170, 240, "right") + Click(250, 240) + Click(260, 240, "right") +
              Click(500, 300) + Move(5, 5) + Click(300, 150) + Move(5, 5));
  SetColor(13);
  const size_t blocks = Heap.BlocksInUse;
  run.Circle();
  // The first circle stays, even where the second centre's square covers it.
  for (auto [x, y] : {std::pair{170, 240}, {130, 240}, {150, 260}, {150, 220}})
    EXPECT_EQ(Px(x, y), 13) << x << "," << y;
  for (auto [x, y] : {std::pair{260, 240}, {240, 240}, {250, 250}, {250, 230}})
    EXPECT_EQ(Px(x, y), 13) << x << "," << y;
  EXPECT_EQ(Px(151, 240), 0);
  EXPECT_EQ(Px(251, 240), 0);
  // The last centre had no circle: its mark stays when the tool ends, and the
  // tool ended as soon as the pointer was outside.
  EXPECT_EQ(CountValue(499, 299, 501, 301, 13), 4);
  EXPECT_EQ(Px(500, 300), 0);
  EXPECT_EQ(CountValue(298, 148, 302, 152, 13), 0);
  EXPECT_EQ(Heap.BlocksInUse, blocks);
  EXPECT_EQ(Heap.BadFrees, 0u);
  ExpectCopyMode();
}

TEST(CircleTool, HeldLeftButtonSetsACentreAtEveryNewPosition) {
  // Pressed at (200, 200), moved to (260, 200) and (320, 200), released; then
  // a circle from the last centre. The marks of the first two centres stay.
  ToolRun run(DragThrough({{200, 200}, {260, 200}, {320, 200}}) + Click(330, 200, "right") + Move(5, 5));
  SetColor(14);
  run.Circle();
  EXPECT_EQ(CountValue(199, 199, 201, 201, 14), 4);
  EXPECT_EQ(CountValue(259, 199, 261, 201, 14), 4);
  EXPECT_EQ(CountValue(319, 199, 321, 201, 14), 0) << "the last centre's mark is gone";
  EXPECT_EQ(Px(330, 200), 14);
  EXPECT_EQ(Px(320, 190), 14);
}

TEST(CircleTool, NewClickOnTheSameCentreFixesTheCircle) {
  ToolRun run(Click(300, 240) + Click(320, 240, "right") + Click(300, 240) + Click(310, 240, "right") + Move(5, 5));
  SetColor(14);
  run.Circle();
  for (auto [x, y] : {std::pair{320, 240}, {280, 240}, {300, 260}, {300, 220}})
    EXPECT_EQ(Px(x, y), 14) << x << "," << y;
  for (auto [x, y] : {std::pair{310, 240}, {290, 240}, {300, 250}, {300, 230}})
    EXPECT_EQ(Px(x, y), 14) << x << "," << y;
  EXPECT_EQ(CountValue(299, 239, 301, 241, 14), 0);
}

TEST(CircleTool, ReleaseAtTheCentreLeavesOnePixel) {
  ToolRun run(Click(300, 240) + Click(300, 240, "right") + Move(5, 5));
  SetColor(12);
  run.Circle();
  EXPECT_EQ(Px(300, 240), 12);
  EXPECT_EQ(CountValue(0, 0, 639, 479, 12), 1);
}

// ---------------------------------------------------------------- the block

// The outline the block tool leaves on (l, t)-(r, b): red XOR over the
// picture, only on the rectangle's edges, and drawn once more in the same way
// it gives the picture back.
void ExpectBlockOutline(const std::vector<uint8_t>& before, int l, int t, int r, int b, const std::string& label) {
  const std::vector<Point> changed = ChangedSince(before);
  EXPECT_FALSE(changed.empty()) << label;
  for (const Point& p : changed) {
    EXPECT_TRUE(OnRectangleEdge(p.X, p.Y, l, t, r, b)) << label << ": " << p.X << "," << p.Y;
    EXPECT_EQ(Px(p.X, p.Y), Before(before, p.X, p.Y) ^ 4) << label << ": " << p.X << "," << p.Y;
  }
  const std::vector<uint8_t> screen = Graph.Pixels;
  const uint16_t colour = GetColor();
  LineSettingsType line;
  GetLineSettings(line);
  SetWriteMode(XORPut);
  SetColor(4);
  SetLineStyle(DottedLn, 0, NormWidth);
  Rectangle(l, t, r, b);
  EXPECT_EQ(Graph.Pixels, before) << label << ": removed by drawing it once more";
  Graph.Pixels = screen;
  SetWriteMode(CopyPut);
  SetColor(colour);
  SetLineStyle(line.LineStyle, line.Pattern, line.Thickness);
}

TEST(BlockTool, ClickLeavesTheThreeByThreeOutline) {
  ToolRun run(Click(300, 200) + Move(5, 5));
  Fill(22, 87, 616, 396, 1);
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Block();
  ExpectBlockOutline(before, 300, 200, 302, 202, "click");
  EXPECT_EQ(Px(301, 201), 1);
  const Rect16& b = App.BlockRect;
  EXPECT_EQ(b.X1, 300);
  EXPECT_EQ(b.Y1, 200);
  EXPECT_EQ(b.X2, 302);
  EXPECT_EQ(b.Y2, 202);
}

TEST(BlockTool, DragLeavesADottedOutlineOnBlockRect) {
  ToolRun run(Drag(150, 120, 250, 220) + Drag(200, 150, 400, 300) + Move(5, 5));
  PaintStripes();
  SetColor(11);
  SetLineStyle(SolidLn, 0, ThickWidth);  // the outline is one pixel wide whatever the user's line
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Block();
  // The second press took the first outline away.
  ExpectBlockOutline(before, 200, 150, 400, 300, "drag");
  const Rect16& b = App.BlockRect;
  EXPECT_EQ(b.X1, 200);
  EXPECT_EQ(b.Y1, 150);
  EXPECT_EQ(b.X2, 400);
  EXPECT_EQ(b.Y2, 300);
  // Dotted: along the top edge some pixels are changed and some are not.
  int changedTop = 0;
  for (int x = 200; x <= 400; ++x) changedTop += Px(x, 150) != Before(before, x, 150);
  EXPECT_GT(changedTop, 50);
  EXPECT_LT(changedTop, 150);
}

// A run that ends before any press (the pointer came into the canvas and
// left it again) marks no block: BlockRect keeps its value and nothing is drawn.
TEST(BlockTool, ARunWithoutAPressDefinesNoBlock) {
  ToolRun run(Move(300, 200) + "wait 100\n" + Move(5, 5));
  App.BlockDefined = false;
  App.BlockRect = Rect16{1, 2, 1, 2};
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Block();
  EXPECT_FALSE(App.BlockDefined);
  EXPECT_EQ(App.BlockRect.X1, 1);
  EXPECT_EQ(App.BlockRect.Y1, 2);
  EXPECT_EQ(App.BlockRect.X2, 1);
  EXPECT_EQ(App.BlockRect.Y2, 2);
  EXPECT_EQ(Graph.Pixels, before);
  ExpectCopyMode();
}

TEST(BlockTool, RightPressEndsTheToolAndLeavesTheOutline) {
  ToolRun run(Drag(150, 120, 250, 220) + Move(400, 300) + "press right\nwait 50\nrelease\nwait 20\n" +
              Drag(300, 250, 350, 300) + Move(5, 5));
  const std::vector<uint8_t> before = Graph.Pixels;
  run.Block();
  EXPECT_EQ(MouseState.Buttons, 2) << "the right press is not waited out";
  ExpectBlockOutline(before, 150, 120, 250, 220, "right press");
  EXPECT_EQ(App.BlockRect.X1, 150);
  EXPECT_EQ(App.BlockRect.Y2, 220);
}

TEST(BlockTool, RestoresColourAndLineSettings) {
  struct Case {
    uint16_t Colour, Style, Thickness;
  };
  for (const Case& c : {Case{10, SolidLn, 3}, Case{0, DottedLn, 1}, Case{15, SolidLn, 2}}) {
    ToolRun run(Drag(150, 120, 250, 220) + Move(5, 5));
    SetColor(c.Colour);
    SetLineStyle(c.Style, 0, c.Thickness);
    run.Block();
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(GetColor(), c.Colour);
    EXPECT_EQ(line.LineStyle, c.Style);
    EXPECT_EQ(line.Thickness, c.Thickness);
    EXPECT_EQ(line.Pattern, 0);
    ExpectCopyMode();
  }
}

}  // namespace

namespace {

// With thick lines the centre mark reaches two pixels from the centre. A
// centre on the first or last inner column or row of the canvas (R = 1)
// still saves a square that holds all of the mark, so nothing of it stays
// once the circle is drawn from there: every pixel changed lies on the circle.
TEST(CircleTool, AThickCentreMarkAtTheCanvasEdgeGoesWithTheCircle) {
  struct Case {
    const char* Label;
    int X, Y;    // the centre
    int Dx, Dy;  // where the right button is let go, from the centre
  };
  const Case cases[] = {{"first column", 22, 240, 30, 0},
                        {"last column", 616, 240, -30, 0},
                        {"first row", 300, 87, 0, 30},
                        {"last row", 300, 396, 0, -30}};
  for (const Case& c : cases) {
    ToolRun run(Click(c.X, c.Y) + Move(c.X, c.Y) + "press right\nwait 20\n" + Move(c.X + c.Dx, c.Y + c.Dy) +
                "release\nwait 20\n" + Move(5, 5));
    PaintStripes();
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetColor(15);
    const std::vector<uint8_t> before = Graph.Pixels;
    run.Circle();
    const std::vector<Point> changed = ChangedSince(before);
    EXPECT_GT(changed.size(), 100u) << c.Label;
    int off = 0;
    for (const Point& p : changed)
      if (std::abs(std::hypot(p.X - c.X, p.Y - c.Y) - 30) >= 1.5 && ++off <= 3)
        ADD_FAILURE() << c.Label << ": " << p.X << "," << p.Y << " is not on the circle";
    EXPECT_EQ(off, 0) << c.Label;
    EXPECT_EQ(Heap.BadFrees, 0u) << c.Label;
  }
}

}  // namespace
