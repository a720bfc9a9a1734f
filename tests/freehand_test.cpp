// The pen and the brush on the headless screen: strokes, stamps, the canvas
// edges, the buttons that paint, the line settings and the brush pointers.
#include "tools/freehand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

#include "app/mainloop.h"
#include "app/startup.h"
#include "common/globals.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/mousedrv.h"
#include "program_support.h"
#include "screen/geometry.h"
#include "support.h"
#include "tools/toolbox.h"

namespace {

// The canvas of the window layout at 640 x 480.
constexpr int16_t X1 = 21, Y1 = 86, X2 = 617, Y2 = 397;

// A headless screen set up as the main loop leaves it when it calls a tool:
// the canvas corners, the arrow pointer, shown.
struct ToolRun {
  TempDir Dir;
  explicit ToolRun(const std::string& script) {
    StartHeadlessGraphics(script, Dir.Path);
    App = AppGlobals{};
    MouseState = MouseModuleState{};
    App.CanvasRect = Rect16{X1, Y1, X2, Y2};
    ResetMouse();
    SetCursorShape(CursorArrow);
    ShowMouse();
  }
};

void Pen() { PenTool(X1, Y1, X2, Y2); }
void Brush(int16_t size) { BrushTool(size, X1, Y1, X2, Y2); }

// What the main loop does with a tool: calls it again whenever the pointer
// is back in the canvas, until the pointer is at (5, 5).
template <typename Tool>
void RunLikeMainLoop(Tool tool) {
  for (;;) {
    PollMouse();
    if (MouseState.X == 5 && MouseState.Y == 5) return;
    if (PointInRect(MouseState.X, MouseState.Y, X1, Y1, X2, Y2)) tool();
  }
}

int CountNonZero() {
  int n = 0;
  for (uint8_t p : Graph.Pixels) n += p != 0;
  return n;
}

// True when the pixels of value v connect (a) to (b), neighbours counted in
// eight directions.
bool Connected(int ax, int ay, int bx, int by, int v) {
  if (Px(ax, ay) != v || Px(bx, by) != v) return false;
  std::vector<uint8_t> seen(Graph.Pixels.size(), 0);
  std::queue<std::pair<int, int>> q;
  q.push({ax, ay});
  seen[static_cast<size_t>(ay) * Graph.Width + ax] = 1;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop();
    if (x == bx && y == by) return true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= Graph.Width || ny >= Graph.Height) continue;
        size_t i = static_cast<size_t>(ny) * Graph.Width + nx;
        if (seen[i] || Graph.Pixels[i] != v) continue;
        seen[i] = 1;
        q.push({nx, ny});
      }
  }
  return false;
}

// A drag through the given steps with any button, written out as the
// script's own drag does it.
std::string Drag(int x1, int y1, int x2, int y2, int steps = 10, const std::string& button = "left") {
  std::string s =
      "move " + std::to_string(x1) + " " + std::to_string(y1) + "\nwait 20\npress " + button + "\nwait 20\n";
  for (int i = 1; i <= steps; ++i)
    s += "move " + std::to_string(x1 + (x2 - x1) * i / steps) + " " + std::to_string(y1 + (y2 - y1) * i / steps) +
         "\nwait 20\n";
  return s + "release\nwait 20\n";
}

// The whole program in this process: start-up, then the main loop with the
// given tool until the script closes the window.
void RunProgram(const TempDir& dir, const std::string& script, Tool tool) {
  StartProgram(dir, script);
  App.CurrentTool = tool;
  MainLoop();
}

// ---------------------------------------------------------------- the pen

TEST(PenTool, ClickLeavesOneDot) {
  ToolRun run("move 200 200\nclick 200 200\nmove 5 5\n");
  SetColor(14);
  Pen();
  EXPECT_EQ(Px(200, 200), 14);
  EXPECT_EQ(CountNonZero(), 1);
  EXPECT_EQ(Graph.WriteMode, CopyPut);
  EXPECT_TRUE(MouseDriverPointerVisible());
}

