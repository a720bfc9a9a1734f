// The Edit menu's line types and screen modes on the whole program in this
// process: the line types and the pen drawing with them, full-screen editing
// and the way back to the window, the first store put back, and the heap and
// the files every command leaves.
#include "menus/editmenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/texts.h"
#include "editmenu_support.h"
#include "program_support.h"

namespace {

using namespace script;
using EditMenuTest = ProgramTest;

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
