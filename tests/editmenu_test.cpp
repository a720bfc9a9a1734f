// The Edit menu on the whole program in this process: the block commands
// (save, move, read, delete, define again, cancel, and their warnings without
// a block), the line types and the pen drawing with them, full-screen editing
// and the way back to the window, the first store, and the heap and the files
// every command leaves.
#include "menus/editmenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/texts.h"
#include "program_support.h"
#include "tools/toolbox.h"

namespace {

using namespace script;
using EditMenuTest = ProgramTest;

constexpr Rect16 kWindowCanvas{21, 86, 617, 397};
constexpr Rect16 kFullCanvas{0, 2, 639, 479};

// Marks the block (100, 100)-(200, 150) with the block tool.
std::string DefineBlock() { return Edit(2) + Drag(100, 100, 200, 150); }

bool SameScreen(const Snapshot& a, const Snapshot& b) { return a.Pixels == b.Pixels; }

void ExpectBlockRect(int x1, int y1, int x2, int y2, const std::string& label) {
  EXPECT_EQ(App.BlockRect.X1, x1) << label;
  EXPECT_EQ(App.BlockRect.Y1, y1) << label;
  EXPECT_EQ(App.BlockRect.X2, x2) << label;
  EXPECT_EQ(App.BlockRect.Y2, y2) << label;
}

// Counts the pixels of A that differ from Want and reports the first few.
int Mismatches(const Snapshot& a, const std::vector<uint8_t>& want, const std::string& label) {
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.At(x, y) != want[static_cast<size_t>(y) * 640 + x] && ++wrong <= 5)
        ADD_FAILURE() << label << ": pixel " << x << "," << y << " is " << a.At(x, y) << ", not "
                      << int{want[static_cast<size_t>(y) * 640 + x]};
  return wrong;
}

// What moving the block Old of the screen Before to the place (px, py)
// leaves: Old's outline rectangle cleared to 0, then the outline with a ring
// of one pixel drawn one pixel up and left of the place, cut at the canvas's
// right and bottom edges, its pixels of value T letting the screen show through.
std::vector<uint8_t> AfterMove(const Snapshot& before, Rect16 old, int px, int py, int t, Rect16 canvas) {
  std::vector<uint8_t> want = before.Pixels;
  for (int y = old.Y1; y <= old.Y2; ++y)
    for (int x = old.X1; x <= old.X2; ++x) want[static_cast<size_t>(y) * 640 + x] = 0;
  const int w = old.X2 - old.X1 + 3, h = old.Y2 - old.Y1 + 3;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int x = px - 1 + i, y = py - 1 + j;
      if (x >= canvas.X2 || y >= canvas.Y2) continue;
      const int v = before.At(old.X1 - 1 + i, old.Y1 - 1 + j);
      if (v != t) want[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(v);
    }
  return want;
}

// ---------------------------------------------------------------- block save

