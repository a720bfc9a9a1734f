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
  Start("move 600 400\nwait 50\nsnap box.png\nkey Enter\n");
  MessageBox(Text::Warning, Text::FileSaved);
  ExpectClosedCleanly();
  const Snapshot s = Snap("box.png");

  // The raised box (151, 151)-(380, 270) with its bevel one pixel outside.
  EXPECT_EQ(s.At(150, 150), 15);
  EXPECT_EQ(s.At(151, 151), 15);
  EXPECT_EQ(s.At(150, 271), 8);
  EXPECT_EQ(s.At(381, 150), 8);
  EXPECT_EQ(s.At(381, 271), 8);
  EXPECT_EQ(s.At(380, 270), 8);
  EXPECT_EQ(s.At(200, 152), 7);
  EXPECT_EQ(s.At(160, 185), 7);

  // The blue title bar (152, 153)-(379, 175) holds only blue and the red
  // title, which stands at (155, 158): its glyphs cover columns 156 ... 187.
  EXPECT_EQ(s.At(152, 153), 1);
  EXPECT_EQ(s.At(379, 175), 1);
  EXPECT_EQ(s.At(200, 176), 7);
  const int red = CountIn(s, 152, 153, 379, 175, 4);
  EXPECT_GT(red, 20);
  EXPECT_EQ(red, CountIn(s, 156, 158, 187, 173, 4));
  EXPECT_EQ(CountIn(s, 152, 153, 379, 175, 1) + red, 228 * 23);

  // The raised button (240, 230)-(300, 260) with its dark-grey caption.
  EXPECT_EQ(s.At(239, 229), 15);
  EXPECT_EQ(s.At(240, 230), 15);
  EXPECT_EQ(s.At(301, 261), 8);
  EXPECT_EQ(s.At(300, 260), 8);
  EXPECT_EQ(s.At(241, 231), 7);
  EXPECT_GT(CountIn(s, 256, 240, 287, 255, 8), 20);

  // The text in black at (170, 195); nothing else in the box is 0.
  const int black = CountIn(s, 170, 195, 379, 210, 0);
  EXPECT_GT(black, 50);
  EXPECT_EQ(CountIn(s, 150, 150, 381, 271, 0), black);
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
  const Snapshot s = Snap("held.png");
  EXPECT_EQ(s.At(239, 229), 8);  // the bevel is reversed: dark at the top and left
  EXPECT_EQ(s.At(301, 261), 15);
  EXPECT_GT(CountIn(s, 256, 240, 287, 255, 8), 20);  // the caption stays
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
    Start(std::string("move 600 400\nwait 50\nsnap box.png\n") + click);
    int16_t r = ChoiceBox(Text::Warning, Text::Ok, c.TwoButtons ? Text::Cancel : "", Text::BlockExists,
                          c.TwoLines ? Text::RedefineBlock : "");
    EXPECT_EQ(r, 1) << c.Label;
    ExpectClosedCleanly(c.Label);
    const Snapshot s = Snap("box.png");

    // The raised box (151, 131)-(380, 260).
    EXPECT_EQ(s.At(150, 130), 15) << c.Label;
    EXPECT_EQ(s.At(150, 200), 15) << c.Label;
    EXPECT_EQ(s.At(381, 261), 8) << c.Label;
    EXPECT_EQ(s.At(381, 200), 8) << c.Label;
    // The blue title bar (151, 131)-(380, 154) over the top of the bevel,
    // holding only blue and the light-grey title at (155, 136).
    EXPECT_EQ(s.At(151, 131), 1) << c.Label;
    EXPECT_EQ(s.At(380, 154), 1) << c.Label;
    EXPECT_EQ(s.At(150, 140), 15) << c.Label;
    EXPECT_EQ(s.At(381, 140), 8) << c.Label;
    EXPECT_EQ(s.At(200, 155), 7) << c.Label;
    const int title = CountIn(s, 151, 131, 380, 154, 7);
    EXPECT_GT(title, 20) << c.Label;
    EXPECT_EQ(title, CountIn(s, 156, 136, 187, 151, 7)) << c.Label;
    EXPECT_EQ(title + CountIn(s, 151, 131, 380, 154, 1), 230 * 24) << c.Label;

    // Buttons: (200, 220)-(255, 250) and (285, 220)-(340, 250), or the single
    // one (235, 220)-(290, 250); captions in dark grey.
    if (c.TwoButtons) {
      EXPECT_EQ(s.At(199, 245), 15) << c.Label;
      EXPECT_EQ(s.At(256, 251), 8) << c.Label;
      EXPECT_EQ(s.At(284, 245), 15) << c.Label;
      EXPECT_EQ(s.At(341, 245), 8) << c.Label;
      EXPECT_EQ(s.At(234, 245), 7) << c.Label;
      EXPECT_GT(CountIn(s, 211, 228, 242, 243, 8), 20) << c.Label;
      EXPECT_GT(CountIn(s, 296, 228, 327, 243, 8), 20) << c.Label;
    } else {
      EXPECT_EQ(s.At(234, 245), 15) << c.Label;
      EXPECT_EQ(s.At(291, 251), 8) << c.Label;
      EXPECT_EQ(s.At(199, 245), 7) << c.Label;
      EXPECT_EQ(s.At(341, 245), 7) << c.Label;
      EXPECT_GT(CountIn(s, 246, 228, 277, 243, 8), 20) << c.Label;
    }

    // Text lines in dark grey: one at y 180, or two at 170 and 190.
    const int above = CountIn(s, 155, 155, 375, 169, 8);
    const int top = CountIn(s, 155, 170, 375, 179, 8);
    const int middle = CountIn(s, 155, 180, 375, 195, 8);
    const int low = CountIn(s, 155, 196, 375, 205, 8);
    const int below = CountIn(s, 155, 206, 375, 217, 8);
    EXPECT_EQ(above, 0) << c.Label;
    EXPECT_EQ(below, 0) << c.Label;
    EXPECT_GT(middle, 0) << c.Label;
    if (c.TwoLines) {
      EXPECT_GT(top, 20) << c.Label;
      EXPECT_GT(low, 20) << c.Label;
    } else {
      EXPECT_EQ(top, 0) << c.Label;
      EXPECT_EQ(low, 0) << c.Label;
    }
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
    int16_t r = ChoiceBox(Text::Warning, Text::Overwrite, c.TwoButtons ? Text::Cancel : "", Text::AlreadyExists,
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
  int16_t r = ChoiceBox(Text::Warning, Text::Ok, Text::Cancel, Text::ReallyExit, "");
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

  // First: the one-button, two-line choice box and, apart from it and the
  // "ok" of the graphics start in the top-left corner, an empty screen.
  EXPECT_EQ(first.At(150, 130), 15);
  EXPECT_EQ(first.At(381, 261), 8);
  EXPECT_EQ(first.At(200, 140), 1);
  EXPECT_GT(CountIn(first, 156, 136, 187, 151, 7), 20);
  EXPECT_EQ(first.At(234, 245), 15);
  EXPECT_EQ(first.At(199, 245), 7);
  EXPECT_GT(CountIn(first, 155, 170, 375, 179, 8), 20);
  EXPECT_GT(CountIn(first, 155, 196, 375, 205, 8), 20);
  const int all = 640 * 480 - CountIn(first, 0, 0, 639, 479, 0);
  const int box = 232 * 132 - CountIn(first, 150, 130, 381, 261, 0);
  const int ok = 16 * 8 - CountIn(first, 0, 0, 15, 7, 0);
  EXPECT_GT(ok, 0);
  EXPECT_EQ(all, box + ok);

  // Second: the main window, with the box gone from the canvas.
  EXPECT_EQ(second.At(5, 200), 7);
  EXPECT_EQ(second.At(30, 17), 15);
  EXPECT_EQ(second.At(20, 85), 8);
  EXPECT_EQ(second.At(200, 140), 0);
  EXPECT_EQ(second.At(234, 245), 0);
  EXPECT_EQ(CountIn(second, 22, 87, 616, 396, 0), 595 * 310);
}

}  // namespace
