// The Edit menu's block commands on the whole program in this process: save,
// move, read, delete, define again, cancel, and their warnings without a
// block; the click that places a block, a definition that marks none,
// saves that leave the outline out, and the heap and the files every
// command leaves.
#include "menus/editmenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/texts.h"
#include "editmenu_support.h"
#include "program_support.h"
#include "tools/toolbox.h"

namespace {

using namespace script;
using EditMenuTest = ProgramTest;

constexpr Rect16 kWindowCanvas{21, 86, 617, 397};
constexpr Rect16 kFullCanvas{0, 2, 639, 479};

void ExpectBlockRect(int x1, int y1, int x2, int y2, const std::string& label) {
  EXPECT_EQ(App.BlockRect.X1, x1) << label;
  EXPECT_EQ(App.BlockRect.Y1, y1) << label;
  EXPECT_EQ(App.BlockRect.X2, x2) << label;
  EXPECT_EQ(App.BlockRect.Y2, y2) << label;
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
