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
  EXPECT_EQ(HelpBoxPicture().Difference(Snap("help.png")), "");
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
  EXPECT_EQ(HelpBoxPicture().Difference(help), "");

  // The details box is the one-button choice box with two lines over the
  // help box, which stays as it was around it.
  Expected details = HelpBoxPicture();
  details.Over(ChoiceBoxPicture(Text::Details, Text::Ok, "", Text::DetailsLine1, Text::DetailsLine2));
  EXPECT_EQ(details.Difference(Snap("details.png")), "");

  // Confirmed, the details box leaves the help box as it was, every time.
  EXPECT_TRUE(SameIn(help, Snap("back.png"), 0, 0, 639, 479));
  EXPECT_TRUE(SameIn(help, Snap("again.png"), 0, 0, 639, 479));
}

// The help button of the real program's menu bar opens the box; Enter closes
// it and the window is as before.
TEST(HelpButton, OpensTheHelpBoxAndPutsTheWindowBack) {
  TempDir dir;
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
  StartReferenceScreen(dir);
  EXPECT_EQ(HelpBoxPicture().Difference(help), "");
  CloseFont();
  EXPECT_TRUE(before.Pixels == after.Pixels);
}

}  // namespace
