// The mouse and keyboard interface over the headless mouse driver and
// keyboard: pointer visibility, click tests, keys in the button field, the
// keyboard buffer, and what the pointers look like on the screen: white
// over any picture, the hand's finger tip and the arrow's tip at the hot
// spot, the driver's own arrow rimmed in black, the mask bits.
#include "input/mouse.h"
#include "machine/hostcalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/settings.h"
#include "host/snapshot.h"
#include "machine/config.h"
#include "machine/graph.h"
#include "machine/keyboard.h"
#include "machine/mousedrv.h"
#include "support.h"

namespace {

// A fresh headless platform in graphics mode, the mouse module reset.
void Start(const TempDir& dir, const std::string& script, const char* adapter = "vga") {
  StartHeadlessGraphics(script, dir.Path, adapter);
  // The module state is cleared before the reset so that nothing an earlier test left, such as a
  // pointer flag still on, reaches this one. The platform comes first because ResetMouse looks for
  // the installed driver.
  MouseState = MouseModuleState{};
  ResetMouse();
}

// Polls the mouse until virtual time has reached ms milliseconds.
void PollUntil(int ms) {
  while (HostMicroseconds() < static_cast<int64_t>(ms) * 1000) PollMouse();
}

// ---- Pointer visibility -------------------------------------------------------

TEST(MouseVisibility, ShowTwiceThenHideOnceHides) {
  TempDir dir;
  Start(dir, "");
  ShowMouse();
  ShowMouse();
  EXPECT_TRUE(MouseDriverPointerVisible());
  // Visibility is a plain on or off state and not a count of nested shows, so this single hide
  // undoes both shows.
  HideMouse();
  EXPECT_FALSE(MouseDriverPointerVisible());
  EXPECT_FALSE(MouseState.CursorShown);
  ShowMouse();
  EXPECT_TRUE(MouseDriverPointerVisible()) << "one show after the hide shows it again";
}

TEST(MouseVisibility, RepeatedShowOrHideDoesNotCallTheDriver) {
  TempDir dir;
  Start(dir, "");
  // The counts are taken after the reset in Start and compared by difference, so driver calls made
  // before this point do not matter.
  const uint64_t shows = MouseDriver.ShowCalls, hides = MouseDriver.HideCalls;
  // Start leaves the pointer hidden, so this hide changes nothing and must not reach the driver.
  HideMouse();
  EXPECT_EQ(MouseDriver.HideCalls, hides) << "hide while hidden";
  ShowMouse();
  EXPECT_EQ(MouseDriver.ShowCalls, shows + 1);
  ShowMouse();
  ShowMouse();
  EXPECT_EQ(MouseDriver.ShowCalls, shows + 1) << "show while shown";
  HideMouse();
  HideMouse();
  EXPECT_EQ(MouseDriver.HideCalls, hides + 1);
  EXPECT_EQ(MouseDriver.ShowCalls, shows + 1);
}

TEST(MouseVisibility, ResetHidesThePointer) {
  TempDir dir;
  Start(dir, "");
  ShowMouse();
  // The reset has to clear the flag and the driver's pointer together. A show made while the
  // module believes the pointer is visible does not reach the driver, so a stale flag would keep
  // the pointer hidden until the next hide.
  ResetMouse();
  EXPECT_FALSE(MouseState.CursorShown);
  EXPECT_FALSE(MouseDriverPointerVisible());
  EXPECT_TRUE(MouseState.MousePresent);
  ShowMouse();
  EXPECT_TRUE(MouseDriverPointerVisible());
}

TEST(MouseVisibility, ResetWithoutADriverFindsNone) {
  TempDir dir;
  Start(dir, "");
  Machine.MouseInstalled = false;
  ResetMouse();
  EXPECT_FALSE(MouseState.MousePresent);
}

// ---- Click tests -----------------------------------------------------------------

TEST(MouseButtons, ClickTestsReportTheButtonsHeldNow) {
  struct Case {
    const char* Script;
    uint16_t Buttons;
    bool Any, Left, Right;
  };
  // Buttons is a bit mask, 1 for left and 2 for right, so both together give 3. The left and right
  // tests ask for exactly that one button: with 3 both of them are false while AnyButtonDown is
  // true.
  const Case cases[] = {{"", 0, false, false, false},
                        {"press left\n", 1, true, true, false},
                        {"press right\n", 2, true, false, true},
                        {"press both\n", 3, true, false, false},
                        {"press both\nwait 5\nrelease\n", 0, false, false, false}};
  for (const Case& c : cases) {
    TempDir dir;
    Start(dir, c.Script);
    // Ten milliseconds carry the clock past the release at 5 ms in the last script.
    PollUntil(10);
    EXPECT_EQ(AnyButtonDown(), c.Any) << c.Script;
    EXPECT_EQ(MouseState.Buttons, c.Buttons) << c.Script;
    EXPECT_EQ(LeftButtonDown(), c.Left) << c.Script;
    EXPECT_EQ(RightButtonDown(), c.Right) << c.Script;
    EXPECT_EQ(AnyButtonDown(), c.Any) << c.Script << ": a held button is reported by every call";
  }
}

TEST(MouseButtons, PollMouseXAndYReadThePosition) {
  TempDir dir;
  Start(dir, "move 123 234\n");
  // No PollMouse comes first, so these calls have to fetch the position themselves.
  EXPECT_EQ(PollMouseX(), 123);
  EXPECT_EQ(PollMouseY(), 234);
}

TEST(MouseButtons, WaitButtonReleaseKeepsWaitingWhileKeysArrive) {
  TempDir dir;
  Start(dir, "press left\nwait 10\nkey a\nkey Enter\nkey Up\nwait 50\nrelease\n");
  PollUntil(1);
  WaitButtonRelease();
  EXPECT_GE(HostMicroseconds(), 120000);
  EXPECT_EQ(MouseState.Buttons, 0);
  EXPECT_EQ(Keyboard.Count, 3) << "the keys stay waiting";
}

// ---- Keys ------------------------------------------------------------------------------

TEST(MouseKeys, ReadKeyGivesCharactersAndExtendedKeysAsScanPlus100) {
  struct Case {
    const char* Key;
    uint8_t Code;
  };
  // A character gives its own code and an extended key its scan code plus 100: Up has scan code 72
  // and gives 172, Shift+Tab has 15 and gives 115. The last two entries name a raw code and a raw
  // scan code, and scan 59 gives the same 159 as F1.
  const Case cases[] = {{"Up", 172},     {"Down", 180},    {"F1", 159},        {"F10", 168},   {"Left", 175},
                        {"Right", 177},  {"Home", 171},    {"End", 179},       {"PgUp", 173},  {"PgDn", 181},
                        {"Ins", 182},    {"Del", 183},     {"Shift+Tab", 115}, {"Alt+Q", 116}, {"Enter", 13},
                        {"Esc", 27},     {"Backspace", 8}, {"Tab", 9},         {"Space", 32},  {"Ctrl+A", 1},
                        {"Ctrl+C", 3},   {"a", 97},        {"Z", 90},          {"\\", 92},     {"code 200", 200},
                        {"scan 59", 159}};
  // All 26 keys go into one script. ReadKey waits for each key and takes it out before the next is
  // due, so the fifteen places of the keyboard buffer are never filled.
  std::string script;
  for (const Case& c : cases) script += std::string("key ") + c.Key + "\n";
  TempDir dir;
  Start(dir, script);
  for (const Case& c : cases) {
    EXPECT_EQ(ReadKey(), c.Code) << c.Key;
    // ReadKey leaves the code in the button field as well, so after Enter the field holds 13 and
    // no longer a button mask.
    EXPECT_EQ(MouseState.Buttons, c.Code) << c.Key;
  }
}

TEST(MouseKeys, KeyPressedDoesNotConsumeTheKey) {
  TempDir dir;
  Start(dir, "wait 1\nkey z\nkey Down\n");
  EXPECT_FALSE(KeyPressed());
  // z comes after the first millisecond and Down 20 ms later, so at 25 ms both keys have been
  // delivered at the latest by the next check at 45 ms.
  PollUntil(25);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'z');
  PollUntil(45);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 180);
  // One ReadKey takes an extended key whole; no second part of it stays behind to look like
  // another key.
  EXPECT_FALSE(KeyPressed());
}