TEST(PenTool, DragLeavesConnectedStrokeThroughTheSampledPositions) {
  ToolRun run(Drag(100, 200, 300, 260) + "move 5 5\n");
  SetColor(10);
  Pen();
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(Px(100 + 20 * k, 200 + 6 * k), 10) << "sample " << k;
  EXPECT_TRUE(Connected(100, 200, 300, 260, 10));
  // Every painted pixel lies on the straight path (the samples are collinear).
  for (int y = 0; y < Graph.Height; ++y)
    for (int x = 0; x < Graph.Width; ++x) {
      if (Px(x, y) == 0) continue;
      EXPECT_EQ(Px(x, y), 10);
      const double off = std::abs(6.0 * (x - 100) - 20.0 * (y - 200)) / std::sqrt(6.0 * 6.0 + 20.0 * 20.0);
      EXPECT_LE(off, 1.0) << x << "," << y;
    }
  EXPECT_EQ(GetX(), 300);  // the current point stays at the end of the stroke
  EXPECT_EQ(GetY(), 260);
}

TEST(PenTool, StrokesStopAtTheCanvasBorder) {
  // Slow drags, one pixel per step, out through each of the four edges; the
  // last position inside is one pixel from the edge.
  struct Exit {
    int X, Y, ToX, ToY, LastX, LastY;
  };
  const Exit exits[] = {{300, 100, 300, 70, 300, Y1 + 1},
                        {300, 380, 300, 410, 300, Y2 - 1},
                        {40, 200, 10, 200, X1 + 1, 200},
                        {600, 200, 630, 200, X2 - 1, 200}};
  for (int thickness : {1, 2, 3}) {
    for (const Exit& e : exits) {
      ToolRun run(Drag(e.X, e.Y, e.ToX, e.ToY, 30) + "move 5 5\n");
      SetColor(8);
      Rectangle(X1, Y1, X2, Y2);  // the border, in a colour of its own
      SetLineStyle(SolidLn, 0, static_cast<uint16_t>(thickness));
      SetColor(14);
      RunLikeMainLoop(Pen);
      const std::string label = "exit at " + std::to_string(e.LastX) + "," + std::to_string(e.LastY) + " thickness " +
                                std::to_string(thickness);
      EXPECT_EQ(Px(e.LastX, e.LastY), 14) << label;
      // A wide line drawn one pixel inside may cover the border pixels
      // beside its end; a one-pixel line never touches the border.
      for (int y = Y1; y <= Y2; ++y)
        for (int x = X1; x <= X2; ++x) {
          if (x != X1 && x != X2 && y != Y1 && y != Y2) continue;
          const bool beside = thickness > 1 && std::abs(x - e.LastX) <= 1 && std::abs(y - e.LastY) <= 1;
          if (!beside) {
            ASSERT_EQ(Px(x, y), 8) << label << " border pixel " << x << "," << y;
          }
        }
      EXPECT_EQ(CountValue(0, 0, X1 - 1, 479, 14) + CountValue(X2 + 1, 0, 639, 479, 14) +
                    CountValue(0, 0, 639, Y1 - 1, 14) + CountValue(0, Y2 + 1, 639, 479, 14),
                0)
          << label;
    }
  }
}

TEST(PenTool, StrokeEndsAtTheLastPositionInside) {
  // In five steps from (500, 300) to (650, 420): (530, 324), (560, 348),
  // (590, 372), (620, 396) is outside; nothing beyond (590, 372) is drawn.
  ToolRun run(Drag(500, 300, 650, 420, 5) + "move 5 5\n");
  SetColor(14);
  Pen();
  EXPECT_EQ(Px(590, 372), 14);
  EXPECT_EQ(CountValue(591, 0, 639, 479, 14), 0);
  EXPECT_EQ(CountValue(0, 373, 639, 479, 14), 0);
}

TEST(PenTool, ReentryWithTheButtonDownStartsANewStroke) {
  TempDir dir;
  RunProgram(dir,
             "move 300 200\nwait 20\npress left\nwait 20\nmove 200 200\nwait 20\n"
             "move 10 200\nwait 20\nmove 200 300\nwait 20\nmove 300 300\nwait 20\n"
             "release\nwait 20\nmove 10 200\nwait 20\nclose\nwait 20\nclick 227 235\n",
             Tool::Pen);
  // The window's default line is two pixels wide: the row below is drawn too.
  for (int x = 200; x <= 300; ++x) {
    EXPECT_EQ(Px(x, 200), 15) << x;
    EXPECT_EQ(Px(x, 300), 15) << x;
  }
  // Nothing joins the exit on row 200 to the re-entry at (200, 300), and the
  // stroke stops at the canvas's left edge.
  EXPECT_EQ(CountValue(X1 + 1, 202, X2 - 1, 299, 15), 0);
  EXPECT_EQ(CountValue(X1 + 1, 200, 199, 201, 15), 0);
  EXPECT_EQ(Graph.WriteMode, CopyPut);
}