TEST_F(EditMenuTest, BlockSaveWritesTheInsideOfTheOutline) {
  Start(DefineBlock() + Shot("block.png") + Edit(7) + Answer("BLK") + Shot("saved.png") + CloseMessage() +
        Shot("after.png") + EndInWindow());
  PaintStripes();
  SetBkColor(5);
  MainLoop();
  const Snapshot block = Snap("block.png");
  // A block dragged to (100, 100)-(200, 150) saves the 99 x 49 pixels inside it.
  ExpectGsgOf(ReadFile(Dir("BLK.gsg")), block, 101, 101, 199, 149, 5, "BLK.gsg");
  ExpectMessageBox(Snap("saved.png"), Text::Notice, Text::BlockSaved, "saved");
  EXPECT_TRUE(SameScreen(Snap("after.png"), block)) << "the block and its outline stay";
  EXPECT_TRUE(App.BlockDefined);
  ExpectBlockRect(100, 100, 200, 150, "after the save");
  EXPECT_EQ(App.WorkFileName, "BLK.gsg");
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, BlockSaveOverAnExistingFileAsksWithItsNameOnly) {
  const std::string old = GsgFile(3, 2, 0, [](int x, int y) { return x + y; });
  Start(DefineBlock() + Shot("block.png") + Edit(7) + Answer("C:\\PICS\\OLD.GSG") + Shot("question.png") + No() +
            Shot("declined.png") + Edit(7) + Answer("PICS\\OLD.GSG") + Yes() + Shot("saved.png") + CloseMessage() +
            EndInWindow(),
        {{"PICS/OLD.GSG", old}});
  PaintStripes();
  MainLoop();
  const Snapshot block = Snap("block.png");
  // Between the quotation marks stands the name and extension, not the directory.
  ExpectChoiceBox(Snap("question.png"), Text::Warning, Text::Overwrite, Text::No, Text::AlreadyExists,
                  std::string(Text::OverwriteNameStart) + "OLD.GSG" + Text::NameEnd.Shown(), "overwrite question");
  EXPECT_TRUE(SameScreen(Snap("declined.png"), block)) << "取消 shows nothing more";
  ExpectMessageBox(Snap("saved.png"), Text::Notice, Text::BlockSaved, "覆盖");
  ExpectGsgOf(ReadFile(Dir("PICS/OLD.GSG")), block, 101, 101, 199, 149, 0, "PICS/OLD.GSG after 覆盖");
  EXPECT_EQ(FolderNames().count("OLD.GSG"), 0u);
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, BlockSaveAnswers) {
  // Each answer to the block save's prompt or question, and what it leaves:
  // the box it shows (none when Title is empty) and the file OLD.GSG.
  struct Case {
    const char* Label;
    std::string Steps;  // after the Edit menu's " 块存盘"
    const char* Title;
    const char* Text;
    bool OldChanged;
  };
  const Case cases[] = {
      {"prompt cancelled", CancelDialog(), "", "", false},
      {"overwrite declined", Answer("OLD") + No(), "", "", false},
      {"a name that cannot be created", Answer("NODIR\\NEW"), Text::Warning, Text::InvalidFileName, false},
      {"a read-only file overwritten", Answer("RO") + Yes(), Text::Warning, Text::SaveFailed, false},
      {"overwritten", Answer("OLD") + Yes(), Text::Notice, Text::BlockSaved, true},
  };
  const std::string old = GsgFile(4, 4, 0, [](int x, int y) { return x * y; });
  for (const Case& c : cases) {
    Start(DefineBlock() + Shot("block.png") + Edit(7) + c.Steps + Shot("box.png") +
              (*c.Title ? CloseMessage() : "") + Shot("after.png") + EndInWindow(),
          {{"OLD.GSG", old}, {"RO.GSG", old}});
    std::filesystem::permissions(Dir("RO.GSG"), std::filesystem::perms::owner_read);
    const std::set<std::string> names = FolderNames();
    PaintStripes();
    MainLoop();
    const Snapshot block = Snap("block.png");
    if (*c.Title) ExpectMessageBox(Snap("box.png"), c.Title, c.Text, c.Label);
    else
      EXPECT_TRUE(SameScreen(Snap("box.png"), block)) << c.Label << ": no box";
    EXPECT_TRUE(SameScreen(Snap("after.png"), block)) << c.Label;
    EXPECT_EQ(ReadFile(Dir("RO.GSG")), old) << c.Label;
    if (c.OldChanged) ExpectGsgOf(ReadFile(Dir("OLD.GSG")), block, 101, 101, 199, 149, 0, c.Label);
    else EXPECT_EQ(ReadFile(Dir("OLD.GSG")), old) << c.Label;
    std::set<std::string> now = FolderNames();
    for (const char* snap : {"block.png", "box.png", "after.png"}) now.erase(snap);
    EXPECT_EQ(now, names) << c.Label << ": no file is made or left behind";
    EXPECT_TRUE(App.BlockDefined) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(EditMenuTest, BlockSaveOfAnEmptyInsideWritesNothing) {
  // Outlines two pixels wide or high have no pixels inside them.
  struct Case {
    const char* Label;
    int ToX, ToY;
  };
  for (const Case& c : {Case{"two pixels wide", 201, 250}, Case{"two pixels high", 250, 201}}) {
    Start(Edit(2) + Move(200, 200) + "press left\nwait 20\n" + Move(c.ToX, c.ToY) + "release\nwait 20\n" +
          Shot("block.png") + Edit(7) + Shot("box.png") + CloseMessage() + Shot("after.png") + EndInWindow());
    const std::set<std::string> names = FolderNames();
    PaintStripes();
    MainLoop();
    ExpectBlockRect(200, 200, c.ToX, c.ToY, c.Label);
    const Snapshot block = Snap("block.png"), box = Snap("box.png");
    ExpectMessageBox(box, Text::Warning, Text::SaveNoBlock, c.Label);
    EXPECT_TRUE(SameIn(box, block, 99, 99, 351, 149)) << c.Label << ": no file-name prompt";
    EXPECT_TRUE(SameScreen(Snap("after.png"), block)) << c.Label;
    std::set<std::string> now = FolderNames();
    for (const char* snap : {"block.png", "box.png", "after.png"}) now.erase(snap);
    EXPECT_EQ(now, names) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

// ---------------------------------------------------------------- without a block

TEST_F(EditMenuTest, BlockCommandsWithoutABlockWarnWithTheirOwnTexts) {
  struct Case {
    int Item;
    const char* Text;  // nullptr: no box at all
  };
  const Case cases[] = {{4, Text::MoveNoBlock}, {6, Text::DeleteNoBlock}, {7, Text::SaveNoBlock}, {3, nullptr}};
  for (const Case& c : cases) {
    const std::string label = "item " + std::to_string(c.Item);
    Start(Shot("start.png") + Edit(c.Item) + Shot("box.png") + (c.Text ? CloseMessage() : "") + Shot("after.png") +
          EndInWindow());
    PaintStripes();
    MainLoop();
    const Snapshot start = Snap("start.png");
    if (c.Text) ExpectMessageBox(Snap("box.png"), Text::Warning, c.Text, label);
    else EXPECT_TRUE(SameScreen(Snap("box.png"), start)) << label << ": nothing happens";
    EXPECT_TRUE(SameScreen(Snap("after.png"), start)) << label;
    EXPECT_FALSE(App.BlockDefined) << label;
    EXPECT_EQ(App.CurrentTool, Tool::Pen) << label;
    ExpectOnlyLongLivedBlocks(label);
  }
}

TEST_F(EditMenuTest, CancelBlockRemovesTheOutlineAndASecondCancelDoesNothing) {
  Start(Shot("start.png") + DefineBlock() + Shot("block.png") + Edit(3) + Shot("one.png") + Edit(3) +
        Shot("two.png") + Edit(4) + Shot("warning.png") + CloseMessage() + EndInWindow());
  PaintStripes();
  MainLoop();
  EXPECT_FALSE(SameScreen(Snap("block.png"), Snap("start.png")));
  EXPECT_TRUE(SameScreen(Snap("one.png"), Snap("start.png"))) << "the outline is taken away exactly";
  EXPECT_TRUE(SameScreen(Snap("two.png"), Snap("start.png"))) << "the second cancel draws nothing";
  ExpectMessageBox(Snap("warning.png"), Text::Warning, Text::MoveNoBlock, "no block after the cancel");
  EXPECT_FALSE(App.BlockDefined);
  ExpectOnlyLongLivedBlocks();
}

// ---------------------------------------------------------------- define again, delete

TEST_F(EditMenuTest, DefineWithABlockAsksFirst) {
  // 取消 keeps the old block and the rectangle tool; 确定 takes the outline
  // away and the next pass in the canvas runs the block tool.
  Start(Shot("start.png") + DefineBlock() + Shot("block.png") + Shape(3) + Edit(2) + Shot("question.png") + No() +
        Shot("kept.png") + Edit(2) + Yes() + Shot("redefine.png") + Drag(300, 200, 400, 300) + Shot("new.png") +
        EndInWindow());
  PaintStripes();
  MainLoop();
  ExpectChoiceBox(Snap("question.png"), Text::Warning, Text::Yes, Text::No, Text::BlockExists, Text::RedefineBlock,
                  "redefine question");
  EXPECT_TRUE(SameScreen(Snap("kept.png"), Snap("block.png"))) << "取消: the old block stays";
  EXPECT_TRUE(SameScreen(Snap("redefine.png"), Snap("start.png"))) << "确定: the old outline is gone";
  // The drag after 确定 made the new block; the block tool ran once.
  ExpectBlockRect(300, 200, 400, 300, "new block");
  EXPECT_TRUE(App.BlockDefined);
  EXPECT_EQ(App.CurrentTool, Tool::Pen);
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, DefineWithABlockAndCancelKeepsTheTool) {
  Start(DefineBlock() + Shape(3) + Edit(2) + No() + EndInWindow());
  MainLoop();
  EXPECT_EQ(App.CurrentTool, Tool::Rectangle) << "the rectangle tool stays";
  EXPECT_TRUE(App.BlockDefined);
  ExpectBlockRect(100, 100, 200, 150, "old block");
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, DefineChoiceSelectsTheBlockTool) {
  // Called as the main loop calls it: without a block the tool becomes 7 at
  // once; with one, after "确定", the outline is gone first.
  Start(Item(kEditMenu, 2) + Move(400, 400) + Item(kEditMenu, 2) + Yes());
  PaintStripes();
  App.CurrentTool = Tool::Rectangle;
  EditMenu();
  EXPECT_EQ(App.CurrentTool, Tool::Block);
  EXPECT_FALSE(App.BlockDefined) << "the block tool makes the block";

  const std::vector<uint8_t> picture = Graph.Pixels;
  App.CurrentTool = Tool::Circle;
  App.BlockDefined = true;
  App.BlockRect = Rect16{100, 100, 200, 150};
  SetWriteMode(XORPut);
  SetColor(4);
  SetLineStyle(DottedLn, 0, NormWidth);
  Rectangle(100, 100, 200, 150);
  SetWriteMode(CopyPut);
  SetColor(15);
  SetLineStyle(SolidLn, 0, 2);
  EditMenu();
  EXPECT_EQ(App.CurrentTool, Tool::Block);
  EXPECT_FALSE(App.BlockDefined);
  EXPECT_TRUE(Graph.Pixels == picture) << "the old outline is taken away";
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(GetColor(), 15) << "the cancel gives back the colour";
  EXPECT_EQ(line.LineStyle, SolidLn);
  EXPECT_EQ(line.Thickness, 2);
  EXPECT_EQ(Graph.WriteMode, CopyPut);
  EXPECT_EQ(Heap.BlocksInUse, 0u);
}

TEST_F(EditMenuTest, DeleteBlockAsksAndClearsTheOutlineRectangle) {
  Start(DefineBlock() + Shot("block.png") + Edit(6) + Shot("question.png") + No() + Shot("declined.png") + Edit(6) +
        Yes() + Shot("deleted.png") + Edit(6) + Shot("warning.png") + CloseMessage() + EndInWindow());
  PaintStripes();
  MainLoop();
  const Snapshot block = Snap("block.png");
  ExpectChoiceBox(Snap("question.png"), Text::Warning, Text::Yes, Text::No, Text::ReallyDeleteBlock, "",
                  "delete question");
  EXPECT_TRUE(SameScreen(Snap("declined.png"), block)) << "取消 changes nothing";
  std::vector<uint8_t> want = block.Pixels;
  for (int y = 100; y <= 150; ++y)
    for (int x = 100; x <= 200; ++x) want[static_cast<size_t>(y) * 640 + x] = 0;
  EXPECT_EQ(Mismatches(Snap("deleted.png"), want, "deleted"), 0) << "101 x 51 pixels cleared, outline and all";
  ExpectMessageBox(Snap("warning.png"), Text::Warning, Text::DeleteNoBlock, "no block after the delete");
  EXPECT_FALSE(App.BlockDefined);
  ExpectOnlyLongLivedBlocks();
}

// ---------------------------------------------------------------- block move

TEST_F(EditMenuTest, BlockMoveCarriesTheOutlineWithARing) {
  struct Case {
    const char* Label;
    int X, Y;           // the placing click
    bool BlankBlock;    // the block holds blank pixels around one filled square
    uint16_t Background;
    bool Cancel;        // " 取消块" afterwards takes the outline away at its new place
  };
  const Case cases[] = {
      {"apart", 300, 200, false, 0, true},
      {"overlapping its old place", 150, 120, false, 0, true},
      {"cut at the right edge", 580, 200, false, 0, false},
      {"cut at the bottom edge", 300, 370, false, 0, false},
      {"blank pixels show the picture through", 300, 200, true, 0, true},
      {"pixels of the background colour show through", 300, 200, true, 2, true},
  };
  for (const Case& c : cases) {
    Start(DefineBlock() + Shot("before.png") + Edit(4) + Shot("notice.png") + CloseMessage() +
          Click(c.X, c.Y, "right") + Click(c.X, c.Y) + Click(5, 5, "both") + Shot("waiting.png") +
          Click(c.X, c.Y, "both") + Shot("after.png") + (c.Cancel ? Edit(3) + Shot("cancelled.png") : "") +
          EndInWindow());
    const std::string settings = ReadFile(Dir("quilmara.dat"));
    const std::set<std::string> names = FolderNames();
    PaintStripes();
    if (c.BlankBlock) {
      // Blank around a filled square, with a pixel of value 2 and one of 0 in the square.
      SetFillStyle(SolidFill, 0);
      Bar(95, 95, 205, 155);
      SetFillStyle(SolidFill, 14);
      Bar(120, 110, 140, 130);
      PutPixel(125, 115, 2);
      PutPixel(130, 120, 0);
    }
    SetBkColor(c.Background);
    MainLoop();
    const Snapshot before = Snap("before.png"), after = Snap("after.png");
    ExpectMessageBox(Snap("notice.png"), Text::Notice, Text::ClickBothButtons, c.Label);
    // The wait for the placing click takes neither one button nor both outside the canvas.
    EXPECT_TRUE(SameScreen(Snap("waiting.png"), before)) << c.Label;
    EXPECT_EQ(Mismatches(after, AfterMove(before, Rect16{100, 100, 200, 150}, c.X, c.Y, c.Background, kWindowCanvas),
                         c.Label),
              0)
        << c.Label;
    // BlockRect takes the full size at the click point, even where the picture was cut.
    ExpectBlockRect(c.X, c.Y, c.X + 100, c.Y + 50, c.Label);
    EXPECT_EQ(App.BlockDefined, !c.Cancel) << c.Label;
    if (c.Cancel) {
      // The outline came along: drawing it once more at the new BlockRect
      // leaves the moved picture without it.
      Graph.Pixels = after.Pixels;
      SetWriteMode(XORPut);
      SetColor(4);
      SetLineStyle(DottedLn, 0, NormWidth);
      Rectangle(c.X, c.Y, c.X + 100, c.Y + 50);
      SetWriteMode(CopyPut);
      const Snapshot cancelled = Snap("cancelled.png");
      EXPECT_EQ(Mismatches(cancelled, Graph.Pixels, std::string(c.Label) + ", cancelled"), 0);
      EXPECT_FALSE(App.BlockDefined) << c.Label;
      // Without blank pixels, the old place's picture stands at the new one, ring and all.
      if (!c.BlankBlock) {
        for (int j = 0; j < 53; ++j)
          for (int i = 0; i < 103; ++i)
            ASSERT_EQ(cancelled.At(c.X - 1 + i, c.Y - 1 + j), Stripe(99 + i, 99 + j))
                << c.Label << " " << i << "," << j;
      }
    }
    // The move keeps its picture in a scratch file of its own: the settings
    // file is untouched and nothing appears in the folder.
    EXPECT_EQ(ReadFile(Dir("quilmara.dat")), settings) << c.Label;
    std::set<std::string> now = FolderNames();
    for (const char* snap : {"before.png", "notice.png", "waiting.png", "after.png", "cancelled.png"}) now.erase(snap);
    EXPECT_EQ(now, names) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(EditMenuTest, BlockMoveInFullScreenModeIsCutAtTheScreenEdge) {
  // Some strokes, then the block (100, 100)-(200, 150) over them, moved to the bottom right corner.
  Start(Screen(1) + No() + OnlyButton() + Drag(90, 120, 210, 120) + Drag(150, 90, 150, 160) + Drag(95, 95, 205, 155) +
        FullScreenBar(2) + Item(kEditMenu, 2) + Drag(100, 100, 200, 150) + Shot("before.png") +
        FullScreenBar(2) + Item(kEditMenu, 4) + CloseMessage() + Click(600, 450, "both") + Shot("after.png") +
        EndInFullScreen());
  MainLoop();
  const Snapshot before = Snap("before.png");
  EXPECT_EQ(Mismatches(Snap("after.png"), AfterMove(before, Rect16{100, 100, 200, 150}, 600, 450, 0, kFullCanvas),
                       "full screen"),
            0);
  ExpectBlockRect(600, 450, 700, 500, "full screen");
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, BlockMoveWhoseScratchFileFailsLeavesTheBlock) {
  Start(Shot("start.png") + DefineBlock() + Shot("block.png") + Edit(4) + Shot("failed.png") + CloseMessage() +
        Shot("after.png") +
        Edit(3) + Shot("cancelled.png") + EndInWindow());
  PaintStripes();
  const char* tmp = std::getenv("TMPDIR");
  const std::string saved = tmp ? tmp : "";
  setenv("TMPDIR", (Dir("no-such-folder")).c_str(), 1);
  MainLoop();
  if (tmp) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  ExpectMessageBox(Snap("failed.png"), Text::Warning, Text::SaveFailed, "scratch file");
  EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("block.png"))) << "no placing click is asked for";
  ExpectBlockRect(100, 100, 200, 150, "block kept");
  EXPECT_TRUE(SameScreen(Snap("cancelled.png"), Snap("start.png"))) << "the outline was still where it was";
  ExpectOnlyLongLivedBlocks();
}

// ---------------------------------------------------------------- block read

TEST_F(EditMenuTest, ReadBlockPastesAtTheBothButtonClick) {
  struct Case {
    const char* Label;
    int X, Y;
    int Transparent;
  };
  const Case cases[] = {
      {"inside the canvas", 300, 200, 0},
      {"cut at the right and bottom edges", 600, 385, 0},
      {"a file of transparent colour 9", 300, 200, 9},
  };
  constexpr int W = 30, H = 20;
  auto pixel = [](int x, int y) { return (x + y) % 5 == 0 ? 0 : (x + 2 * y) % 5 == 0 ? 9 : 1 + (x * 3 + y) % 15; };
  for (const Case& c : cases) {
    Start(DefineBlock() + Shot("before.png") + Edit(5) + Answer("PART") + Shot("notice.png") + CloseMessage() +
              Click(c.X, c.Y, "right") + Click(c.X, c.Y, "both") + Shot("after.png") + EndInWindow(),
          {{"PART.GSG", GsgFile(W, H, c.Transparent, pixel)}});
    PaintStripes();
    MainLoop();
    const Snapshot before = Snap("before.png");
    ExpectMessageBox(Snap("notice.png"), Text::Notice, Text::ClickBothButtons, c.Label);
    std::vector<uint8_t> want = before.Pixels;
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) {
        const int x = c.X + i, y = c.Y + j;
        if (x >= 617 || y >= 397 || pixel(i, j) == c.Transparent) continue;
        want[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(pixel(i, j));
      }
    EXPECT_EQ(Mismatches(Snap("after.png"), want, c.Label), 0) << c.Label;
    // The picture read does not become the block.
    ExpectBlockRect(100, 100, 200, 150, c.Label);
    EXPECT_TRUE(App.BlockDefined) << c.Label;
    EXPECT_EQ(App.WorkFileName, "PART.gsg") << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(EditMenuTest, ReadBlockAnswers) {
  struct Case {
    const char* Label;
    std::string Steps;  // after " 读取块"
    int Box;            // 0 none, 1 the not-found message, 2 the format question
  };
  const Case cases[] = {
      {"prompt cancelled", CancelDialog(), 0},
      {"a missing file", Answer("NONE"), 1},
      {"a file that is not GSG", Answer("TEXT.GSG") + CloseMessage() + Click(300, 200, "both"), 2},
  };
  for (const Case& c : cases) {
    Start(Shot("before.png") + Edit(5) + c.Steps + Shot("box.png") +
              (c.Box == 1 ? CloseMessage() : c.Box == 2 ? OnlyButton() : "") + Shot("after.png") + EndInWindow(),
          {{"TEXT.GSG", "This is no picture at all, just words."}});
    PaintStripes();
    MainLoop();
    const Snapshot before = Snap("before.png");
    if (c.Box == 1) ExpectMessageBox(Snap("box.png"), Text::Warning, Text::FileNotFound, c.Label);
    if (c.Box == 2)
      ExpectChoiceBox(Snap("box.png"), Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported,
                      c.Label);
    if (c.Box == 0) {
      EXPECT_TRUE(SameScreen(Snap("box.png"), before)) << c.Label;
    }
    EXPECT_TRUE(SameScreen(Snap("after.png"), before)) << c.Label << ": nothing is drawn";
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

// ---------------------------------------------------------------- line types

TEST_F(EditMenuTest, LineTypesSetThicknessOrStyle) {
  // Run one after another from the window's own setting, solid of thickness 2.
  struct Step {
    const char* Label;
    std::string Choice;  // in the Edit menu, called directly
    uint16_t Style, Thickness;
  };
  const Step steps[] = {
      {" 细线", Item(kEditMenu, 1) + Item(kLineTypeMenu, 1), SolidLn, 1},
      {" 虚线", Item(kEditMenu, 1) + Item(kLineTypeMenu, 5), DottedLn, 1},
      {" 粗线", Item(kEditMenu, 1) + Item(kLineTypeMenu, 3), DottedLn, 3},
      {"line type menu cancelled", Item(kEditMenu, 1) + Click(185, 152, "right"), DottedLn, 3},
      {" 一般", Item(kEditMenu, 1) + Item(kLineTypeMenu, 2), DottedLn, 2},
      {" 实线", Item(kEditMenu, 1) + Item(kLineTypeMenu, 4), SolidLn, 2},
      {"Edit menu cancelled", Click(125, 82, "right"), SolidLn, 2},
  };
  std::string all = Shot("start.png");
  for (const Step& s : steps) all += s.Choice;
  Start(all);
  PaintStripes();
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.LineStyle, SolidLn);
  EXPECT_EQ(line.Thickness, 2);
  const std::vector<uint8_t> start = Graph.Pixels;
  for (const Step& s : steps) {
    EditMenu();
    WaitButtonRelease();  // a right press closes a menu at once
    GetLineSettings(line);
    EXPECT_EQ(line.LineStyle, s.Style) << s.Label;
    EXPECT_EQ(line.Thickness, s.Thickness) << s.Label;
    EXPECT_EQ(line.Pattern, 0) << s.Label;
    EXPECT_TRUE(Graph.Pixels == start) << s.Label << ": the menus put the screen back";
    EXPECT_EQ(Heap.BlocksInUse, 0u) << s.Label;
  }
  EXPECT_EQ(Heap.BadFrees, 0u);
}

TEST_F(EditMenuTest, PenDrawsWithTheLineType) {
  Start(LineType(3) + Drag(100, 150, 300, 150) + LineType(2) + Drag(100, 200, 300, 200) + LineType(1) + LineType(5) +
        Drag(100, 250, 300, 250) + LineType(4) + Drag(100, 300, 300, 300) + EndInWindow());
  MainLoop();
  struct Row {
    const char* Label;
    int Y;
    int First, Last;  // the rows the stroke covers
    bool Dotted;
  };
  for (const Row& r : {Row{"thick", 150, 149, 151, false}, Row{"normal", 200, 200, 201, false},
                       Row{"thin dotted", 250, 250, 250, true}, Row{"thin solid", 300, 300, 300, false}}) {
    for (int y = r.Y - 3; y <= r.Y + 3; ++y) {
      const int ink = CountValue(100, y, 300, y, 15);
      if (y < r.First || y > r.Last) EXPECT_EQ(ink, 0) << r.Label << " row " << y;
      else if (r.Dotted) EXPECT_TRUE(ink > 60 && ink < 140) << r.Label << " row " << y << ": " << ink << " of 201";
      else EXPECT_EQ(ink, 201) << r.Label << " row " << y;
    }
  }
  ExpectOnlyLongLivedBlocks();
}

// ---------------------------------------------------------------- full-screen mode

TEST_F(EditMenuTest, FullScreenGivesUpThePictureAndShowsTheMenuBarOnTheTopRow) {
  Start(Shot("window.png") + Screen(1) + Shot("question.png") + No() + Shot("notice.png") + OnlyButton() +
        Shot("full.png") + Move(125, 0) + Shot("bar.png") + Move(125, 30) + "press left\nwait 20\nrelease\nwait 20\n" +
        Shot("edit.png") + Item(kEditMenu, 8) + Item(kScreenMenu, 1) + Shot("again.png") + Drag(300, 300, 400, 350) +
        Shot("drawn.png") + EndInFullScreen());
  PaintStripes();
  const std::set<std::string> names = FolderNames();
  MainLoop();
  const Snapshot window = Snap("window.png"), full = Snap("full.png");
  ExpectChoiceBox(Snap("question.png"), Text::Questions, Text::Yes, Text::No, Text::SaveBeforeFullScreen, "",
                  "save question");
  // The notice stands on a cleared screen.
  const Snapshot notice = Snap("notice.png");
  ExpectChoiceBox(notice, Text::Warning, Text::Ok, "", Text::FullScreenEntered, Text::FullScreenMenuHint, "notice");
  EXPECT_EQ(640 * 480 - CountIn(notice, 0, 0, 639, 479, 0), 232 * 132 - CountIn(notice, 150, 130, 381, 261, 0));
  EXPECT_EQ(CountIn(full, 0, 0, 639, 479, 0), 640 * 480) << "the picture is given up";
  // On the top row the menu bar of the window shows over the picture.
  const Snapshot bar = Snap("bar.png");
  EXPECT_TRUE(SameIn(bar, window, 0, 0, 639, 60)) << "the menu bar as it was";
  EXPECT_EQ(CountIn(bar, 0, 61, 639, 479, 0), 640 * 419);
  // The press on "编辑" took the menu bar away and opened the Edit menu.
  const Snapshot edit = Snap("edit.png");
  EXPECT_EQ(CountIn(edit, 0, 0, 639, 59, 0), 640 * 60);
  EXPECT_EQ(edit.At(70, 60), 15);
  EXPECT_EQ(edit.At(180, 350), 8);
  EXPECT_GT(CountIn(edit, 80, 110, 170, 125, 8), 20) << "the second item's text";
  // "  全屏" in full-screen mode does nothing.
  EXPECT_TRUE(SameScreen(Snap("again.png"), full));
  // The whole screen is canvas now.
  const Snapshot drawn = Snap("drawn.png");
  EXPECT_EQ(drawn.At(300, 300), 15);
  EXPECT_EQ(drawn.At(400, 350), 15);
  EXPECT_TRUE(App.FullScreenMode);
  EXPECT_TRUE(App.MenuBarSaved);
  EXPECT_EQ(App.CanvasRect.X1, 0);
  EXPECT_EQ(App.CanvasRect.Y1, 2);
  EXPECT_EQ(App.CanvasRect.X2, 639);
  EXPECT_EQ(App.CanvasRect.Y2, 479);
  EXPECT_EQ(App.PictureName, Text::Untitled.Chinese);
  std::set<std::string> now = FolderNames();
  for (const char* s : {"window.png", "question.png", "notice.png", "full.png", "bar.png", "edit.png", "again.png",
                        "drawn.png"})
    now.erase(s);
  EXPECT_EQ(now, names) << "取消: nothing is saved";
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, FullScreenOfferSavesTheWindowCanvas) {
  Start(Shot("window.png") + Screen(1) + Yes() + Answer("PIC1") + Shot("saved.png") + CloseMessage() + OnlyButton() +
        EndInFullScreen());
  PaintStripes();
  MainLoop();
  const Snapshot window = Snap("window.png");
  ExpectGsgOf(ReadFile(Dir("PIC1.gsg")), window, 22, 87, 617, 397, 0, "PIC1.gsg");
  ExpectMessageBox(Snap("saved.png"), Text::Notice, Text::FileSaved, "saved");
  EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << "full-screen mode starts untitled";
  EXPECT_TRUE(App.FullScreenMode);
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, FullScreenKeepsTheWindowWhenTheSaveAskedForDidNotHappen) {
  // "确定" to the offer to save, then no picture stored: the window and its
  // picture stay, since giving them up would lose the picture.
  struct Case {
    const char* Label;
    std::string Steps;
  };
  const Case cases[] = {
      {"the file-name prompt cancelled", CancelDialog()},
      {"a name that cannot be created", Answer("NODIR\\PIC")},
      {"a read-only file", Answer("RO")},
  };
  for (const Case& c : cases) {
    Start(Shot("window.png") + Screen(1) + Yes() + c.Steps + Shot("box.png") + CloseMessage() + Shot("after.png") +
              EndInWindow(),
          {{"RO.GSG", "QZ"}});
    std::filesystem::permissions(Dir("RO.GSG"), std::filesystem::perms::owner_read);
    PaintStripes();
    MainLoop();
    ExpectMessageBox(Snap("box.png"), Text::Warning, Text::InvalidFileName, c.Label);
    EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("window.png"))) << c.Label << ": the picture stays";
    EXPECT_FALSE(App.FullScreenMode) << c.Label;
    EXPECT_FALSE(App.MenuBarSaved) << c.Label;
    EXPECT_EQ(App.CanvasRect.X2, 617) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(EditMenuTest, RestoreKeepsFullScreenModeWhenTheSaveAskedForDidNotHappen) {
  Start(Screen(1) + No() + OnlyButton() + Drag(100, 100, 500, 400) + Shot("full.png") + FullScreenBar(2) +
        Item(kEditMenu, 8) + Item(kScreenMenu, 2) + Yes() + CancelDialog() + Shot("box.png") + CloseMessage() +
        Shot("after.png") + EndInFullScreen());
  MainLoop();
  ExpectMessageBox(Snap("box.png"), Text::Warning, Text::InvalidFileName, "restore");
  EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("full.png"))) << "the full-screen picture stays";
  EXPECT_TRUE(App.FullScreenMode);
  EXPECT_TRUE(App.MenuBarSaved);
  EXPECT_EQ(App.CanvasRect.X2, 639);
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, BlockGoesWithThePictureThatIsGivenUp) {
  // Entering full-screen mode and coming back give up the picture and with it
  // the block that marked part of it: cancelling it draws no stray outline,
  // and the block commands answer that there is no block.
  Start(Shot("start.png") + DefineBlock() + Screen(1) + No() + OnlyButton() + Drag(80, 125, 220, 125) +
        Shot("full.png") + FullScreenBar(2) + Item(kEditMenu, 3) + Shot("cancel.png") + FullScreenBar(2) +
        Item(kEditMenu, 4) + Shot("move.png") + CloseMessage() + FullScreenBar(2) + Item(kEditMenu, 2) +
        Drag(300, 300, 400, 350) + FullScreenBar(2) + Item(kEditMenu, 8) + Item(kScreenMenu, 2) + No() +
        Shot("window.png") + Edit(3) + Shot("after.png") + EndInWindow());
  MainLoop();
  EXPECT_TRUE(SameScreen(Snap("cancel.png"), Snap("full.png"))) << "no outline drawn into the new picture";
  ExpectMessageBox(Snap("move.png"), Text::Warning, Text::MoveNoBlock, "move in full-screen mode");
  EXPECT_TRUE(SameScreen(Snap("window.png"), Snap("start.png")));
  EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("start.png"))) << "no outline drawn into the window";
  EXPECT_FALSE(App.BlockDefined);
  ExpectOnlyLongLivedBlocks();
}

TEST_F(EditMenuTest, RestoreFromFullScreenRedrawsTheWindowWithAnEmptyCanvas) {
  struct Case {
    const char* Label;
    bool Save;
  };
  for (const Case& c : {Case{"declined", false}, Case{"saved", true}}) {
    Start(Shot("start.png") + Screen(1) + No() + OnlyButton() + FullScreenBar(2) + Item(kEditMenu, 1) +
              Item(kLineTypeMenu, 3) + Drag(100, 100, 500, 400) +
              Shot("full.png") + FullScreenBar(2) + Item(kEditMenu, 8) + Item(kScreenMenu, 2) + Shot("question.png") +
              (c.Save ? Yes() + Answer("PIC2") : No()) + Shot("window.png") + EndInWindow(),
          {});
    MainLoop();
    ExpectChoiceBox(Snap("question.png"), Text::Questions, Text::Yes, Text::No, Text::SaveBeforeRestore, "",
                    c.Label);
    // The window as at the start, with an empty canvas.
    const Snapshot window = Snap("window.png"), start = Snap("start.png");
    EXPECT_EQ(Mismatches(window, start.Pixels, c.Label), 0) << c.Label;
    if (c.Save) ExpectGsgOf(ReadFile(Dir("PIC2.gsg")), Snap("full.png"), 1, 3, 639, 479, 0, c.Label);
    else EXPECT_FALSE(Exists(Dir("PIC2.gsg")));
    EXPECT_FALSE(App.FullScreenMode) << c.Label;
    EXPECT_FALSE(App.MenuBarSaved) << c.Label;
    EXPECT_EQ(App.CanvasRect.X1, 21) << c.Label;
    EXPECT_EQ(App.CanvasRect.Y1, 86) << c.Label;
    EXPECT_EQ(App.CanvasRect.X2, 617) << c.Label;
    EXPECT_EQ(App.CanvasRect.Y2, 397) << c.Label;
    EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << c.Label;
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(line.LineStyle, SolidLn) << c.Label;
    EXPECT_EQ(line.Thickness, 2) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(EditMenuTest, RestoreInTheWindowKeepsThePictureInTheSecondStore) {
  // The restore replaces whatever the second store held (here, with Older, a
  // picture stored with the right button on "暂存") by the canvas, which the
  // right button on "映像" brings back later.
  for (bool older : {true, false}) {
    const std::string label = older ? "store held a picture" : "store was empty";
    Start((older ? Bar(7, "right") : "") + Drag(100, 200, 500, 200) + LineType(3) + LineType(5) +
          Shot("before.png") + Screen(2) + Shot("restored.png") + Bar(6) + Shot("cleared.png") + Bar(8, "right") +
          Shot("recalled.png") + EndInWindow());
    PaintStripes();
    MainLoop();
    const Snapshot before = Snap("before.png");
    EXPECT_EQ(Mismatches(Snap("restored.png"), before.Pixels, label), 0) << label << ": the picture stays as it was";
    EXPECT_EQ(CountIn(Snap("cleared.png"), 22, 87, 616, 396, 0), 595 * 310) << label;
    EXPECT_EQ(Mismatches(Snap("recalled.png"), before.Pixels, label), 0) << label << ": the store holds the canvas";
    EXPECT_TRUE(App.StoreSlot2Full) << label;
    EXPECT_FALSE(App.StoreSlot1Full) << label;
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(line.LineStyle, SolidLn) << label << ": the window's drawing resets the line";
    EXPECT_EQ(line.Thickness, 2) << label;
    ExpectOnlyLongLivedBlocks(label);
  }
}

TEST_F(EditMenuTest, PutBackTheFirstStore) {
  // Empty: nothing. Stored in the window: back at the canvas corner (21, 86),
  // and in full-screen mode at (0, 2).
  Start(Shot("start.png") + Screen(3) + Shot("empty.png") + Bar(7) + Bar(6) + Shot("cleared.png") + Screen(3) +
        Shot("window.png") + Screen(1) + No() + OnlyButton() + FullScreenBar(2) + Item(kEditMenu, 8) +
        Item(kScreenMenu, 3) + Shot("full.png") + EndInFullScreen());
  PaintStripes();
  MainLoop();
  const Snapshot start = Snap("start.png");
  EXPECT_TRUE(SameScreen(Snap("empty.png"), start));
  EXPECT_FALSE(SameScreen(Snap("cleared.png"), start));
  EXPECT_EQ(Mismatches(Snap("window.png"), start.Pixels, "window"), 0);
  const Snapshot full = Snap("full.png");
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool stored = x <= 596 && y >= 2 && y <= 313;
      const int want = stored ? start.At(21 + x, 86 + y - 2) : 0;
      if (full.At(x, y) != want && ++wrong <= 5) ADD_FAILURE() << "full screen: pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(App.StoreSlot1Full);
  ExpectOnlyLongLivedBlocks();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the place click and an empty definition

// The click of both buttons that places a block is used up: letting go of
// them one after the other reaches no tool (the pen would paint a dot at the
// place when the left button is the last one down).
TEST_F(EditMenuTest, PlacingABlockUsesUpTheClickOfBothButtons) {
  struct Case {
    const char* Label;
    std::string Command;  // up to the placing click
    const char* LastDown;  // the button still down once the other is let go
  };
  const Case cases[] = {
      {"move, the right button let go first", Edit(4) + CloseMessage(), "left"},
      {"move, the left button let go first", Edit(4) + CloseMessage(), "right"},
      {"read, the right button let go first", Edit(5) + Answer("PART") + CloseMessage(), "left"},
      {"read, the left button let go first", Edit(5) + Answer("PART") + CloseMessage(), "right"},
  };
  for (const Case& c : cases) {
    Start(DefineBlock() + c.Command + Move(300, 220) + "press both\nwait 30\nsnap placed.png\npress " + c.LastDown +
              "\nwait 30\nrelease\nwait 30\n" + Shot("after.png") + EndInWindow(),
          {{"PART.GSG", GsgFile(20, 10, 0, [](int x, int y) { return Pattern(x, y, 3); })}});
    PaintStripes();
    MainLoop();
    const Snapshot placed = Snap("placed.png");
    EXPECT_NE(placed.At(305, 225), Stripe(305, 225)) << c.Label << ": the block was placed";
    EXPECT_EQ(Mismatches(Snap("after.png"), placed.Pixels, c.Label), 0) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

// " 定义块" whose tool ends before any press (the menu closed over the canvas
// and the pointer left it for the menu bar) marks no block: the block
// commands then warn that there is none.
TEST_F(EditMenuTest, ADefinitionEndedWithoutAPressMarksNoBlock) {
  Start(Shot("start.png") + Edit(2) + Edit(4) + Shot("move.png") + CloseMessage() + Edit(7) + Shot("save.png") +
        CloseMessage() + Shot("after.png") + EndInWindow());
  PaintStripes();
  MainLoop();
  ExpectMessageBox(Snap("move.png"), Text::Warning, Text::MoveNoBlock, "move");
  ExpectMessageBox(Snap("save.png"), Text::Warning, Text::SaveNoBlock, "save");
  EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("start.png")));
  EXPECT_FALSE(App.BlockDefined);
  EXPECT_EQ(App.CurrentTool, Tool::Pen);
  ExpectOnlyLongLivedBlocks();
}

// ---------------------------------------------------------------- saves without the outline

// A picture saved while a block is defined holds the picture under the
// block's outline, not the outline; the outline is back on the screen after.
TEST_F(EditMenuTest, SavesWhileABlockIsDefinedLeaveItsOutlineOut) {
  struct Case {
    const char* Label;
    std::string Save;      // with the block (100, 100)-(200, 150) defined
    const char* Written;   // the file it writes
    Rect16 Stored;         // the screen rectangle the file holds
  };
  const Case cases[] = {
      {"Save As", File(5) + Answer("PIC") + CloseMessage(), "PIC.gsg", Rect16{22, 87, 617, 397}},
      {"Save of a named picture", File(4) + CloseMessage(), "NAMED.GSG", Rect16{22, 87, 617, 397}},
      {"the block save", Edit(7) + Answer("BLK") + CloseMessage(), "BLK.gsg", Rect16{101, 101, 199, 149}},
  };
  for (const Case& c : cases) {
    Start(Shot("start.png") + DefineBlock() + Shot("block.png") + c.Save + Shot("after.png") + EndInWindow());
    App.PictureName = "NAMED.GSG";
    PaintStripes();
    MainLoop();
    ExpectGsgOf(ReadFile(Dir(c.Written)), Snap("start.png"), c.Stored.X1, c.Stored.Y1, c.Stored.X2, c.Stored.Y2, 0,
                c.Label);
    EXPECT_TRUE(SameIn(Snap("after.png"), Snap("block.png"), 0, 85, 639, 479)) << c.Label << ": the outline is back";
    EXPECT_TRUE(App.BlockDefined) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

}  // namespace