TEST(MouseKeys, PollMouseAndKeyPutsAWaitingKeyInPlaceOfTheButtons) {
  struct Case {
    const char* Script;
    uint16_t Buttons;
  };
  // The code replaces the mask and is not combined with it: with both buttons held and Up waiting
  // the field is 172, where 3 or-ed in would give 175. Ctrl+B gives 2, the same number as the
  // right button, so the value alone does not tell the two apart.
  const Case cases[] = {{"move 100 120\npress left\nkey a\n", 'a'},
                        {"move 100 120\npress both\nkey Up\n", 172},
                        {"move 100 120\npress left\n", 1},
                        {"move 100 120\nkey Ctrl+B\n", 2}};
  for (const Case& c : cases) {
    TempDir dir;
    Start(dir, c.Script);
    PollMouseAndKey();
    EXPECT_EQ(MouseState.Buttons, c.Buttons) << c.Script;
    EXPECT_EQ(MouseState.X, 100) << c.Script;
    EXPECT_EQ(MouseState.Y, 120) << c.Script;
    EXPECT_FALSE(KeyPressed()) << c.Script << ": the key was read";
  }
}

TEST(MouseKeys, WaitClickOrKeyReturnsAtOnceWithAWaitingKeyAndConsumesIt) {
  TempDir dir;
  Start(dir, "key x\nkey y\n");
  WaitClickOrKey();
  EXPECT_EQ(MouseState.Buttons, 'x');
  EXPECT_EQ(MouseDriver.Polls, 1u) << "no second pass";
  EXPECT_EQ(Keyboard.Count, 0) << "x was consumed; y has not come yet";
  WaitClickOrKey();
  EXPECT_EQ(MouseState.Buttons, 'y');
  EXPECT_GE(HostMicroseconds(), 20000);
}

