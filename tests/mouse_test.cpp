// The mouse and keyboard interface over the headless mouse driver and
// keyboard: pointer visibility, click tests, keys in the button field, the
// keyboard buffer, pointer shapes and how the pointer shows on the screen.
#include "input/mouse.h"
#include "machine/hostcalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/settings.h"
#include "machine/config.h"
#include "machine/graph.h"
#include "machine/keyboard.h"
#include "machine/mousedrv.h"
#include "support.h"

namespace {

// A fresh headless platform in graphics mode, the mouse module reset.
void Start(const TempDir& dir, const std::string& script, const char* adapter = "vga") {
  StartHeadlessGraphics(script, dir.Path, adapter);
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
  HideMouse();
  EXPECT_FALSE(MouseDriverPointerVisible());
  EXPECT_FALSE(MouseState.CursorShown);
  ShowMouse();
  EXPECT_TRUE(MouseDriverPointerVisible()) << "one show after the hide shows it again";
}

TEST(MouseVisibility, RepeatedShowOrHideDoesNotCallTheDriver) {
  TempDir dir;
  Start(dir, "");
  const uint64_t shows = MouseDriver.ShowCalls, hides = MouseDriver.HideCalls;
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
  const Case cases[] = {{"", 0, false, false, false},
                        {"press left\n", 1, true, true, false},
                        {"press right\n", 2, true, false, true},
                        {"press both\n", 3, true, false, false},
                        {"press both\nwait 5\nrelease\n", 0, false, false, false}};
  for (const Case& c : cases) {
    TempDir dir;
    Start(dir, c.Script);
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
  const Case cases[] = {{"Up", 172},     {"Down", 180},    {"F1", 159},        {"F10", 168},   {"Left", 175},
                        {"Right", 177},  {"Home", 171},    {"End", 179},       {"PgUp", 173},  {"PgDn", 181},
                        {"Ins", 182},    {"Del", 183},     {"Shift+Tab", 115}, {"Alt+Q", 116}, {"Enter", 13},
                        {"Esc", 27},     {"Backspace", 8}, {"Tab", 9},         {"Space", 32},  {"Ctrl+A", 1},
                        {"Ctrl+C", 3},   {"a", 97},        {"Z", 90},          {"\\", 92},     {"code 200", 200},
                        {"scan 59", 159}};
  std::string script;
  for (const Case& c : cases) script += std::string("key ") + c.Key + "\n";
  TempDir dir;
  Start(dir, script);
  for (const Case& c : cases) {
    EXPECT_EQ(ReadKey(), c.Code) << c.Key;
    EXPECT_EQ(MouseState.Buttons, c.Code) << c.Key;
  }
}

TEST(MouseKeys, KeyPressedDoesNotConsumeTheKey) {
  TempDir dir;
  Start(dir, "wait 1\nkey z\nkey Down\n");
  EXPECT_FALSE(KeyPressed());
  PollUntil(25);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'z');
  PollUntil(45);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 180);
  EXPECT_FALSE(KeyPressed());
}

