// Every pop-up tells the hook as it opens and once it has closed, with the
// area it must give back; the check of the long test sessions built on it
// finds a pop-up that leaves the screen changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "popupcheck.h"
#include "ui/boxes.h"
#include "ui/helpbox.h"
#include "ui/inputbox.h"
#include "ui/menus.h"
#include "ui/popupwatch.h"
#include "ui_support.h"

namespace {

using PopupWatchTest = PopUpTest;

struct Opening {
  int X1, Y1, X2, Y2;
  const void* Owner;
};
std::vector<Opening> openings;
std::vector<std::string> closings;

TEST_F(PopupWatchTest, EveryPopUpReportsItsAreaAsItOpensAndItsNameOnceClosed) {
  Start("move 600 20\nwait 20\nkey Enter\nwait 20\nkey Enter\nwait 20\nclick 262 235\nwait 20\nkey Enter\n"
        "wait 20\nkey Enter\n");
  openings.clear();
  closings.clear();
  PopupWatch.Opened = [](int x1, int y1, int x2, int y2, const void* owner) {
    openings.push_back({x1, y1, x2, y2, owner});
  };
  PopupWatch.Closed = [](const char* what, const void*) { closings.push_back(what); };
  PopupList m;
  SetUpMenu(m, 100, 100, 110, Text::ToolsItems, 4);
  EXPECT_EQ(ListMenu(m), 1u);
  CloseMenu(m);
  MessageBox(Text::Warning, Text::FileSaved);
  EXPECT_EQ(ChoiceBox(Text::Warning, Text::Ok, "", Text::BlockExists, ""), 1);
  std::string text = "A";
  InputBox(Text::PathCaption, text);
  HelpBox();
  ExpectClosedCleanly();

  ASSERT_EQ(openings.size(), 5u);
  EXPECT_EQ(openings[0].X1, 100);  // the menu's own area, the whole screen for the others
  EXPECT_EQ(openings[0].Y1, 100);
  EXPECT_EQ(openings[0].X2, 210);
  EXPECT_EQ(openings[0].Y2, 250);
  EXPECT_EQ(openings[0].Owner, &m);
  for (size_t i = 1; i < openings.size(); ++i) {
    EXPECT_EQ(openings[i].X1, 0) << i;
    EXPECT_EQ(openings[i].Y2, 479) << i;
    EXPECT_EQ(openings[i].Owner, nullptr) << i;
  }
  EXPECT_EQ(closings,
            (std::vector<std::string>{"a menu", "a message box", "a choice box", "the text input dialog", "the help box"}));
}

TEST_F(PopupWatchTest, TheCheckOfLongSessionsFindsAPopUpThatLeavesTheScreenChanged) {
  Start("move 600 20\nwait 20\nkey Enter\n");
  StartPopupCheck();
  MessageBox(Text::Warning, Text::FileSaved);
  EXPECT_EQ(PopupCheck.Checked, 1u);
  EXPECT_EQ(PopupCheck.Violations, 0u);
  // A pop-up of the test's own that leaves a pixel behind.
  PopupOpened(10, 10, 20, 20);
  PutPixel(15, 16, static_cast<uint16_t>(Px(15, 16) ^ 1));
  PopupClosed("a faulty pop-up");
  EXPECT_EQ(PopupCheck.Checked, 2u);
  EXPECT_EQ(PopupCheck.Violations, 1u);
  EXPECT_EQ(PopupCheck.FirstViolation.rfind("a faulty pop-up changed (15, 16)", 0), 0u) << PopupCheck.FirstViolation;
  EXPECT_TRUE(PopupCheck.Stack.empty());
}

}  // namespace
