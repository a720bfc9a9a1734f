// The Tools and View menus on the whole program in this process: the tool
// and brush size every choice sets, the colour panel's one press, the file
// list of the View menu and the working file name it leaves, and the live
// pointer coordinates; each leaves the screen as it found it and no image
// block behind.
#include "menus/toolsmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "files/picturefile.h"
#include "host/settings.h"
#include "menus/editmenu.h"
#include "menus/viewmenu.h"
#include "program_support.h"
#include "screen/geometry.h"
#include "screen/images.h"
#include "tools/toolbox.h"
#include "ui/menus.h"

namespace {

using namespace script;
using ToolsMenuTest = ProgramTest;

// The middle of colour cell i of the panel, (350, 25 i + 10)-(450, 25 i + 35).
int CellY(int i) { return 25 * i + 22; }

// The screen now, with the foreground swatch (75, maxY - 60)-(130, maxY - 25)
// and its bevel left out of the comparison with Before.
int DifferencesOutsideSwatch(const std::vector<uint8_t>& before) {
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x >= 74 && x <= 131 && y >= 418 && y <= 455) continue;
      n += Graph.Pixels[static_cast<size_t>(y) * 640 + x] != before[static_cast<size_t>(y) * 640 + x];
    }
  return n;
}

// ---------------------------------------------------------------- Tools menu

TEST_F(ToolsMenuTest, ChoicesSetTheToolAndTheBrushSize) {
  struct Case {
    const char* Label;
    std::string Choice;
    Tool StartTool;
    int16_t StartSize;
    Tool Chosen;
    int16_t Size;
    bool Ellipse;
  };
  using enum Tool;
  const Case cases[] = {
      {" 画笔", Item(kToolsMenu, 1), Line, 2, Pen, 2, false},
      {" 刷子, 大号", Item(kToolsMenu, 2) + Item(kBrushMenu, 1), Line, 2, Brush, 3, false},
      {" 刷子, 中号", Item(kToolsMenu, 2) + Item(kBrushMenu, 2), Line, 3, Brush, 2, false},
      {" 刷子, 小号", Item(kToolsMenu, 2) + Item(kBrushMenu, 3), Line, 2, Brush, 1, false},
      {" 刷子, size menu cancelled", Item(kToolsMenu, 2) + Click(335, 122, "right"), Line, 3, Brush, 3, false},
      {" 刷子, size menu left by Esc", Item(kToolsMenu, 2) + Key("Esc"), Rectangle, 1, Brush, 1, false},
      {" 多用板, 正圆", Item(kToolsMenu, 3) + Item(kShapesMenu, 1), Line, 2, Circle, 2, false},
      {" 多用板, 椭圆", Item(kToolsMenu, 3) + Item(kShapesMenu, 2), Line, 2, Ellipse, 2, true},
      {" 多用板, 矩形", Item(kToolsMenu, 3) + Item(kShapesMenu, 3), Line, 2, Rectangle, 2, false},
      {" 多用板, 直尺", Item(kToolsMenu, 3) + Item(kShapesMenu, 4), Pen, 2, Line, 2, false},
      {" 多用板, shapes menu cancelled", Item(kToolsMenu, 3) + Click(300, 142, "right"), Brush, 2, Brush, 2, false},
      {" 颜料 , 背景", Item(kToolsMenu, 4) + Item(kColoursMenu, 1) + Click(100, 300), Line, 2, Line, 2, false},
      {" 颜料 , 前景", Item(kToolsMenu, 4) + Item(kColoursMenu, 2) + Click(100, 300), Circle, 2, Circle, 2, false},
      // A panel would wait for a press that never comes.
      {" 颜料 , colours menu cancelled", Item(kToolsMenu, 4) + Click(335, 102, "right"), Rectangle, 2, Rectangle, 2,
       false},
      {"Tools menu cancelled", Click(235, 82, "right"), Circle, 2, Circle, 2, false},
      {"Tools menu left by Esc", Key("Esc"), Line, 1, Line, 1, false},
      {"a click off the Tools menu", Click(500, 300), Rectangle, 3, Rectangle, 3, false},
  };
  for (const Case& c : cases) {
    Start(c.Choice + Shot("box.png") + (c.Ellipse ? CloseMessage() : ""));
    PaintStripes();
    App.CurrentTool = c.StartTool;
    App.BrushSize = c.StartSize;
    const std::vector<uint8_t> before = Graph.Pixels;
    ToolsMenu();
    WaitButtonRelease();  // a right press closes a menu at once
    EXPECT_EQ(App.CurrentTool, c.Chosen) << c.Label;
    EXPECT_EQ(App.BrushSize, c.Size) << c.Label;
    if (c.Ellipse) ExpectMessageBox(Snap("box.png"), Text::Warning, Text::EllipseNotAvailable, c.Label);
    EXPECT_TRUE(Graph.Pixels == before) << c.Label << ": the screen is put back";
    EXPECT_EQ(Heap.BlocksInUse, 0u) << c.Label;
    EXPECT_EQ(Heap.BadFrees, 0u) << c.Label;
  }
}