TEST(MouseKeys, PollMouseAndKeyPutsAWaitingKeyInPlaceOfTheButtons) {
  struct Case {
    const char* Script;
    uint16_t Buttons;
  };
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
  PollUntil(310);
  EXPECT_EQ(Keyboard.Count, 15);
  for (char c = 'a'; c <= 'o'; ++c) EXPECT_EQ(ReadKey(), c);
  EXPECT_FALSE(KeyPressed()) << "p was dropped";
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
  const Case cases[] = {{"vga", 320, 240}, {"ega", 320, 175}, {"herc", 360, 174}};
  for (const Case& c : cases) {
    for (bool graphics : {false, true}) {
      TempDir dir;
      if (graphics)
        StartHeadlessGraphics("move 5 6\n", dir.Path, c.Adapter);
      else
        StartHeadless("move 5 6\n", dir.Path, c.Adapter);
      MouseState = MouseModuleState{};
      ResetMouse();
      PollMouse();
      EXPECT_EQ(MouseState.X, 5);
      ResetMouse();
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

struct ShapeRow {
  const CursorShape* Shape;
  const char* Name;
  uint16_t Screen[16], Cursor[16];
  int16_t HotX, HotY;
};

const ShapeRow kShapes[] = {
    {&CursorHand,
     "hand",
     {0xE7FF, 0xEBFF, 0xEBFF, 0xEBFF, 0xEBFF, 0xE8FF, 0xCD1F, 0xAD4F, 0xAD57, 0xAD57, 0xBFF7, 0xBFF7, 0xBFF7, 0xDFEF,
      0xFFDF, 0xFFFF},
     {0x1800, 0x1400, 0x1400, 0x1400, 0x1400, 0x1700, 0x32E0, 0x52B0, 0x52A8, 0x52A8, 0x4008, 0x4008, 0x4008, 0x2010,
      0x0020, 0x0000},
     4,
     0},
    {&CursorArrow,
     "arrow",
     {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F,
      0xF87F, 0xF87F},
     {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00, 0xCF00, 0x0780,
      0x0780, 0x0780},
     0,
     0},
    {&CursorBrushLarge,
     "large brush",
     {0x0000, 0x0000, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC, 0x3FFC,
      0x0000, 0x0000},
     {0xFFFF, 0xFFFF, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003,
      0xFFFF, 0xFFFF},
     0,
     0},
    {&CursorBrushMedium,
     "medium brush",
     {0x003F, 0x003F, 0x3F3F, 0x3F3F, 0x3F3F, 0x3F3F, 0x3F3F, 0x3F3F, 0x003F, 0x003F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
      0xFFFF, 0xFFFF},
     {0xFFC0, 0xFFC0, 0xC0C0, 0xC0C0, 0xC0C0, 0xC0C0, 0xC0C0, 0xC0C0, 0xFFC0, 0xFFC0, 0x0000, 0x0000, 0x0000, 0x0000,
      0x0000, 0x0000},
     0,
     0},
    {&CursorBrushSmall,
     "small brush",
     {0x07FF, 0x77FF, 0x77FF, 0x77FF, 0x07FF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
      0xFFFF, 0xFFFF},
     {0xF800, 0x8800, 0x8800, 0x8800, 0xF800, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
      0x0000, 0x0000},
     0,
     0},
};

TEST(MouseShapes, TheFivePointersAreTheProgramsTables) {
  TempDir dir;
  Start(dir, "");
  for (const ShapeRow& s : kShapes) {
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(s.Shape->ScreenMask[r], s.Screen[r]) << s.Name << " screen row " << r;
      EXPECT_EQ(s.Shape->CursorMask[r], s.Cursor[r]) << s.Name << " cursor row " << r;
    }
    EXPECT_EQ(s.Shape->HotX, s.HotX) << s.Name;
    EXPECT_EQ(s.Shape->HotY, s.HotY) << s.Name;
    SetCursorShape(*s.Shape);
    EXPECT_EQ(MouseDriver.HotX, s.HotX) << s.Name;
    EXPECT_EQ(MouseDriver.HotY, s.HotY) << s.Name;
    EXPECT_EQ(std::memcmp(MouseDriver.Masks, s.Screen, sizeof s.Screen), 0) << s.Name;
    EXPECT_EQ(std::memcmp(MouseDriver.Masks + 16, s.Cursor, sizeof s.Cursor), 0) << s.Name;
  }
}

// What a pixel under the pointer shows: AND with the screen mask, then XOR
// with the cursor mask, over all four bits.
int UnderPointer(int pixel, bool screenBit, bool cursorBit) {
  return ((screenBit ? pixel : 0) ^ (cursorBit ? 15 : 0)) & 15;
}

int Background(int x, int y) { return (3 * x + 5 * y) % 16; }

TEST(MouseShapes, PointerShowsOnlyInPointerSnapshotsAtItsHotSpot) {
  for (const ShapeRow& s : kShapes) {
    TempDir dir;
    Start(dir, "move 100 90\nwait 1\nsnap plain.png\nsnapcursor pointer.png\nwait 1\n");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) PutPixel(x, y, static_cast<uint16_t>(Background(x, y)));
    std::vector<uint8_t> before = Graph.Pixels;
    SetCursorShape(*s.Shape);
    ShowMouse();
    PollUntil(2);
    EXPECT_EQ(Graph.Pixels, before) << s.Name << ": the pointer is not drawn into the screen";
    Snapshot plain, pointer;
    ASSERT_TRUE(ReadSnapshot(dir / "plain.png", plain)) << s.Name;
    ASSERT_TRUE(ReadSnapshot(dir / "pointer.png", pointer)) << s.Name;
    EXPECT_EQ(plain.Pixels, before) << s.Name;
    const int left = 100 - s.HotX, top = 90 - s.HotY;
    EXPECT_EQ(SnapshotDifference(pointer, 0, 0, 639, 479,
                                 [&](int x, int y) {
                                   const int r = y - top, c = x - left;
                                   if (r < 0 || r >= 16 || c < 0 || c >= 16) return Background(x, y);
                                   return UnderPointer(Background(x, y), s.Screen[r] & (0x8000 >> c),
                                                       s.Cursor[r] & (0x8000 >> c));
                                 }),
              "")
        << s.Name;
  }
}

TEST(MouseShapes, TheHandsHotSpotIsTheFingerTip) {
  TempDir dir;
  Start(dir, "move 200 150\nwait 1\nsnapcursor pointer.png\nwait 1\n");
  SetCursorShape(CursorHand);
  ShowMouse();
  PollUntil(2);
  Snapshot snap;
  ASSERT_TRUE(ReadSnapshot(dir / "pointer.png", snap));
  EXPECT_EQ(snap.At(200, 150), 15) << "the tip at the pointer position is white";
  EXPECT_EQ(snap.At(199, 150), 15);
  EXPECT_EQ(snap.At(201, 150), 0) << "right of the tip: the screen shows through";
  EXPECT_EQ(snap.At(198, 150), 0);
  EXPECT_EQ(snap.At(200, 149), 0);
}

// Every combination of the two mask bits over a grey screen, with the
// pointer at the screen's corner so that part of it is cut off.
TEST(MouseShapes, MaskBitsAndOrInvertTheScreenAndAreCutAtTheEdge) {
  CursorShape shape{};
  for (int r = 0; r < 16; ++r) {
    shape.ScreenMask[r] = 0xF0F0;  // columns 0-3 and 8-11 keep the screen
    shape.CursorMask[r] = 0xCCCC;  // columns 0, 1, 4, 5, 8, 9 ... flip
  }
  shape.HotX = 8;
  shape.HotY = 8;
  TempDir dir;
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
                                   const int r = y - (c.Y - 8), col = x - (c.X - 8);
                                   if (r < 0 || r >= 16 || col < 0 || col >= 16) return 7;
                                   const bool s = (col % 8) < 4, k = (col % 4) < 2;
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
  ShowMouse();
  HideMouse();
  PollUntil(2);
  Snapshot snap;
  ASSERT_TRUE(ReadSnapshot(dir / "hidden.png", snap));
  EXPECT_EQ(snap.Pixels, Graph.Pixels);
}

}  // namespace
