// The help box on the headless screen and in the real program: its panel,
// buttons and texts, what closes it, the details box over it, and the screen
// it gives back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/texts.h"
#include "ui/helpbox.h"
#include "ui_support.h"

namespace {

using HelpTest = PopUpTest;

TEST_F(HelpTest, PanelButtonsAndTextsStandWhereTheyBelong) {
  Start("move 600 400\nwait 50\nsnap help.png\nkey Enter\n");
  HelpBox();
  ExpectClosedCleanly();
  const Snapshot s = Snap("help.png");

  // The raised outer frame (120, 70)-(515, 290) with its grey band.
  EXPECT_EQ(s.At(120, 70), 15);
  EXPECT_EQ(s.At(121, 71), 15);
  EXPECT_EQ(s.At(120, 290), 8);
  EXPECT_EQ(s.At(515, 70), 8);
  EXPECT_EQ(s.At(515, 290), 8);
  EXPECT_EQ(s.At(514, 289), 8);
  EXPECT_EQ(s.At(125, 75), 7);
  EXPECT_EQ(s.At(510, 285), 7);
  // The black outline (129, 79)-(506, 281) and the sunken panel (130, 80)-(505, 280).
  EXPECT_EQ(s.At(129, 79), 0);
  EXPECT_EQ(s.At(129, 200), 0);
  EXPECT_EQ(s.At(506, 281), 0);
  EXPECT_EQ(s.At(130, 80), 8);
  EXPECT_EQ(s.At(131, 81), 8);
  EXPECT_EQ(s.At(130, 200), 8);
  EXPECT_EQ(s.At(300, 80), 8);
  EXPECT_EQ(s.At(505, 280), 15);
  EXPECT_EQ(s.At(504, 279), 15);
  EXPECT_EQ(s.At(505, 200), 15);
  EXPECT_EQ(s.At(300, 280), 15);

  // OK (160, 210)-(210, 235) and Details (160, 245)-(210, 270), raised.
  EXPECT_EQ(s.At(159, 209), 15);
  EXPECT_EQ(s.At(211, 236), 8);
  EXPECT_EQ(s.At(159, 244), 15);
  EXPECT_EQ(s.At(211, 271), 8);
  EXPECT_EQ(s.At(162, 212), 7);

  // The blue title " 帮助" at (260, 85): its glyphs cover 271 ... 302.
  const int blue = CountIn(s, 132, 82, 503, 278, 1);
  EXPECT_GT(blue, 20);
  EXPECT_EQ(blue, CountIn(s, 271, 85, 302, 100, 1));
  // The red first credit line at (320, 215).
  const int red = CountIn(s, 132, 82, 503, 278, 4);
  EXPECT_GT(red, 20);
  EXPECT_EQ(red, CountIn(s, 320, 215, 503, 230, 4));

  // Black: the five description lines 20 pixels apart from (140, 105), the
  // second credit line at (365, 245) and the two captions at (168, 215) and
  // (168, 250); nothing else on the panel.
  int black = 0;
  for (int i = 0; i < 5; ++i) {
    const int line = CountIn(s, 141, 105 + 20 * i, 503, 120 + 20 * i, 0);
    EXPECT_GT(line, 20) << "line " << i + 1;
    black += line;
  }
  const int credit = CountIn(s, 366, 245, 503, 260, 0);
  const int ok = CountIn(s, 169, 215, 200, 230, 0);
  const int details = CountIn(s, 169, 250, 200, 265, 0);
  EXPECT_GT(credit, 20);
  EXPECT_GT(ok, 20);
  EXPECT_GT(details, 20);
  EXPECT_EQ(CountIn(s, 132, 82, 503, 278, 0), black + credit + ok + details);
}

struct HelpCase {
  const char* Label;
  const char* Action;
  bool Closes;
};

TEST_F(HelpTest, EnterAndTheLeftButtonOnOkCloseIt) {
  const HelpCase cases[] = {
      {"Enter off the box", "move 600 400\nwait 20\nkey Enter\n", true},
      {"Enter on the details button", "move 185 257\nwait 20\nkey Enter\n", true},
      {"left click on OK", "click 185 222\n", true},
      {"left click on OK's corner", "click 161 234\n", true},
      {"Esc", "key Esc\n", false},
      {"a letter with the pointer on OK", "move 185 222\nwait 20\nkey a\n", false},
      {"right click on OK", "click 185 222 right\n", false},
      {"both buttons on OK", "click 185 222 both\n", false},
      {"left click on OK's edge", "click 160 222\n", false},
      {"left click on the panel", "click 300 150\n", false},
      {"right click on Details", "click 185 257 right\n", false},
      {"both buttons on Details", "click 185 257 both\n", false},
      {"left click on Details' edge", "click 185 245\n", false},
  };
  for (const HelpCase& c : cases) {
    std::remove((Dir / "after.png").c_str());
    Start(std::string("move 600 400\nwait 30\nsnap first.png\n") + c.Action + "wait 500\nsnap after.png\nkey Enter\n");
    HelpBox();
    ExpectClosedCleanly(c.Label);
    if (c.Closes) {
      EXPECT_FALSE(Exists(Dir / "after.png")) << c.Label << ": the box stayed open";
    } else {
      ASSERT_TRUE(Exists(Dir / "after.png")) << c.Label << ": the box closed";
      EXPECT_TRUE(SameIn(Snap("first.png"), Snap("after.png"), 120, 70, 515, 290)) << c.Label;
    }
  }
}

TEST_F(HelpTest, DetailsBoxOpensOverItAndGivesItBack) {
  Start(
      "move 600 400\nwait 30\nsnap help.png\n"
      "click 185 257\nwait 30\nsnap details.png\n"
      "click 262 235 right\nwait 30\nsnap back.png\n"
      "click 185 257\nwait 30\nclick 262 235\nwait 30\nsnap again.png\n"
      "click 185 222\n");
  HelpBox();
  ExpectClosedCleanly();
  const Snapshot help = Snap("help.png");
  const Snapshot details = Snap("details.png");

  // The details box is the one-button choice box (150, 130)-(381, 261) with
  // two lines, inside the help box's area.
  EXPECT_EQ(details.At(150, 130), 15);
  EXPECT_EQ(details.At(381, 261), 8);
  EXPECT_EQ(details.At(200, 140), 1);
  EXPECT_GT(CountIn(details, 156, 136, 187, 151, 7), 20);  // the title "详情"
  EXPECT_EQ(details.At(234, 245), 15);                      // the single button
  EXPECT_EQ(details.At(291, 251), 8);
  EXPECT_GT(CountIn(details, 155, 170, 375, 179, 8), 20);  // line 1 at y 170
  EXPECT_GT(CountIn(details, 155, 196, 375, 205, 8), 20);  // line 2 at y 190
  EXPECT_TRUE(SameIn(help, details, 120, 70, 515, 129));   // the help box around it is untouched
  EXPECT_TRUE(SameIn(help, details, 382, 130, 515, 290));

  // Confirmed, the details box leaves the help box as it was, every time.
  EXPECT_TRUE(SameIn(help, Snap("back.png"), 0, 0, 639, 479));
  EXPECT_TRUE(SameIn(help, Snap("again.png"), 0, 0, 639, 479));
}

// The help button of the real program's menu bar opens the box; Enter closes
// it and the window is as before.
TEST(HelpButton, OpensTheHelpBoxAndPutsTheWindowBack) {
  RunOptions o;
  o.Files["quilmara.dat"] = "larkspen\r\nNAME\r\n";
  o.Script =
      "move 620 470\nwait 50\nsnap before.png\n"
      "click 335 30\nwait 50\nsnap help.png\n"
      "key Enter\nwait 50\nsnap after.png\n"
      "move 620 470\nwait 20\nclose\nwait 50\nclick 227 235\nwait 50\nkey Enter\n";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot before, help, after;
  ASSERT_TRUE(ReadSnapshot(r / "before.png", before));
  ASSERT_TRUE(ReadSnapshot(r / "help.png", help));
  ASSERT_TRUE(ReadSnapshot(r / "after.png", after));
  EXPECT_EQ(help.At(120, 70), 15);
  EXPECT_EQ(help.At(515, 290), 8);
  EXPECT_EQ(help.At(129, 79), 0);
  EXPECT_EQ(help.At(130, 80), 8);
  EXPECT_GT(CountIn(help, 271, 85, 302, 100, 1), 20);
  EXPECT_FALSE(SameIn(before, help, 120, 70, 515, 290));
  EXPECT_TRUE(before.Pixels == after.Pixels);
}

}  // namespace