// ---------------------------------------------------------------- colour panel

TEST_F(ToolsMenuTest, ColourPanelTakesOnePressOnACell) {
  struct Case {
    const char* Label;
    ColourTarget Target;
    std::string Press;
    int Background, Colour;  // what they are afterwards; they start at 0 and 3
    bool FullScreen = false;
  };
  const Case cases[] = {
      {"background from cell 5", ColourTarget::Background, Click(400, CellY(5)), 5, 3},
      {"foreground from cell 9", ColourTarget::Drawing, Click(400, CellY(9)), 0, 9},
      {"foreground from cell 0", ColourTarget::Drawing, Click(351, 11), 0, 0},
      {"cell 15 reaches below the box", ColourTarget::Drawing, Click(449, 409), 0, 15},
      {"a right press picks as well", ColourTarget::Drawing, Click(400, CellY(6), "right"), 0, 6},
      {"both buttons pick as well", ColourTarget::Background, Click(400, CellY(11), "both"), 11, 3},
      {"the row shared by cells 1 and 2", ColourTarget::Background, Click(400, 60), 0, 3},
      {"the row shared by cells 14 and 15", ColourTarget::Drawing, Click(400, 385), 0, 3},
      {"the panel's left edge", ColourTarget::Background, Click(350, CellY(7)), 0, 3},
      {"the panel's right edge", ColourTarget::Drawing, Click(450, CellY(7)), 0, 3},
      {"the box above cell 0", ColourTarget::Background, Click(400, 8), 0, 3},
      {"outside the panel", ColourTarget::Drawing, Click(100, 300), 0, 3},
      {"a key over cell 12", ColourTarget::Background, Move(400, CellY(12)) + Key("a"), 12, 3},
      {"a key off the cells", ColourTarget::Drawing, Move(300, CellY(12)) + Key("Enter"), 0, 3},
      {"foreground in full-screen mode", ColourTarget::Drawing, Click(400, CellY(10)), 0, 10, true},
  };
  for (const Case& c : cases) {
    Start(Move(300, 440) + Shot("open.png") + c.Press);
    PaintStripes();
    App.FullScreenMode = c.FullScreen;
    SetColor(3);
    const std::vector<uint8_t> before = Graph.Pixels;
    ChooseColour(c.Target);
    EXPECT_EQ(GetBkColor(), c.Background) << c.Label;
    EXPECT_EQ(GetColor(), c.Colour) << c.Label;
    // Sixteen cells in a sunken box while the panel waits.
    const Snapshot open = Snap("open.png");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CountIn(open, 351, 25 * i + 11, 449, 25 * i + 34, i), 99 * 24) << i;
    EXPECT_EQ(open.At(349, 200), 8) << c.Label;
    EXPECT_EQ(open.At(451, 200), 15) << c.Label;
    // The panel's area is put back byte for byte; only a new drawing colour
    // in the window redraws the swatch.
    EXPECT_EQ(DifferencesOutsideSwatch(before), 0) << c.Label;
    const bool swatch = c.Target == ColourTarget::Drawing && c.Colour != 3 && !c.FullScreen;
    if (swatch) {
      EXPECT_EQ(CountValue(77, 421, 128, 452, c.Colour), 52 * 32) << c.Label;
    } else {
      EXPECT_TRUE(Graph.Pixels == before) << c.Label;
    }
    EXPECT_EQ(Heap.BlocksInUse, 0u) << c.Label;
    EXPECT_EQ(Heap.BadFrees, 0u) << c.Label;
  }
}