TEST(MouseKeys, WaitClickOrKeyWaitsForAPressOrAKey) {
  struct Case {
    const char* Script;
    uint16_t Buttons;
    int AfterMs;
  };
  const Case cases[] = {{"press right\n", 2, 0}, {"wait 100\nkey q\n", 'q', 100}, {"wait 70\npress left\n", 1, 70}};
  for (const Case& c : cases) {
    TempDir dir;
    Start(dir, c.Script);
    WaitClickOrKey();
    EXPECT_EQ(MouseState.Buttons, c.Buttons) << c.Script;
    EXPECT_GE(HostMicroseconds(), c.AfterMs * 1000) << c.Script;
    EXPECT_LT(HostMicroseconds(), c.AfterMs * 1000 + 100) << c.Script;
  }
}

TEST(MouseKeys, KeyboardBufferHoldsFifteenKeysAndDropsTheSixteenth) {
  TempDir dir;
  std::string script = "type abcdefghijklmnop\nwait 100\n";  // 16 keys, then 16 more from 420 ms
  for (int i = 0; i < 16; ++i) script += "key Up\n";
  Start(dir, script);
  // At 20 ms a key the sixteenth character comes at 300 ms and the script goes on at 420 ms, so
  // 310 ms lies between the two bursts with the buffer full.
  PollUntil(310);
  EXPECT_EQ(Keyboard.Count, 15);
  // A full buffer refuses the newest key and keeps the older ones: a to o come out in order and p
  // is the one missing.
  for (char c = 'a'; c <= 'o'; ++c) EXPECT_EQ(ReadKey(), c);
  EXPECT_FALSE(KeyPressed()) << "p was dropped";
  // The last Up comes at 420 + 15 * 20 = 720 ms. The buffer was emptied before, so this burst
  // again fills fifteen places and loses one key, which makes two dropped in all.
  PollUntil(730);
  EXPECT_EQ(Keyboard.Count, 15) << "an extended key takes one place";
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), 172);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(Keyboard.Dropped, 2u);
}

