// Message boxes and choice boxes on the headless screen: what they draw
// where, which input closes them, what they answer, and the screen and heap
// they leave behind.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/texts.h"
#include "ui/boxes.h"
#include "ui_support.h"

namespace {

using BoxTest = PopUpTest;

// ---------------------------------------------------------------- MessageBox

TEST_F(BoxTest, MessageBoxDrawsItsBoxTitleButtonAndText) {
  struct Case {
    const char* Title;
    const char* Text;
  };
  for (const Case& c : {Case{Text::Warning, Text::FileSaved}, Case{Text::Notice, Text::ClickBothButtons},
                        Case{"", ""}, Case{"AB", "x.GSG 12"}}) {
    Start("move 600 400\nwait 50\nsnap box.png\nkey Enter\n");
    MessageBox(c.Title, c.Text);
    ExpectClosedCleanly(c.Text);
    ExpectMessageBox(Snap("box.png"), c.Title, c.Text, c.Text);
  }
}

struct MessageCase {
  const char* Label;
  const char* Action;  // script lines after the box is shown
  bool Closes;         // the action alone closes the box
};

TEST_F(BoxTest, MessageBoxClosesOnEnterAndOnItsButtonOnly) {
  const MessageCase cases[] = {
      {"Enter off the box", "move 600 400\nwait 20\nkey Enter\n", true},
      {"Enter on the face", "move 170 200\nwait 20\nkey Enter\n", true},
      {"left click on the button", "click 270 245\n", true},
      {"right click on the button", "click 270 245 right\n", true},
      {"both buttons on the button", "click 270 245 both\n", true},
      {"a key with the pointer on the button", "move 270 245\nwait 20\nkey a\n", true},
      {"Esc with the pointer on the button", "move 241 259\nwait 20\nkey Esc\n", true},
      {"Esc off the button", "move 600 400\nwait 20\nkey Esc\n", false},
      {"a letter off the button", "move 170 200\nwait 20\nkey a\n", false},
      {"an arrow key off the button", "key Up\n", false},
      {"a click on the face", "click 170 200\n", false},
      {"a click on the title bar", "click 300 160 right\n", false},
      {"a click on the button's left edge", "click 240 245\n", false},
      {"a click on the button's bottom edge", "click 270 260\n", false},
      {"a key with the pointer on the button's edge", "move 300 245\nwait 20\nkey a\n", false},
  };
  for (const MessageCase& c : cases) {
    std::remove((Dir / "after.png").c_str());
    Start(std::string("move 600 400\nwait 30\nsnap first.png\n") + c.Action +
          "wait 500\nsnap after.png\nkey Enter\n");
    MessageBox(Text::Notice, Text::BlockSaved);
    ExpectClosedCleanly(c.Label);
    if (c.Closes) {
      EXPECT_FALSE(Exists(Dir / "after.png")) << c.Label << ": the box stayed open";
    } else {
      ASSERT_TRUE(Exists(Dir / "after.png")) << c.Label << ": the box closed";
      EXPECT_TRUE(SameIn(Snap("first.png"), Snap("after.png"), 150, 150, 381, 271)) << c.Label;
    }
  }
}

TEST_F(BoxTest, MessageBoxSinksItsButtonWhileItIsHeld) {
  Start("move 270 245\nwait 20\npress left\nwait 50\nsnap held.png\nwait 20\nrelease\n");
  MessageBox(Text::Warning, Text::InvalidPath);
  ExpectClosedCleanly();
  // The bevel is reversed, dark at the top and left; the caption stays.
  EXPECT_EQ(MessageBoxPicture(Text::Warning, Text::InvalidPath, true).Difference(Snap("held.png")), "");
}

// ----------------------------------------------------------------- ChoiceBox

struct ChoiceLayout {
  const char* Label;
  bool TwoButtons;
  bool TwoLines;
};

TEST_F(BoxTest, ChoiceBoxDrawsOneOrTwoButtonsAndOneOrTwoLines) {
  const ChoiceLayout layouts[] = {
      {"two buttons, two lines", true, true},
      {"two buttons, one line", true, false},
      {"one button, two lines", false, true},
      {"one button, one line", false, false},
  };
  for (const ChoiceLayout& c : layouts) {
    const char* click = c.TwoButtons ? "click 227 235\n" : "click 262 235\n";
    const char* second = c.TwoButtons ? Text::No : "";
    const char* lower = c.TwoLines ? Text::RedefineBlock : "";
    Start(std::string("move 600 400\nwait 50\nsnap box.png\n") + click);
    EXPECT_EQ(ChoiceBox(Text::Warning, Text::Ok, second, Text::BlockExists, lower), 1) << c.Label;
    ExpectClosedCleanly(c.Label);
    ExpectChoiceBox(Snap("box.png"), Text::Warning, Text::Ok, second, Text::BlockExists, lower, c.Label);
  }
}

struct ChoiceCase {
  const char* Label;
  bool TwoButtons;
  const char* Click;
  int16_t Result;
};

TEST_F(BoxTest, ChoiceBoxAnswersTheButtonClickedWithAnyMouseButton) {
  const ChoiceCase cases[] = {
      {"first, left", true, "click 227 235\n", 1},
      {"first, right", true, "click 227 235 right\n", 1},
      {"first, both", true, "click 201 221 both\n", 1},
      {"second, left", true, "click 312 235\n", 2},
      {"second, right", true, "click 339 249 right\n", 2},
      {"second, both", true, "click 286 221 both\n", 2},
      {"single, left", false, "click 262 235\n", 1},
      {"single, right", false, "click 236 249 right\n", 1},
      {"single, both", false, "click 289 221 both\n", 1},
  };
  for (const ChoiceCase& c : cases) {
    Start(std::string("move 600 400\nwait 20\n") + c.Click);
    int16_t r = ChoiceBox(Text::Warning, Text::Overwrite, c.TwoButtons ? Text::No : "", Text::AlreadyExists,
                          "PIC.GSG");
    EXPECT_EQ(r, c.Result) << c.Label;
    ExpectClosedCleanly(c.Label);
  }
}

TEST_F(BoxTest, ChoiceBoxIgnoresClicksOffItsButtons) {
  // Clicks on the face, the title bar, the buttons' edge lines and the gap
  // between the buttons change nothing; the box waits for a real answer.
  Start(
      "move 600 400\nwait 30\nsnap first.png\n"
      "click 170 200\nclick 300 140 right\nclick 200 235\nclick 255 235 both\nclick 270 235\n"
      "click 227 220\nclick 285 235\nclick 312 250\nclick 600 400\n"
      "wait 50\nsnap after.png\nclick 312 235\n");
  int16_t r = ChoiceBox(Text::Warning, Text::Yes, Text::No, Text::ReallyExit, "");
  EXPECT_EQ(r, 2);
  ExpectClosedCleanly();
  EXPECT_TRUE(SameIn(Snap("first.png"), Snap("after.png"), 150, 130, 381, 261));
}

TEST_F(BoxTest, ChoiceBoxLeavesTypedKeysWaiting) {
  Start("move 600 400\nkey a\nkey Esc\nkey Enter\nkey Up\nwait 50\nclick 262 235\n");
  int16_t r = ChoiceBox(Text::Details, Text::Ok, "", Text::DetailsLine1, Text::DetailsLine2);
  EXPECT_EQ(r, 1);
  ExpectClosedCleanly();
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ReadKey(), 13);
  EXPECT_EQ(ReadKey(), 172);
  EXPECT_FALSE(KeyPressed());
}

