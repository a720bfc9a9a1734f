// Undo and redo through the real program by script: every kind of step put
// back and made again pixel for pixel, random sequences against a model of
// snapshots, the picture's name and file after an undone Open, the tools'
// remembered outlines and centres, where the keys do nothing, and the budget.
#include <random>

#include "files/filenames.h"
#include "menus/filemenu.h"
#include "picture/history.h"
#include "program_support.h"
#include "ui/mainwindow.h"

namespace {

using namespace script;

// The canvas with its frame, where every step lies in the window.
std::string CanvasDifference(const Snapshot& a, const Snapshot& b, const std::string& label) {
  int wrong = 0;
  std::string first;
  for (int y = CY1; y <= CY2; ++y)
    for (int x = CX1; x <= CX2; ++x)
      if (a.At(x, y) != b.At(x, y) && wrong++ == 0)
        first = label + ": first at " + std::to_string(x) + "," + std::to_string(y) + " " +
                std::to_string(a.At(x, y)) + " against " + std::to_string(b.At(x, y));
  return wrong ? first + " (" + std::to_string(wrong) + " pixels)" : "";
}

// The whole screen: the name field as well.
int ScreenDifference(const Snapshot& a, const Snapshot& b) {
  int wrong = 0;
  for (size_t i = 0; i < a.Pixels.size() && i < b.Pixels.size(); ++i) wrong += a.Pixels[i] != b.Pixels[i];
  return wrong;
}

// A picture that fills the canvas, in runs that do not compress.
std::string FullPicture(int seed) {
  return GsgFile(596, 311, 0, [seed](int x, int y) { return Pattern(x, y, seed); });
}

// Marks the block (100, 120)-(200, 180) with the Edit menu's " 定义块".
std::string MarkBlock() { return Edit(2) + Drag(100, 120, 200, 180) + Move(5, 300); }

const std::string kRest = Move(5, 300);  // outside the canvas, on no control

// A picture on the canvas and named PIC.GSG in the start folder, as after an Open.
void NamedPicture() {
  HideMouse();
  NamePicture("PIC.GSG");
  DrawNameField();
  PaintStripes();
  ShowMouse();
}

class HistoryTest : public ProgramTest {};

// Each kind of step: the screen before it, after it (the block cancelled
// where one was marked), after an undo and after a redo. The undo gives back
// the whole screen as it was, name field included; the redo the screen after.
TEST_F(HistoryTest, EveryKindOfStepIsUndoneAndRedonePixelForPixel) {
  struct Case {
    const char* Label;
    std::string Setup;  // before the snapshot "before"
    std::string Step;   // the step, up to the snapshot "after"
    std::string Where = kRest;  // where the pointer rests for the keys
  };
  const std::string block = GsgFile(30, 20, 0, [](int x, int y) { return 1 + (x + y) % 3; });
  const Case cases[] = {
      {"a pen stroke", "", Drag(100, 150, 300, 250)},
      {"a pen stroke, the pointer resting on the canvas", "", Drag(100, 150, 300, 250), Move(400, 300)},
      {"a brush stroke", Tools(2) + Item(kBrushMenu, 1), Drag(100, 150, 300, 250)},
      {"lines, undone while the line tool waits", Shape(4), Drag(100, 150, 300, 250) + Drag(400, 120, 200, 300),
       Move(350, 350)},
      {"a rectangle", Shape(3), Drag(100, 150, 300, 250) + Click(5, 5)},
      {"a circle and its centre mark", Shape(1), Click(300, 240) + Click(340, 250, "right") + Click(5, 5)},
      {"清屏", "", Bar(6)},
      {"映像 of the first store", Bar(7) + Drag(100, 150, 300, 250), Bar(8)},
      {"映像 of the second store", Bar(7, "right") + Bar(6), Bar(8, "right")},
      {"the Edit menu's 映像", Bar(7) + Bar(6), Screen(3)},
      {"a block moved", "", MarkBlock() + Edit(4) + CloseMessage() + Click(350, 250, "both") + Edit(3)},
      {"a block deleted", "", MarkBlock() + Edit(6) + Yes()},
      {"a block read in", "", Edit(5) + Answer("PART") + CloseMessage() + Click(350, 250, "both")},
      {"新建", "", File(2)},
      {"打开", "", File(1) + Answer("OTHER")},
      {"打开, undone while the line tool waits", Shape(4), File(1) + Answer("OTHER"), Move(350, 350)},
  };
  for (const Case& c : cases) {
    Start(c.Setup + kRest + Shot("before.png") + c.Step + c.Where + Shot("after.png") + "undo\n" +
              Shot("undone.png") + "redo\n" + Shot("redone.png") + "undo\n" + Shot("again.png") + EndInWindow(),
          {{"PIC.GSG", FullPicture(1)}, {"OTHER.GSG", FullPicture(2)}, {"PART.GSG", block}});
    NamedPicture();
    MainLoop();
    const Snapshot before = Snap("before.png"), after = Snap("after.png");
    ASSERT_NE(CanvasDifference(before, after, c.Label), "") << c.Label << ": the step changed nothing";
    EXPECT_EQ(ScreenDifference(Snap("undone.png"), before), 0) << c.Label << ": undone";
    EXPECT_EQ(CanvasDifference(Snap("undone.png"), before, c.Label), "");
    EXPECT_EQ(ScreenDifference(Snap("redone.png"), after), 0) << c.Label << ": redone";
    EXPECT_EQ(CanvasDifference(Snap("redone.png"), after, c.Label), "");
    EXPECT_EQ(ScreenDifference(Snap("again.png"), before), 0) << c.Label << ": undone again";
    EXPECT_EQ(App.PictureName, "PIC.GSG") << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

// Random steps, undos and redos, against the model: the list of the canvas
// states the steps made and the place in it. A step that changes nothing
// makes no state and keeps what could be redone.
TEST_F(HistoryTest, RandomStepsUndosAndRedosFollowTheListOfSnapshots) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 r(seed);
    auto pick = [&](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
    enum Kind { Step, Undo, Redo };
    std::vector<Kind> kinds;
    std::string s = kRest + Shot("s0.png");
    for (int i = 1; i <= 60; ++i) {
      const int what = pick(20);
      Kind k = Step;
      if (what < 5) {
        s += "undo\n";
        k = Undo;
      } else if (what < 8) {
        s += "redo\n";
        k = Redo;
      } else if (what < 9) {
        s += Bar(6);
      } else if (what < 10) {
        s += Click(220 + 50 * pick(8), 419);  // a drawing colour: not a step
      } else if (what < 13) {
        s += Shape(4) + Drag(22 + pick(590), 87 + pick(305), 22 + pick(590), 87 + pick(305)) + Click(5, 5) +
             Tools(1);
      } else {
        s += Drag(22 + pick(590), 87 + pick(305), 22 + pick(590), 87 + pick(305), 1 + pick(8));
      }
      kinds.push_back(k);
      s += kRest + Shot("s" + std::to_string(i) + ".png");
    }
    Start(s + EndInWindow());
    PaintStripes();
    MainLoop();
    std::vector<Snapshot> states = {Snap("s0.png")};
    size_t at = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const std::string label = "seed " + std::to_string(seed) + ", action " + std::to_string(i + 1);
      const Snapshot now = Snap("s" + std::to_string(i + 1) + ".png");
      if (kinds[i] == Step) {
        if (CanvasDifference(now, states[at], "") == "") continue;  // nothing changed: no step
        states.resize(at + 1);
        states.push_back(now);
        ++at;
        continue;
      }
      if (kinds[i] == Undo && at > 0) --at;
      if (kinds[i] == Redo && at + 1 < states.size()) ++at;
      ASSERT_EQ(CanvasDifference(now, states[at], label), "") << label;
    }
  }
}

// Open by mistake: the undo gives back the old picture with its name and
// place, and a later Save writes the old file, not the one opened; the
// settings file names it.
TEST_F(HistoryTest, AnUndoneOpenGivesBackTheNameAndSaveWritesTheOldFile) {
  const std::string other = FullPicture(2);
  Start(File(1) + Answer("SUB\\OTHER") + kRest + Shot("opened.png") + "undo\n" + Shot("undone.png") +
        Drag(100, 150, 300, 250) + kRest + File(4) + CloseMessage() + Shot("saved.png") + EndInWindow());
  std::filesystem::create_directories(Dir("SUB"));
  WriteFile(Dir("SUB/OTHER.GSG"), other);
  NamedPicture();
  MainLoop();
  const Snapshot undone = Snap("undone.png");
  ExpectNameField(undone, "PIC.GSG", "after the undo");
  EXPECT_EQ(App.PictureName, "PIC.GSG");
  EXPECT_EQ(App.PictureDir, "C:\\");
  EXPECT_EQ(ReadFile(Dir("SUB/OTHER.GSG")), other) << "the file opened by mistake is not written";
  ExpectNameField(Snap("opened.png"), "SUB\\OTHER.gsg", "opened");
  ExpectGsgOf(ReadFile(Dir("PIC.GSG")), Snap("saved.png"), CX1 + 1, CY1 + 1, CX2, CY2, 0, "the old file");
  WriteSettings();
  EXPECT_EQ(ReadFile(Dir("quilmara.dat")), "larkspen\r\nPIC.GSG\r\n");
}

// Save As renames the drawing on the screen in every state of it, back to
// the Open that began it: no undo or redo gives back the name it was saved
// away from (only undoing the Open itself gives back the picture before),
// and a later Save writes the file the name field shows, never the old one.
TEST_F(HistoryTest, SaveAsRenamesEveryStateOfTheDrawingForUndoAndRedo) {
  const std::string a = FullPicture(3);
  const std::string stroke = Drag(100, 150, 300, 250) + kRest;
  struct Step {
    const char* Label;
    std::string Script;
    const char* Name;  // the picture's name afterwards
    const char* File;  // the host file a Save writes then, none for the untitled picture
  };
  const Step steps[] = {
      {"Open A", File(1) + Answer("A") + kRest, "A.gsg", "A.GSG"},
      {"a stroke", stroke, "A.gsg", "A.GSG"},
      {"Save As B", File(5) + Answer("B") + CloseMessage() + kRest, "B.gsg", "B.gsg"},
      {"the stroke undone", "undo\n", "B.gsg", "B.gsg"},
      {"the Open undone", "undo\n", Text::Untitled.Chinese, nullptr},
      {"the Open redone", "redo\n", "B.gsg", "B.gsg"},
      {"the stroke redone", "redo\n", "B.gsg", "B.gsg"},
      {"Save As C after undoing the stroke", "undo\n" + File(5) + Answer("C") + CloseMessage() + kRest, "C.gsg",
       "C.gsg"},
      {"the stroke redone again", "redo\n", "C.gsg", "C.gsg"},
      {"the Open undone and redone", "undo\nundo\nredo\n", "C.gsg", "C.gsg"},
  };
  std::string script;
  bool savedAway = false;
  for (const Step& step : steps) {
    script += step.Script;
    savedAway = savedAway || std::string(step.Name) != "A.gsg";
    const std::string save = step.File ? stroke + File(4) + CloseMessage() + Shot("saved.png") : "";
    Start(script + kRest + Shot("field.png") + save + EndInWindow(), {{"A.GSG", a}});
    MainLoop();
    EXPECT_EQ(App.PictureName, step.Name) << step.Label;
    ExpectNameField(Snap("field.png"), step.Name, step.Label);
    // The Save after a further stroke writes the file of the name shown;
    // the file saved away from stays as it was.
    if (step.File) {
      ExpectGsgOf(ReadFile(Dir(step.File)), Snap("saved.png"), CX1 + 1, CY1 + 1, CX2, CY2, 0, step.Label);
    }
    if (savedAway) {
      EXPECT_TRUE(ReadFile(Dir("A.GSG")) == a) << step.Label << ": A.GSG was written";
    }
  }
}

// Redo puts the opened picture's name back; a step after an undo drops what
// could have been redone.
TEST_F(HistoryTest, RedoRenamesAndANewStepDropsTheRedo) {
  Start(File(1) + Answer("OTHER") + kRest + "undo\n" + "redo\n" + Shot("redone.png") + "undo\n" +
            Drag(100, 150, 300, 250) + kRest + Shot("drawn.png") + "redo\n" + Shot("noredo.png") + EndInWindow(),
        {{"OTHER.GSG", FullPicture(2)}});
  MainLoop();
  ExpectNameField(Snap("redone.png"), "OTHER.gsg", "redone");
  EXPECT_EQ(CanvasDifference(Snap("noredo.png"), Snap("drawn.png"), "redo after a new step"), "");
  EXPECT_EQ(App.PictureName, Text::Untitled.Chinese);
}

// Where the keys do nothing: in a menu, a box, the text dialog; and with
// nothing to undo or redo. The picture stays and the pop-up is undisturbed.
TEST_F(HistoryTest, InAMenuABoxOrADialogTheKeysDoNothing) {
  const std::string stroke = Drag(100, 150, 300, 250) + kRest;
  struct Case {
    const char* Label;
    std::string Open, Close;
  };
  const Case cases[] = {
      {"the File menu", Bar(1), Click(5, 300)},
      {"the help box", Bar(5), Key("Enter")},
      {"a message box", Edit(4), CloseMessage()},
      {"the exit question", File(7), No()},
      {"the text dialog", File(5), CancelDialog() + CloseMessage()},
  };
  for (const Case& c : cases) {
    Start(stroke + Shot("drawn.png") + c.Open + Shot("open.png") + "undo\nwait 30\nredo\n" + Shot("still.png") +
          c.Close + Shot("closed.png") + EndInWindow());
    MainLoop();
    EXPECT_EQ(ScreenDifference(Snap("open.png"), Snap("still.png")), 0) << c.Label;
    EXPECT_EQ(CanvasDifference(Snap("closed.png"), Snap("drawn.png"), c.Label), "") << c.Label;
    EXPECT_EQ(History.Done, 1u) << c.Label << ": the stroke is still made";
  }
  // Nothing to undo at the start, nothing to redo after a step.
  Start("undo\nredo\n" + stroke + "redo\n" + Shot("drawn.png") + "undo\nundo\n" + Shot("undone.png") + EndInWindow());
  PaintStripes();
  const std::vector<uint8_t> start = Graph.Pixels;
  MainLoop();
  Snapshot first{640, 480, start, {}};
  EXPECT_EQ(CanvasDifference(Snap("undone.png"), first, "two undos of one stroke"), "");
}

// A key held while a button is down waits for the release: the stroke ends
// and is then undone. The marked block goes first, its outline off the
// screen; a line tool that forgot its line draws nothing in XOR over the
// picture the undo put back.
TEST_F(HistoryTest, TheBlockGoesFirstAndToolsForgetWhatTheUndoTookAway) {
  // Undo while the pen is down: acted on at the release.
  Start(kRest + Shot("before.png") + Move(100, 150) + "press left\nwait 20\n" + Move(200, 200) + "undo\nwait 30\n" +
        Move(300, 250) + Shot("held.png") + "release\n" + kRest + Shot("released.png") + EndInWindow());
  PaintStripes();
  MainLoop();
  EXPECT_NE(CanvasDifference(Snap("held.png"), Snap("before.png"), ""), "") << "drawn while held";
  EXPECT_EQ(CanvasDifference(Snap("released.png"), Snap("before.png"), "undone at the release"), "");

  // A marked block and a stroke: the undo takes the outline off and cancels the block.
  Start(MarkBlock() + Shot("marked.png") + Drag(300, 150, 400, 250) + kRest + "undo\n" + Shot("undone.png") +
        EndInWindow());
  PaintStripes();
  const std::vector<uint8_t> start = Graph.Pixels;
  MainLoop();
  EXPECT_FALSE(App.BlockDefined);
  EXPECT_EQ(CanvasDifference(Snap("undone.png"), Snapshot{640, 480, start, {}}, "no outline"), "");

  // The line tool's last line, undone, is not toggled back by a right press.
  Start(Shape(4) + kRest + Shot("before.png") + Drag(100, 150, 300, 250) + Move(350, 350) + "undo\n" +
        Shot("undone.png") + Click(350, 350, "right") + Shot("right.png") + Click(5, 5) + EndInWindow());
  PaintStripes();
  MainLoop();
  EXPECT_EQ(CanvasDifference(Snap("undone.png"), Snap("before.png"), "line undone"), "");
  EXPECT_EQ(CanvasDifference(Snap("right.png"), Snap("before.png"), "nothing drawn in XOR"), "");

  // The circle tool forgets its centre: a right press draws no circle from it.
  Start(Shape(1) + kRest + Shot("before.png") + Click(300, 240) + Move(320, 240) + "undo\n" + Shot("undone.png") +
        Click(340, 250, "right") + Shot("right.png") + Click(5, 5) + EndInWindow());
  PaintStripes();
  MainLoop();
  EXPECT_EQ(CanvasDifference(Snap("undone.png"), Snap("before.png"), "centre undone"), "");
  EXPECT_EQ(CanvasDifference(Snap("right.png"), Snap("before.png"), "no circle"), "");
  ExpectOnlyLongLivedBlocks("the circle's square is freed");

  // The block tool, undone while it marks: its outline is gone with the
  // block, and its next press draws no stale outline.
  Start(Drag(300, 150, 400, 250) + Edit(2) + Drag(100, 120, 200, 180) + Move(250, 300) + "undo\n" +
        Shot("undone.png") + Drag(120, 130, 180, 170) + kRest + Edit(3) + Shot("cancelled.png") + EndInWindow());
  PaintStripes();
  const std::vector<uint8_t> painted = Graph.Pixels;
  MainLoop();
  EXPECT_EQ(CanvasDifference(Snap("undone.png"), Snapshot{640, 480, painted, {}}, "stroke and outline gone"), "");
  EXPECT_EQ(CanvasDifference(Snap("cancelled.png"), Snapshot{640, 480, painted, {}}, "the new outline only"), "");
}

// Full-screen mode entered or left starts a fresh history.
TEST_F(HistoryTest, FullScreenModeStartsAFreshHistory) {
  Start(Drag(100, 150, 300, 250) + kRest + Screen(1) + No() + OnlyButton() + Drag(100, 150, 300, 250) +
        Move(5, 300) + Shot("full.png") + "undo\n" + Shot("undone.png") + "undo\n" + Shot("again.png") +
        EndInFullScreen());
  MainLoop();
  EXPECT_TRUE(App.FullScreenMode);
  const Snapshot undone = Snap("undone.png"), again = Snap("again.png");
  EXPECT_EQ(undone.At(200, 200), 0) << "the full-screen stroke undone";
  EXPECT_EQ(ScreenDifference(undone, again), 0) << "nothing from the window before";
}

// 300 strokes are all kept and undone back to the start; pictures that
// fill the canvas and do not compress, opened time after time, stay within
// the budget, at least 200 of them, the oldest dropped; the newest still undo.
TEST_F(HistoryTest, ManyStepsFitAndTheBudgetDropsTheOldest) {
  std::string s;
  for (int i = 0; i < 300; ++i) s += Drag(30 + i % 7, 90 + i, 300 + i, 90 + i, 2) + kRest;
  for (int i = 0; i < 300; ++i) s += "undo\nwait 20\n";
  Start(s + kRest + Shot("back.png") + EndInWindow());
  PaintStripes();
  const std::vector<uint8_t> start = Graph.Pixels;
  MainLoop();
  EXPECT_EQ(History.Steps.size(), 300u);
  EXPECT_EQ(CanvasDifference(Snap("back.png"), Snapshot{640, 480, start, {}}, "300 undos"), "");

  std::map<std::string, std::string> files;
  s.clear();
  for (int i = 0; i < 420; ++i) {
    files["P" + std::to_string(i % 2) + ".GSG"] = FullPicture(i % 2 + 1);
    s += File(1) + Answer("P" + std::to_string(i % 2)) + kRest;
  }
  Start(s + Shot("last.png") + "undo\n" + Shot("undone.png") + EndInWindow(), files);
  MainLoop();
  EXPECT_LE(History.PeakBytes, HistoryBudget);
  EXPECT_LT(History.Steps.size(), 420u) << "the oldest dropped";
  EXPECT_GE(History.Steps.size(), 200u);
  EXPECT_EQ(App.PictureName, "P0.gsg");
  EXPECT_EQ(Snap("undone.png").At(100, 100), Pattern(100 - CX1 - 1, 100 - CY1 - 1, 1));
}

// The run coding gives back every sequence it was given.
TEST(HistoryRuns, DecodeGivesBackWhatWasEncoded) {
  std::mt19937 r(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> pixels(r() % 2000);
    const unsigned spread = 1 + round % 16;
    uint8_t last = 0;
    for (auto& p : pixels) last = p = static_cast<uint8_t>(r() % 40 < 30 ? last : r() % spread);
    std::vector<uint8_t> runs;
    EncodeRuns(pixels.data(), pixels.size(), runs);
    std::vector<uint8_t> back(pixels.size());
    ASSERT_TRUE(DecodeRuns(runs, back.data(), back.size()));
    ASSERT_EQ(back, pixels) << "round " << round;
    EXPECT_LE(runs.size(), pixels.size() / 2 + pixels.size() / 200 + 2);
  }
  std::vector<uint8_t> flat(100000, 3), runs;
  EncodeRuns(flat.data(), flat.size(), runs);
  EXPECT_LT(runs.size(), 1000u);
}

}  // namespace