// ---- Position ---------------------------------------------------------------------------

TEST(MousePosition, ResetCentresThePointer) {
  struct Case {
    const char* Adapter;
    int X, Y;
  };
  // The centre is half the screen size of each adapter, such as 640 / 2 and 350 / 2 for ega, or
  // 720 / 2 and 348 / 2 for herc.
  const Case cases[] = {{"vga", 320, 240}, {"ega", 320, 175}, {"herc", 360, 174}};
  for (const Case& c : cases) {
    // The centre must come out the same whether or not graphics mode is on, so each adapter is
    // tried both ways.
    for (bool graphics : {false, true}) {
      TempDir dir;
      if (graphics)
        StartHeadlessGraphics("move 5 6\n", dir.Path, c.Adapter);
      else
        StartHeadless("move 5 6\n", dir.Path, c.Adapter);
      MouseState = MouseModuleState{};
      ResetMouse();
      // This poll takes the scripted move, so that the next reset has a position to undo.
      PollMouse();
      EXPECT_EQ(MouseState.X, 5);
      ResetMouse();
      // The centre is read back through a poll, so the reset must have moved the driver's pointer
      // and not just the module's own X and Y.
      PollMouse();
      EXPECT_EQ(MouseState.X, c.X) << c.Adapter << (graphics ? " in graphics mode" : " before graphics mode");
      EXPECT_EQ(MouseState.Y, c.Y) << c.Adapter << (graphics ? " in graphics mode" : " before graphics mode");
    }
  }
}

TEST(MousePosition, MoveIsKeptInsideTheScreen) {
  struct Case {
    const char* Adapter;
    int X, Y, ExpectedX, ExpectedY;
  };
  // Each axis is limited by itself to 0 and the size less one: -1,300 becomes 0,300 and keeps its
  // row, and 320,480 becomes 320,479 and keeps its column.
  const Case cases[] = {{"vga", -5, -7, 0, 0},      {"vga", 700, 500, 639, 479}, {"vga", 639, 479, 639, 479},
                        {"vga", -1, 300, 0, 300},   {"vga", 320, 480, 320, 479}, {"ega", 700, 400, 639, 349},
                        {"herc", 800, 10, 719, 10}, {"vga", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    TempDir dir;
    Start(dir, "move " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\n", c.Adapter);
    PollMouse();
    EXPECT_EQ(MouseState.X, c.ExpectedX) << c.Adapter << " " << c.X << "," << c.Y;
    EXPECT_EQ(MouseState.Y, c.ExpectedY) << c.Adapter << " " << c.X << "," << c.Y;
  }
}

// ---- Pointer shapes ------------------------------------------------------------------------

// The program's pointers: the hand over the controls, the arrow over the
// canvas, and the brushes' pointers.
struct NamedShape {
  const CursorShape* Shape;
  const char* Name;
};
const NamedShape kProgramShapes[] = {{&CursorHand, "hand"},
                                     {&CursorArrow, "arrow"},
                                     {&CursorBrushLarge, "large brush"},
                                     {&CursorBrushMedium, "medium brush"},
                                     {&CursorBrushSmall, "small brush"}};

// What a pixel under the pointer shows: AND with the screen mask, then XOR
// with the cursor mask, over all four bits.
int UnderPointer(int pixel, bool screenBit, bool cursorBit) {
  // With pixel 5, both bits set give 5 ^ 15 = 10, the screen bit alone keeps 5, the cursor bit
  // alone gives 15 and neither gives 0.
  return ((screenBit ? pixel : 0) ^ (cursorBit ? 15 : 0)) & 15;
}

// Steps of 3 across and 5 down share no factor with 16, so the pattern repeats only after sixteen
// pixels along either axis, and a pointer or picture shifted by fewer along one axis is noticed.
int Background(int x, int y) { return (3 * x + 5 * y) % 16; }

constexpr int kAtX = 300, kAtY = 200;  // where the pointer is put to be looked at

// The whole screen in one colour, or in all of them (Background) when Value is -1.
void PaintScreen(int value) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PutPixel(x, y, static_cast<uint16_t>(value < 0 ? Background(x, y) : value));
}

// The screen as a pointer snapshot shows it with the pointer shown at
// (kAtX, kAtY) over a screen of Value: the program's Shape, or the one the
// driver has when Shape is null.
std::vector<uint8_t> ShownOver(const CursorShape* shape, int value) {
  PaintScreen(value);
  if (shape) SetCursorShape(*shape);
  ShowMouse();
  MouseDriverSetPosition(kAtX, kAtY);
  return ComposeScreen(true);
}

using PixelSet = std::set<std::pair<int, int>>;

// The pixels (x, y) where the pointer shows the value V over a screen of Value.
PixelSet Showing(const CursorShape* shape, int value, int v) {
  const std::vector<uint8_t> shown = ShownOver(shape, value);
  PixelSet set;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (shown[static_cast<size_t>(y) * 640 + x] == v) set.insert({x, y});
  return set;
}
PixelSet WhiteOverBlack(const CursorShape* shape) { return Showing(shape, 0, 15); }

// True when every pixel of the 16 x 16 image at (Left, Top) outside Set is
// joined to the outside of the image by pixels outside Set: Set has no holes.
bool HasNoHoles(const PixelSet& set, int left, int top) {
  PixelSet reached;
  std::queue<std::pair<int, int>> todo;
  for (int i = -1; i <= 16; ++i)
    for (const auto& p : {std::pair{left + i, top - 1}, std::pair{left + i, top + 16}, std::pair{left - 1, top + i},
                          std::pair{left + 16, top + i}})
      if (reached.insert(p).second) todo.push(p);
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop();
    for (const auto& n : {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}}) {
      if (n.first < left || n.first >= left + 16 || n.second < top || n.second >= top + 16) continue;
      if (!set.count(n) && reached.insert(n).second) todo.push(n);
    }
  }
  for (int y = top; y < top + 16; ++y)
    for (int x = left; x < left + 16; ++x)
      if (!set.count({x, y}) && !reached.count({x, y})) return false;
  return true;
}

