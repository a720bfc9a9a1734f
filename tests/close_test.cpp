// The window's close button wherever control is, through the real program:
// in the main loop, in each tool while the pointer rests on the canvas (or
// the pen's button is held), in a menu, in a message box and in the text
// dialog, the exit question comes over what is on the screen. "取消" puts
// the screen back and the program goes on where it was; "确定" ends it
// through its farewell screen with its settings file written.
#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "program_support.h"

namespace {

using namespace script;

struct Place {
  const char* Label;
  std::string Enter;  // gets there
  int X, Y;           // where the pointer rests there
  std::string Leave;  // leaves it the usual way
};

std::vector<Place> Places() {
  return {
      {"the main loop", "", 630, 470, ""},
      {"the pen", "", 400, 300, ""},
      {"the pen, its button held in a stroke", Move(300, 300) + "press left\nwait 20\n", 320, 300,
       "release\nwait 20\n"},
      {"the brush", Tools(2) + Item(kBrushMenu, 1), 400, 300, ""},
      {"the circle", Shape(1), 400, 300, ""},
      {"the rectangle", Shape(3), 400, 300, ""},
      {"the ruler", Shape(4), 400, 300, ""},
      {"the block tool", Edit(2), 400, 300, ""},
      {"the File menu", Bar(1), 60, 110, Key("Esc")},
      {"a message box", Edit(4), 600, 20, CloseMessage()},
      {"the text dialog", File(5), 600, 20, CancelDialog()},
  };
}

// The boxes' texts are compared with what the font draws.
class WindowClose : public ::testing::Test {
 protected:
  void SetUp() override { StartReferenceScreen(Reference); }
  void TearDown() override { CloseFont(); }
  TempDir Reference;
};

TEST_F(WindowClose, CancelPutsTheScreenBackAndTheProgramGoesOn) {
  for (const Place& p : Places()) {
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    // From the snapshot before the close to the one after "取消": 989 ms, two
    // whole blinks of the text dialog's caret, which goes on meanwhile. Then
    // the pen paints, back in the main loop.
    const std::string rest = Move(p.X, p.Y);
    o.Script = "wait 100\n" + p.Enter + rest + "wait 100\nsnap before.png\nclose\nwait 50\nsnap question.png\n" +
               No() + rest + "wait 859\nsnap after.png\n" + p.Leave + Click(5, 5) + Tools(1) +
               Drag(100, 250, 200, 250) + Shot("stroke.png") + EndInWindow() + "wait 50\nkey x\n";
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << p.Label << "\n" << r.Err;
    Snapshot before, question, after, stroke;
    ASSERT_TRUE(ReadSnapshot(r / "before.png", before)) << p.Label;
    ASSERT_TRUE(ReadSnapshot(r / "question.png", question)) << p.Label;
    ASSERT_TRUE(ReadSnapshot(r / "after.png", after)) << p.Label;
    ASSERT_TRUE(ReadSnapshot(r / "stroke.png", stroke)) << p.Label;
    ExpectChoiceBox(question, Text::Warning, Text::Yes, Text::No, Text::ReallyExit, "", p.Label);
    // Around the question, what was there stays.
    int around = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if ((x < 150 || x > 381 || y < 130 || y > 261) && question.At(x, y) != before.At(x, y)) ++around;
    EXPECT_EQ(around, 0) << p.Label << ": pixels changed around the question";
    EXPECT_EQ(FirstDifference(after.Pixels, before.Pixels), "") << p.Label << ": the screen after 取消";
    EXPECT_EQ(after.Palette, before.Palette) << p.Label;
    // The program went on: back in the main loop the pen paints.
    EXPECT_EQ(stroke.At(150, 250), 15) << p.Label << ": the stroke after";
    EXPECT_EQ(ReadFile(r / "quilmara.dat"), std::string("larkspen\r\n") + Text::Untitled.Chinese + "\r\n") << p.Label;
  }
}

TEST_F(WindowClose, OkEndsTheProgramThroughItsFarewellFromWhereverItIs) {
  for (const Place& p : Places()) {
    RunOptions o;
    o.Files["quilmara.dat"] = "larkspen\r\nPIC.GSG\r\n";
    o.Files["PIC.GSG"] = GsgFile(40, 30, 0, [](int x, int y) { return Pattern(x, y); });
    o.Script = "wait 100\n" + p.Enter + Move(p.X, p.Y) + "wait 100\nclose\nwait 50\nsnap question.png\n" + Yes() +
               "wait 50\nsnap farewell.png\nkey x\n";
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << p.Label << "\n" << r.Err;
    Snapshot question, farewell;
    ASSERT_TRUE(ReadSnapshot(r / "question.png", question)) << p.Label;
    ASSERT_TRUE(ReadSnapshot(r / "farewell.png", farewell)) << p.Label;
    ExpectChoiceBox(question, Text::Warning, Text::Yes, Text::No, Text::ReallyExit, "", p.Label);
    EXPECT_EQ(FarewellPicture().Difference(farewell), "") << p.Label << ": the farewell screen, in copy mode";
    EXPECT_EQ(ReadFile(r / "quilmara.dat"), "larkspen\r\nPIC.GSG\r\n") << p.Label << ": the settings file";
  }
}

// A second close while the question is open asks nothing more: one "取消"
// answers both, and File, Exit's own question is not asked twice either.
TEST_F(WindowClose, NoSecondQuestionWhileOneIsOpen) {
  for (const std::string& ask : {std::string("close\nwait 50\n"), File(7)}) {
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    o.Script = "wait 100\n" + Move(400, 300) + "wait 50\nsnap before.png\n" + ask +
               "snap question.png\nclose\nwait 50\nclose\nwait 50\nsnap still.png\n" + No() +
               "wait 100\nsnap after.png\n" + EndInWindow() + "wait 50\nkey x\n";
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << ask << r.Err;
    Snapshot before, question, still, after;
    ASSERT_TRUE(ReadSnapshot(r / "before.png", before));
    ASSERT_TRUE(ReadSnapshot(r / "question.png", question));
    ASSERT_TRUE(ReadSnapshot(r / "still.png", still));
    ASSERT_TRUE(ReadSnapshot(r / "after.png", after));
    EXPECT_EQ(FirstDifference(still.Pixels, question.Pixels), "") << ask << ": one question, not two";
    EXPECT_EQ(FirstDifference(after.Pixels, before.Pixels), "") << ask << ": one 取消 answered it";
  }
}

}  // namespace