// The welcome box of the first start: the real program without a settings
// file shows it over the empty screen, and draws the main window only once
// its button has been clicked.
TEST(WelcomeBox, ComesBeforeTheMainWindowAtTheFirstStart) {
  TempDir dir;
  RunOptions o;
  o.Script =
      "wait 50\nsnap first.png\n"
      "click 262 235\nwait 50\nsnap second.png\n"
      "move 620 470\nwait 20\nclose\nwait 50\nclick 227 235\nwait 50\nkey Enter\n";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot first, second;
  ASSERT_TRUE(ReadSnapshot(r / "first.png", first));
  ASSERT_TRUE(ReadSnapshot(r / "second.png", second));

  // First: the one-button, two-line choice box and, apart from it, an empty
  // screen with the "ok" of the graphics start in its top-left corner.
  StartReferenceScreen(dir);
  Expected screen(0, 0, 639, 479, 0);
  screen.Text8x8(0, 0, "ok", 15).Over(ChoiceBoxPicture(Text::Statement, Text::Ok, "", Text::Welcome1, Text::Welcome2));
  EXPECT_EQ(screen.Difference(first), "");
  CloseFont();

  // Second: the main window, with the box gone from the canvas.
  EXPECT_EQ(second.At(5, 200), 7);
  EXPECT_EQ(second.At(30, 17), 15);
  EXPECT_EQ(second.At(20, 85), 8);
  EXPECT_EQ(second.At(200, 140), 0);
  EXPECT_EQ(second.At(234, 245), 0);
  EXPECT_EQ(CountIn(second, 22, 87, 616, 396, 0), 595 * 310);
}

}  // namespace