TEST(MouseShapes, PointerShowsOnlyInPointerSnapshotsAtItsHotSpot) {
  for (const NamedShape& s : kProgramShapes) {
    TempDir dir;
    Start(dir, "move 100 90\nwait 1\nsnap plain.png\nsnapcursor pointer.png\nwait 1\n");
    PaintScreen(-1);
    std::vector<uint8_t> before = Graph.Pixels;
    SetCursorShape(*s.Shape);
    ShowMouse();
    PollUntil(2);
    EXPECT_EQ(Graph.Pixels, before) << s.Name << ": the pointer is not drawn into the screen";
    Snapshot plain, pointer;
    ASSERT_TRUE(ReadSnapshot(dir / "plain.png", plain)) << s.Name;
    ASSERT_TRUE(ReadSnapshot(dir / "pointer.png", pointer)) << s.Name;
    EXPECT_EQ(plain.Pixels, before) << s.Name;
    const int left = 100 - s.Shape->HotX, top = 90 - s.Shape->HotY;
    EXPECT_EQ(SnapshotDifference(pointer, 0, 0, 639, 479,
                                 [&](int x, int y) {
                                   const int r = y - top, c = x - left;
                                   if (r < 0 || r >= 16 || c < 0 || c >= 16) return Background(x, y);
                                   return UnderPointer(Background(x, y), s.Shape->ScreenMask[r] & (0x8000 >> c),
                                                       s.Shape->CursorMask[r] & (0x8000 >> c));
                                 }),
              "")
        << s.Name;
  }
}