TEST_F(ToolsMenuTest, ColourPanelOpensOverBothMenus) {
  Start(Item(kToolsMenu, 4) + Item(kColoursMenu, 2) + Shot("panel.png") + Click(400, CellY(4)));
  PaintStripes();
  const std::vector<uint8_t> before = Graph.Pixels;
  ToolsMenu();
  const Snapshot panel = Snap("panel.png");
  EXPECT_EQ(panel.At(180, 60), 15) << "the Tools menu under the panel";
  EXPECT_EQ(panel.At(280, 80), 15) << "the Colours menu under the panel";
  EXPECT_EQ(CountIn(panel, 351, 111, 449, 134, 4), 99 * 24) << "the panel over them";
  EXPECT_EQ(GetColor(), 4);
  EXPECT_EQ(CountValue(77, 421, 128, 452, 4), 52 * 32) << "the swatch shows the new colour";
  EXPECT_EQ(DifferencesOutsideSwatch(before), 0);
  EXPECT_EQ(App.CurrentTool, Tool::Pen) << " 颜料 changes no tool";
  EXPECT_EQ(Heap.BlocksInUse, 0u);
}

// The panel's one press is used up, also when it misses every cell: with the
// circle tool current, a press over the canvas that closes the panel sets no
// centre there once the panel and the menus are gone.
TEST_F(ToolsMenuTest, ColourPanelPressThatMissesEveryCellReachesNoTool) {
  struct Case {
    const char* Label;
    std::string Press;
  };
  const Case cases[] = {
      {"the row shared by cells 7 and 8", Click(400, 185)},
      {"the panel's left edge", Click(350, CellY(8))},
      {"outside the panel", Click(500, 300)},
  };
  for (const Case& c : cases) {
    Start(Move(600, 20) + Shape(1) + Tools(4) + Item(kColoursMenu, 2) + c.Press + Shot("after.png") + EndInWindow());
    PaintStripes();
    const std::vector<uint8_t> before = Graph.Pixels;
    MainLoop();
    const Snapshot after = Snap("after.png");
    EXPECT_EQ(FirstDifference(after.Pixels, before), "") << c.Label << ": no centre mark";
    EXPECT_EQ(App.CurrentTool, Tool::Circle) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

// ---------------------------------------------------------------- View menu: files

TEST_F(ToolsMenuTest, ViewFilesChoosesTheWorkingFileName) {
  struct Case {
    const char* Label;
    std::string Steps;  // after "  文件"
    bool Files;         // A.GSG and B.GSG lie in the folder
    std::string Work, Typed;
    bool NotFound;      // the box " 当前盘上找不到该文件"
  };
  const Case cases[] = {
      {"nothing matches", Key("Enter"), false, "*.gsg", "*.GSG", true},
      {"the list cancelled", Key("Enter") + Key("Esc"), true, "*.gsg", "*.GSG", true},
      {"the prompt cancelled", CancelDialog(), true, "*.GSG", "*.gsg", false},
      {"a plain name is listed too", Answer("b") + Key("Enter"), true, "B.GSG", "b.gsg", false},
      {"a plain name that is missing", Answer("C"), true, "*.gsg", "C.gsg", true},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files;
    if (c.Files) files = {{"A.GSG", GsgFile(1, 1, 0, [](int, int) { return 1; })}, {"B.GSG", "QZ"}};
    Start(Item(kViewMenu, 1) + c.Steps + Shot("box.png") + (c.NotFound ? CloseMessage() : ""), files);
    PaintStripes();
    const std::vector<uint8_t> before = Graph.Pixels;
    ViewMenu();
    WaitButtonRelease();
    Idle(100);
    EXPECT_EQ(App.WorkFileName, c.Work) << c.Label;
    EXPECT_EQ(App.TypedFileName, c.Typed) << c.Label;
    const Snapshot box = Snap("box.png");
    if (c.NotFound) ExpectMessageBox(box, Text::Warning, Text::FileNotFound, c.Label);
    else EXPECT_TRUE(box.Pixels == before) << c.Label << ": no box";
    EXPECT_TRUE(Graph.Pixels == before) << c.Label;
    EXPECT_EQ(Heap.BlocksInUse, 0u) << c.Label;
    EXPECT_EQ(Heap.BadFrees, 0u) << c.Label;
  }
}

TEST_F(ToolsMenuTest, PickedFileIsWhereTheBlockReadStarts) {
  // The list holds both pictures; the second is picked, and the block read's
  // prompt, answered at once with Enter, reads that one.
  Start(Item(kViewMenu, 1) + Key("Enter") + Item(kFileList, 2) + Item(kEditMenu, 5) +
            Key("Enter") + CloseMessage() + Click(300, 200, "both"),
        {{"A.GSG", GsgFile(2, 2, 0, [](int, int) { return 9; })},
         {"B.GSG", GsgFile(2, 2, 0, [](int, int) { return 10; })}});
  ViewMenu();
  const std::string picked = MenuA.Items[1];
  EXPECT_TRUE(picked == "A.GSG" || picked == "B.GSG") << picked;
  EXPECT_EQ(App.WorkFileName, picked);
  EditMenu();
  const int colour = picked == "A.GSG" ? 9 : 10;
  EXPECT_EQ(CountValue(300, 200, 301, 201, colour), 4) << "the picked file was read";
  EXPECT_EQ(Heap.BlocksInUse, 0u);
}

// ---------------------------------------------------------------- View menu: coordinates

// Expects the number area of the snapshot to hold X and Y as DrawNumber
// writes them at (560, 28) and (590, 28) in Colour on a cleared area.
void ExpectNumbers(const Snapshot& s, int x, int y, uint16_t colour, const std::string& label) {
  const std::vector<uint8_t> screen = Graph.Pixels;
  const uint16_t pen = GetColor();
  ClearArea(555, 20, 615, 40);
  SetColor(colour);
  SetTextStyle(DefaultFont, HorizDir, 1);
  DrawNumber(560, 28, x);
  DrawNumber(590, 28, y);
  int wrong = 0;
  for (int yy = 20; yy <= 40; ++yy)
    for (int xx = 555; xx <= 615; ++xx) wrong += s.At(xx, yy) != Px(xx, yy);
  EXPECT_EQ(wrong, 0) << label << ": the numbers are not " << x << " and " << y;
  EXPECT_GT(CountValue(555, 20, 615, 40, colour), 10) << label;
  Graph.Pixels = screen;
  SetColor(pen);
}

TEST_F(ToolsMenuTest, CoordinatesFollowThePointerOutsideThePanelUntilAPress) {
  Start(Item(kViewMenu, 2) + Shot("still.png") + Move(123, 45) + Shot("moved.png") + Move(600, 30) +
        Shot("over.png") + Move(624, 43) + Shot("corner.png") + Move(625, 30) + Shot("edge.png") + Move(7, 400) +
        Shot("far.png") + "press right\nwait 500\nrelease\nwait 20\n");
  PaintStripes();
  SetColor(14);
  const std::vector<uint8_t> before = Graph.Pixels;
  ViewMenu();
  EXPECT_TRUE(AnyButtonDown()) << "the press ends the display without waiting for the release";
  EXPECT_EQ(MouseState.Buttons, 2);
  EXPECT_TRUE(Graph.Pixels == before) << "the panel's area is put back";
  EXPECT_EQ(Heap.BlocksInUse, 0u);
  EXPECT_EQ(Heap.BadFrees, 0u);

  // The panel changes only its saved area (540, 7)-(635, 54); before the
  // pointer first moves the number area is empty.
  const Snapshot still = Snap("still.png");
  int outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 540 || x > 635 || y < 7 || y > 54) outside += still.At(x, y) != before[static_cast<size_t>(y) * 640 + x];
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(CountIn(still, 555, 20, 615, 40, 0), 61 * 21);
  ExpectNumbers(Snap("moved.png"), 123, 45, 14, "moved");
  // Over the test rectangle (550, 17)-(625, 44) the numbers stay.
  ExpectNumbers(Snap("over.png"), 123, 45, 14, "over the panel");
  ExpectNumbers(Snap("corner.png"), 123, 45, 14, "inside the test rectangle's corner");
  ExpectNumbers(Snap("edge.png"), 625, 30, 14, "on the test rectangle's right edge");
  ExpectNumbers(Snap("far.png"), 7, 400, 14, "far away");
}

TEST_F(ToolsMenuTest, PressThatEndsTheCoordinatesGoesToTheMainLoop) {
  Start(Bar(4) + Item(kViewMenu, 2) + Move(300, 300) + Move(195, 30) + "press left\nwait 20\nrelease\nwait 20\n" +
        Shot("tools.png") + Item(kToolsMenu, 2) + Item(kBrushMenu, 1) + EndInWindow());
  MainLoop();
  const Snapshot tools = Snap("tools.png");
  EXPECT_EQ(tools.At(180, 60), 15) << "the press on 工具 opened the Tools menu";
  EXPECT_EQ(tools.At(290, 210), 8);
  EXPECT_EQ(App.CurrentTool, Tool::Brush);
  EXPECT_EQ(App.BrushSize, 3);
  ExpectOnlyLongLivedBlocks();
}

}  // namespace