TEST(PenTool, CurrentToolsWithoutAToolOfTheirOwnRunThePen) {
  for (Tool tool : {Tool::Ellipse, Tool{9}, Tool{0}}) {
    TempDir dir;
    RunProgram(dir,
               "move 150 200\nwait 20\npress left\nwait 20\nmove 250 200\nwait 20\n"
               "move 250 300\nwait 20\nrelease\nwait 20\nmove 10 200\nwait 20\nclose\nwait 20\nclick 227 235\n",
               tool);
    // Both legs of the L drawn, and not the diagonal a line or a rectangle would give.
    EXPECT_EQ(Px(200, 200), 15) << tool;
    EXPECT_EQ(Px(250, 250), 15) << tool;
    EXPECT_EQ(Px(200, 250), 0) << tool;
    EXPECT_EQ(Px(150, 300), 0) << tool;
    EXPECT_EQ(App.CurrentTool, tool);
  }
}

TEST(PenTool, FollowsLineStyleAndThickness) {
  struct Case {
    uint16_t Style, Thickness;
    bool Vertical;
    int First, Last;  // offsets across the stroke that are drawn
  };
  const Case cases[] = {
      {SolidLn, 1, false, 0, 0}, {SolidLn, 2, false, 0, 1}, {SolidLn, 3, false, -1, 1}, {SolidLn, 1, true, 0, 0},
      {SolidLn, 2, true, 0, 1},  {SolidLn, 3, true, -1, 1}, {DottedLn, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    ToolRun run((c.Vertical ? Drag(200, 120, 200, 320) : Drag(100, 200, 300, 200)) + "move 5 5\n");
    SetLineStyle(c.Style, 0, c.Thickness);
    SetColor(11);
    Pen();
    auto at = [&](int along, int across) { return c.Vertical ? Px(200 + across, along) : Px(along, 200 + across); };
    const int from = c.Vertical ? 120 : 100, to = c.Vertical ? 320 : 300;
    const std::string label = "style " + std::to_string(c.Style) + " thickness " + std::to_string(c.Thickness) +
                              (c.Vertical ? " vertical" : " horizontal");
    for (int across = -2; across <= 2; ++across) {
      int drawn = 0;
      for (int along = from; along <= to; ++along) drawn += at(along, across) == 11;
      const int length = to - from + 1;
      if (across < c.First || across > c.Last) {
        EXPECT_EQ(drawn, 0) << label << " offset " << across;
      } else if (c.Style == SolidLn) {
        EXPECT_EQ(drawn, length) << label << " offset " << across;
      } else {
        EXPECT_GT(drawn, length / 4) << label;
        EXPECT_LT(drawn, length * 3 / 4) << label;
      }
    }
    EXPECT_EQ(CountValue(0, 0, 639, 479, 11), CountNonZero()) << label;
  }
}

// ---------------------------------------------------------------- the brush

struct BrushSizeCase {
  int16_t Size, Reach;
};
const BrushSizeCase kBrushes[] = {{1, 4}, {2, 9}, {3, 15}};

TEST(BrushTool, PressPaintsExactlyTheSquareOfItsReach) {
  for (const BrushSizeCase& b : kBrushes) {
    ToolRun run("click 200 150\nmove 5 5\n");
    SetLineStyle(DottedLn, 0, 3);  // the stamp does not follow the line settings
    SetColor(12);
    Brush(b.Size);
    for (int y = 140; y <= 180; ++y)
      for (int x = 190; x <= 230; ++x) {
        const bool in = x >= 200 && x <= 200 + b.Reach && y >= 150 && y <= 150 + b.Reach;
        ASSERT_EQ(Px(x, y), in ? 12 : 0) << "size " << b.Size << " at " << x << "," << y;
      }
    EXPECT_EQ(CountNonZero(), (b.Reach + 1) * (b.Reach + 1)) << b.Size;
    EXPECT_EQ(Graph.WriteMode, CopyPut);
    EXPECT_TRUE(MouseDriverPointerVisible());
  }
}

TEST(BrushTool, DragStampsASquareAtEachPoll) {
  ToolRun run(Drag(100, 200, 300, 200) + "move 5 5\n");
  SetColor(9);
  Brush(1);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(CountValue(100 + 20 * k, 200, 104 + 20 * k, 204, 9), 25) << k;
  // The steps are 20 pixels apart: the squares are not joined.
  EXPECT_EQ(CountValue(105, 200, 119, 204, 9), 0);
  EXPECT_EQ(CountValue(0, 0, 639, 479, 9), 11 * 25);
}

TEST(BrushTool, PaintsNothingWithinItsReachOfTheRightAndBottomEdges) {
  for (const BrushSizeCase& b : kBrushes) {
    for (bool right : {true, false}) {
      // Pressed in the band, then one pixel further in, then out of the canvas.
      const int band = (right ? X2 : Y2) - b.Reach;
      const std::string at = right ? " " + std::to_string(band) + " 200" : " 300 " + std::to_string(band);
      const std::string in = right ? " " + std::to_string(band - 1) + " 200" : " 300 " + std::to_string(band - 1);
      ToolRun run("move" + at + "\npress left\nwait 50\nmove" + in + "\nwait 50\nrelease\nwait 20\nmove" + at +
                  "\nwait 50\nmove 5 5\n");
      SetColor(13);
      Brush(b.Size);  // the pointer is in the band: the brush returns at once
      EXPECT_EQ(CountNonZero(), 0) << b.Size;
      RunLikeMainLoop([&] { Brush(b.Size); });
      const int sx = right ? band - 1 : 300, sy = right ? 200 : band - 1;
      EXPECT_EQ(CountValue(sx, sy, sx + b.Reach, sy + b.Reach, 13), (b.Reach + 1) * (b.Reach + 1)) << b.Size;
      EXPECT_EQ(CountNonZero(), (b.Reach + 1) * (b.Reach + 1)) << b.Size << (right ? " right" : " bottom");
      EXPECT_EQ(CountValue(X2, Y1, X2, Y2, 13) + CountValue(X1, Y2, X2, Y2, 13), 0) << b.Size;
    }
  }
}

TEST(BrushTool, ShowsItsBrushPointerWhileItRunsAndTheArrowAfter) {
  struct Shape {
    int16_t Size;
    int Side, Thick;
  };
  const Shape shapes[] = {{1, 5, 1}, {2, 10, 2}, {3, 16, 2}};
  for (const Shape& s : shapes) {
    ToolRun run("move 300 200\nwait 10\nsnapcursor brush.png\nwait 10\nmove 5 5\n");
    Brush(s.Size);
    Snapshot snap;
    ASSERT_TRUE(ReadSnapshot(run.Dir / "brush.png", snap));
    // A white square outline with its top-left corner at the pointer, see-through inside.
    for (int y = 196; y < 220; ++y)
      for (int x = 296; x < 320; ++x) {
        const int cx = x - 300, cy = y - 200;
        const bool inSquare = cx >= 0 && cy >= 0 && cx < s.Side && cy < s.Side;
        const bool edge =
            inSquare && (cx < s.Thick || cy < s.Thick || cx >= s.Side - s.Thick || cy >= s.Side - s.Thick);
        ASSERT_EQ(snap.At(x, y), edge ? 15 : 0) << "size " << s.Size << " at " << x << "," << y;
      }
    EXPECT_EQ(MouseDriver.HotX, CursorArrow.HotX);
    EXPECT_EQ(MouseDriver.HotY, CursorArrow.HotY);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(MouseDriver.Masks[i], CursorArrow.ScreenMask[i]) << i;
      EXPECT_EQ(MouseDriver.Masks[16 + i], CursorArrow.CursorMask[i]) << i;
    }
    EXPECT_TRUE(MouseDriverPointerVisible());
  }
}

// ---------------------------------------------------------------- both tools

TEST(FreehandTools, OnlyTheLeftButtonAlonePaints) {
  for (const char* button : {"right", "both"}) {
    for (int16_t size : {int16_t{0}, int16_t{1}, int16_t{3}}) {  // 0: the pen
      ToolRun run(Drag(100, 200, 300, 260, 10, button) + "click 150 150 " + button + "\nmove 5 5\n");
      SetColor(15);
      if (size == 0)
        Pen();
      else
        Brush(size);
      EXPECT_EQ(CountNonZero(), 0) << button << " size " << size;
      EXPECT_EQ(Graph.WriteMode, CopyPut);
    }
  }
}

}  // namespace