// Each of the program's pointers is drawn in white and lets the screen show
// through everywhere else: over any screen it is white in the same pixels,
// those it is white in over black, all within its 16 x 16 image. None
// inverts the screen or blacks it out.
TEST(MouseShapes, EachPointerIsWhiteOverAnyScreenAndShowsTheScreenElsewhere) {
  TempDir dir;
  Start(dir, "");
  for (const NamedShape& s : kProgramShapes) {
    const PixelSet white = WhiteOverBlack(s.Shape);
    EXPECT_GE(white.size(), 16u) << s.Name << ": it shows over black";
    const int left = kAtX - s.Shape->HotX, top = kAtY - s.Shape->HotY;
    for (const auto& [x, y] : white)
      ASSERT_TRUE(x >= left && x < left + 16 && y >= top && y < top + 16) << s.Name << " at " << x << "," << y;
    for (int value : {7, 9, 15, -1}) {
      const std::vector<uint8_t> shown = ShownOver(s.Shape, value);
      std::vector<uint8_t> want = Graph.Pixels;
      for (const auto& [x, y] : white) want[static_cast<size_t>(y) * 640 + x] = 15;
      EXPECT_EQ(FirstDifference(shown, want), "") << s.Name << " over " << value;
    }
  }
}

// The hand is a white outline whose raised index finger has its tip at the
// hot spot: nothing above the tip, the finger narrow and hollow below it,
// the hand below the finger wide.
TEST(MouseShapes, TheHandsHotSpotIsTheFingerTip) {
  TempDir dir;
  Start(dir, "");
  const PixelSet white = WhiteOverBlack(&CursorHand);
  EXPECT_TRUE(white.count({kAtX, kAtY})) << "the tip is at the pointer's position";
  int widest = 0;
  for (int y = kAtY - 16; y < kAtY + 16; ++y) {
    int l = 640, r = -1;
    for (const auto& [px, py] : white)
      if (py == y) l = std::min(l, px), r = std::max(r, px);
    if (r < 0) continue;
    EXPECT_GE(y, kAtY) << "nothing above the tip";
    if (y < kAtY + 5) {
      EXPECT_GE(l, kAtX - 1) << "the finger, row " << y;
      EXPECT_LE(r, kAtX + 1) << "the finger, row " << y;
    }
    widest = std::max(widest, r - l + 1);
  }
  EXPECT_GE(widest, 10) << "the hand is wider than its finger";
  for (int y = kAtY + 1; y < kAtY + 5; ++y) {
    EXPECT_FALSE(white.count({kAtX, y})) << "the finger is hollow, row " << y;
    EXPECT_TRUE(white.count({kAtX - 1, y}) && white.count({kAtX + 1, y})) << "the finger's sides, row " << y;
  }
}

// The arrow is solid white with its tip at the hot spot and points to the
// top left: nothing above or left of the tip, its head widening row by row
// below it, no hole in it.
TEST(MouseShapes, TheArrowIsSolidAndPointsUpLeftFromItsTip) {
  TempDir dir;
  Start(dir, "");
  const PixelSet white = WhiteOverBlack(&CursorArrow);
  EXPECT_TRUE(white.count({kAtX, kAtY})) << "the tip is at the pointer's position";
  for (const auto& [x, y] : white) ASSERT_TRUE(x >= kAtX && y >= kAtY) << x << "," << y;
  int width = 0;
  for (int y = kAtY; y < kAtY + 10; ++y) {
    int w = 0;
    while (white.count({kAtX + w, y})) ++w;
    EXPECT_GE(w, width) << "the head widens, row " << y;
    width = w;
  }
  EXPECT_GE(width, 8) << "the head's widest row";
  EXPECT_TRUE(HasNoHoles(white, kAtX - CursorArrow.HotX, kAtY - CursorArrow.HotY));
}

