// Pop-up list menus on the headless screen: the box, the items and the XOR
// highlight where the 35-pixel pitch puts them, the choosing loop driven by
// scripts (mouse, arrows, Enter, Esc, keys as buttons, the strict hot zones),
// and the screen and heap given back by CloseMenu, also when pop-ups nest.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/texts.h"
#include "host/settings.h"
#include "machine/hostcalls.h"
#include "ui/boxes.h"
#include "ui/menus.h"
#include "ui_support.h"

namespace {

// The test menu: L 100, T 100, W 110, four items. Item k's band runs over
// x 104 ... 208 and y 110 + 35 (k - 1) ... 135 + 35 (k - 1).
constexpr int L = 100, T = 100, W = 110, N = 4;

// Item texts that are the same in both languages, as file names are.
std::vector<Text::Phrase> Names(std::initializer_list<const char*> names) {
  std::vector<Text::Phrase> items;
  for (const char* n : names) items.push_back({n, n});
  return items;
}

class MenuTest : public PopUpTest {
 protected:
  void SetUpTestMenu(PopupList& m) { SetUpMenu(m, L, T, W, Text::ToolsItems, N); }
  static std::vector<std::string> Items() { return {Text::ToolsItems, Text::ToolsItems + N}; }
};

struct MenuCase {
  const char* Label;
  const char* Start;   // where the pointer is when the menu opens
  const char* Script;  // what the user does then
  uint16_t Result;
};

TEST_F(MenuTest, ChoosingLoopAnswersTheItemChosenOrZero) {
  const MenuCase cases[] = {
      {"click on item 2", "400 400", "click 150 157\n", 2},
      {"click on item 4", "400 400", "click 150 227\n", 4},
      {"both buttons on item 1", "400 400", "click 150 122 both\n", 1},
      {"Enter without moving", "400 400", "key Enter\n", 1},
      {"Down, Down, Enter", "400 400", "key Down\nkey Down\nkey Enter\n", 3},
      {"Up on item 1 goes to the last", "400 400", "key Up\nkey Enter\n", 4},
      {"Up, Up", "400 400", "key Up\nkey Up\nkey Enter\n", 3},
      {"Down on the last goes to item 1", "400 400", "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n", 1},
      {"click without moving after an arrow", "400 400", "key Down\npress left\nwait 20\nrelease\nwait 20\n", 2},
      {"click without moving on item 4", "150 227", "press left\nwait 20\nrelease\nwait 20\n", 1},
      {"the mouse takes over once it moves", "400 400", "key Down\nkey Down\nmove 150 122\nwait 20\nkey Enter\n", 1},
      {"an arrow moves on from the mouse's item", "400 400", "move 150 192\nwait 20\nkey Down\nkey Enter\n", 4},
      {"click in the gap between items 1 and 2", "400 400", "click 150 140\n", 0},
      {"Enter with the pointer in the gap", "400 400", "move 150 140\nwait 20\nkey Enter\n", 0},
      {"click above the first band", "400 400", "click 150 108\n", 0},
      {"click off the menu", "400 400", "click 300 157\n", 0},
      {"click on x = L + 3", "400 400", "click 103 157\n", 0},
      {"click on x = L + 4", "400 400", "click 104 157\n", 2},
      {"click on x = L + W", "400 400", "click 210 157\n", 0},
      {"click on x = L + W - 1", "400 400", "click 209 157\n", 2},
      {"click on a band's first row", "400 400", "click 150 145\n", 0},
      {"click on a band's second row", "400 400", "click 150 146\n", 2},
      {"click on a band's last row", "400 400", "click 150 170\n", 0},
      {"click on a band's last row but one", "400 400", "click 150 169\n", 2},
      {"no item, then Up", "400 400", "move 150 140\nwait 20\nkey Up\nkey Enter\n", 4},
      {"no item, then Down", "400 400", "move 150 140\nwait 20\nkey Down\nkey Enter\n", 1},
      {"Ctrl+A acts as the left button", "400 400", "key Down\nkey code 1\n", 2},
      {"Ctrl+C acts as both buttons", "400 400", "key Down\nkey code 3\n", 2},
      {"Ctrl+B acts as the right button", "400 400", "key Down\nkey code 2\n", 0},
      {"right button on an item", "400 400", "click 150 157 right\n", 0},
      {"Esc", "400 400", "key Down\nkey Esc\n", 0},
      {"other keys change nothing", "400 400", "key a\nkey Left\nkey F1\nkey Down\nkey Enter\n", 2},
  };
  for (const MenuCase& c : cases) {
    Start(std::string("move ") + c.Start + "\nwait 20\n" + c.Script);
    PopupList m;
    SetUpTestMenu(m);
    EXPECT_EQ(ListMenu(m), c.Result) << c.Label;
    EXPECT_EQ(m.Left, L + 3) << c.Label;
    EXPECT_EQ(Heap.BlocksInUse, 1u) << c.Label << ": only the background is kept while the menu is open";
    CloseMenu(m);
    ExpectClosedCleanly(c.Label);
  }
}

TEST_F(MenuTest, LeftButtonAndEnterWaitForTheRelease) {
  struct Case {
    const char* Label;
    const char* Script;
    uint16_t Result;
    bool Waits;  // returns only after the release at 300 ms
  };
  const Case cases[] = {
      {"held when the menu opens", "move 400 400\npress left\nwait 300\nrelease\n", 1, true},
      {"left held on item 2", "move 400 400\nwait 20\nmove 150 157\nwait 20\npress left\nwait 260\nrelease\n", 2,
       true},
      {"both held on item 3", "move 400 400\nwait 20\nmove 150 192\nwait 20\npress both\nwait 260\nrelease\n", 3,
       true},
      {"Enter with the left button held", "move 400 400\nwait 20\npress left\nkey Enter\nwait 260\nrelease\n", 1,
       true},
      {"right held on item 2", "move 400 400\nwait 20\nmove 150 157\nwait 20\npress right\nwait 260\nrelease\n", 0,
       false},
      {"Esc with the left button held", "move 400 400\nwait 20\npress left\nkey Esc\nwait 260\nrelease\n", 0, false},
  };
  for (const Case& c : cases) {
    Start(c.Script);
    PopupList m;
    SetUpTestMenu(m);
    const uint16_t r = ListMenu(m);
    const int64_t at = HostMicroseconds();
    EXPECT_EQ(r, c.Result) << c.Label;
    if (c.Waits) {
      EXPECT_GE(at, 300'000) << c.Label;
      EXPECT_EQ(MouseState.Buttons, 0) << c.Label;
    } else {
      EXPECT_LT(at, 300'000) << c.Label;
      EXPECT_TRUE(AnyButtonDown()) << c.Label << ": the button is still held";
    }
    CloseMenu(m);
    ExpectClosedCleanly(c.Label);
  }
}

TEST_F(MenuTest, BoxItemsAndHighlightStandAtThePitch) {
  Start("move 400 400\nwait 20\nmove 150 192\nwait 30\nsnap track.png\nkey Enter\n");
  PopupList m;
  SetUpTestMenu(m);
  ASSERT_EQ(ListMenu(m), 3u);
  const Snapshot shown = ScreenNow();  // the menu stays drawn with item 3 highlighted
  CloseMenu(m);
  ExpectClosedCleanly();

  // The raised box of four 35-pixel rows with the items, and item 3 under
  // the highlight, while the pointer tracks and after the choice.
  for (const Snapshot& s : {Snap("track.png"), shown})
    EXPECT_EQ(MenuPicture(L, T, W, Items(), 3).Difference(s), "");
}

TEST_F(MenuTest, HighlightFollowsThePointerAndLeavesInTheGap) {
  Start(
      "move 400 400\nwait 20\n"
      "move 150 122\nwait 20\nsnap one.png\n"
      "move 150 227\nwait 20\nsnap four.png\n"
      "move 150 210\nwait 20\nsnap gap.png\n"
      "key Up\nsnap up.png\nkey Enter\n");
  PopupList m;
  SetUpTestMenu(m);
  EXPECT_EQ(ListMenu(m), 4u);
  CloseMenu(m);
  ExpectClosedCleanly();
  struct Expect {
    const char* File;
    int Lit;  // the highlighted item, 0 for none
  };
  for (const Expect& e : {Expect{"one.png", 1}, Expect{"four.png", 4}, Expect{"gap.png", 0}, Expect{"up.png", 4}})
    EXPECT_EQ(MenuPicture(L, T, W, Items(), e.Lit).Difference(Snap(e.File)), "") << e.File;
}

TEST_F(MenuTest, EmptyListChoosesNothingAndDrawsNothing) {
  Start("move 150 157\nwait 20\nclick 150 157\n");
  PopupList m;
  SetUpMenu(m, L, T, W, Text::ToolsItems, 0);
  EXPECT_EQ(ListMenu(m), 0u);
  EXPECT_EQ(m.Left, L);
  EXPECT_TRUE(Graph.Pixels == Before);
  EXPECT_EQ(Heap.Allocations, 0u);
  CloseMenu(m);
  EXPECT_TRUE(Graph.Pixels == Before);
  ExpectNoImageBlocks();
}

TEST_F(MenuTest, MoreThanFifteenItemsShowFifteen) {
  Start("move 600 20\nkey Up\nkey Enter\n");
  PopupList m;
  const std::vector<Text::Phrase> names =
      Names({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"});
  SetUpMenu(m, 220, 0, 165, names.data(), 16);
  EXPECT_EQ(ListMenu(m), 15u);
  CloseMenu(m);
  ExpectClosedCleanly();
}

TEST_F(MenuTest, NestedPopUpsPutEachOtherBack) {
  // The Edit menu with its Line type sub-menu; a message box over the Edit
  // menu; the file list of 15 names, which runs off the bottom of the screen.
  Start("move 600 20\nkey Down\nkey Enter\nwait 20\nkey Down\nkey Down\nkey Enter\n");
  SetUpMenu(MenuC, 70, 60, 110, Text::EditMenuItems, 8);
  EXPECT_EQ(ListMenu(MenuC), 2u);
  const std::vector<uint8_t> parent = Graph.Pixels;
  SetUpMenu(MenuA, 130, 60, 110, Text::LineTypeItems, 5);
  EXPECT_EQ(ListMenu(MenuA), 3u);
  // The parent's chosen item stays highlighted left of the sub-menu.
  EXPECT_GT(CountValue(74, 105, 129, 130, 9), 0);
  CloseMenu(MenuA);
  EXPECT_TRUE(Graph.Pixels == parent) << "the sub-menu did not give the parent back";
  CloseMenu(MenuC);
  ExpectClosedCleanly("sub-menu");

  Start("move 600 20\nkey Enter\nwait 20\nkey Enter\n");
  SetUpMenu(MenuC, 70, 60, 110, Text::EditMenuItems, 8);
  EXPECT_EQ(ListMenu(MenuC), 1u);
  const std::vector<uint8_t> menu = Graph.Pixels;
  MessageBox(Text::Warning, Text::MoveNoBlock);
  EXPECT_TRUE(Graph.Pixels == menu) << "the message box did not give the menu back";
  CloseMenu(MenuC);
  ExpectClosedCleanly("message box over a menu");

  Start("move 600 20\nkey Up\nkey Enter\n");
  const std::vector<Text::Phrase> names = Names({"A.GSG", "B.GSG", "C.GSG", "D.GSG", "E.GSG", "F.GSG", "G.GSG",
                                                 "H.GSG", "I.GSG", "J.GSG", "K.GSG", "L.GSG", "M.GSG", "N.GSG", "O.GSG"});
  SetUpMenu(MenuA, 220, 60, 165, names.data(), 15);
  EXPECT_EQ(ListMenu(MenuA), 15u);
  CloseMenu(MenuA);
  ExpectClosedCleanly("file list of 15 names");
}

}  // namespace