// Until the program sets a pointer the driver shows its own: a white arrow
// with a black rim all round it, which shows over black and over white, its
// tip at the hot spot and the rest below and right of it.
TEST(MouseShapes, TheDriversOwnArrowHasABlackRimAroundItsWhiteBody) {
  TempDir dir;
  Start(dir, "");
  const PixelSet body = Showing(nullptr, 0, 15), rim = Showing(nullptr, 15, 0);
  EXPECT_GE(body.size(), 20u) << "white over black";
  EXPECT_GE(rim.size(), 20u) << "black over white";
  EXPECT_TRUE(rim.count({kAtX, kAtY})) << "the rim's tip is at the pointer's position";
  for (const PixelSet* set : {&body, &rim})
    for (const auto& [x, y] : *set)
      ASSERT_TRUE(x >= kAtX && x < kAtX + 16 && y >= kAtY && y < kAtY + 16) << x << "," << y;
  for (const auto& [x, y] : body) {
    ASSERT_FALSE(rim.count({x, y})) << x << "," << y;
    for (const auto& n : {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}})
      EXPECT_TRUE(body.count(n) || rim.count(n)) << "the body touches the screen at " << n.first << "," << n.second;
  }
  const std::vector<uint8_t> shown = ShownOver(nullptr, -1);
  std::vector<uint8_t> want = Graph.Pixels;
  for (const auto& [x, y] : body) want[static_cast<size_t>(y) * 640 + x] = 15;
  for (const auto& [x, y] : rim) want[static_cast<size_t>(y) * 640 + x] = 0;
  EXPECT_EQ(FirstDifference(shown, want), "") << "over every colour";
}

// Every combination of the two mask bits over a grey screen, with the
// pointer at the screen's corner so that part of it is cut off.
TEST(MouseShapes, MaskBitsAndOrInvertTheScreenAndAreCutAtTheEdge) {
  CursorShape shape{};
  for (int r = 0; r < 16; ++r) {
    shape.ScreenMask[r] = 0xF0F0;  // columns 0-3 and 8-11 keep the screen
    shape.CursorMask[r] = 0xCCCC;  // columns 0, 1, 4, 5, 8, 9 ... flip
  }
  // A hot spot in the middle lets the shape hang over an edge. At 639,479 it starts at 631,471 and
  // nine columns and rows remain; at 4,3 it starts at -4,-5 and twelve columns and eleven rows
  // remain.
  shape.HotX = 8;
  shape.HotY = 8;
  TempDir dir;
  // Each snapshot has its own move before it, and the wait between lets one shown pointer be taken
  // at both corners.
  Start(dir, "move 639 479\nwait 1\nsnapcursor corner.png\nmove 4 3\nwait 1\nsnapcursor top.png\nwait 1\n");
  SetFillStyle(SolidFill, 7);
  Bar(0, 0, 639, 479);
  SetCursorShape(shape);
  ShowMouse();
  PollUntil(3);
  struct Case {
    const char* File;
    int X, Y;
  };
  const Case cases[] = {{"corner.png", 639, 479}, {"top.png", 4, 3}};
  for (const Case& c : cases) {
    Snapshot snap;
    ASSERT_TRUE(ReadSnapshot(dir / c.File, snap)) << c.File;
    EXPECT_EQ(SnapshotDifference(snap, 0, 0, 639, 479,
                                 [&](int x, int y) {
                                   // The start may be negative: in top.png the screen's pixel 0,0
                                   // shows column 4, row 5 of the shape.
                                   const int r = y - (c.Y - 8), col = x - (c.X - 8);
                                   if (r < 0 || r >= 16 || col < 0 || col >= 16) return 7;
                                   const bool s = (col % 8) < 4, k = (col % 4) < 2;
                                   // On colour 7, column 0 is kept and flipped to 8, column 2
                                   // stays 7, column 4 is cleared and flipped to 15, and column 6
                                   // is cleared to 0.
                                   return s ? (k ? 8 : 7) : (k ? 15 : 0);
                                 }),
              "")
        << c.File;
  }
}

TEST(MouseShapes, HiddenPointerIsNotInPointerSnapshots) {
  TempDir dir;
  Start(dir, "move 50 50\nwait 1\nsnapcursor hidden.png\nwait 1\n");
  SetCursorShape(CursorArrow);
  // The pointer is shown first so that the hide has something to undo before the snapshot falls
  // due.
  ShowMouse();
  HideMouse();
  PollUntil(2);
  Snapshot snap;
  ASSERT_TRUE(ReadSnapshot(dir / "hidden.png", snap));
  EXPECT_EQ(snap.Pixels, Graph.Pixels);
}

}  // namespace
