// Shared support of the tests that drive the whole program: script pieces
// for the menu bar, the menus, the boxes and the dialogs at the places the
// window gives them; the program started in this process on a headless
// screen in a fresh folder; GSG files; checks of the name field, GSG files
// and the heap.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/mainloop.h"
#include "app/startup.h"
#include "common/globals.h"
#include "format/gsg.h"
#include "host/settings.h"
#include "input/mouse.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/hostcalls.h"
#include "screen/hztext.h"
#include "support.h"
#include "ui_support.h"

namespace script {

inline std::string N(int v) { return std::to_string(v); }
inline std::string Move(int x, int y) { return "move " + N(x) + " " + N(y) + "\nwait 20\n"; }
inline std::string Click(int x, int y, const std::string& button = "left") {
  return "click " + N(x) + " " + N(y) + " " + button + "\n";
}
// A left drag that holds the button still at its start before the first
// step, so that a tool sees the press where it began.
inline std::string Drag(int x1, int y1, int x2, int y2, int steps = 10) {
  std::string s = Move(x1, y1) + "press left\nwait 20\n";
  for (int i = 1; i <= steps; ++i) s += Move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  return s + "release\nwait 20\n";
}
inline std::string Key(const std::string& k) { return "key " + k + "\n"; }
inline std::string Shot(const std::string& file) { return "wait 30\nsnap " + file + "\n"; }

// A pop-up list as the caller sets it up: Left, Top, Width.
struct MenuPlace {
  int L, T, W;
};
inline constexpr MenuPlace kFileMenu{3, 60, 110};
inline constexpr MenuPlace kEditMenu{70, 60, 110};
inline constexpr MenuPlace kLineTypeMenu{130, 60, 110};
inline constexpr MenuPlace kScreenMenu{130, 280, 110};
inline constexpr MenuPlace kToolsMenu{180, 60, 110};
inline constexpr MenuPlace kBrushMenu{280, 100, 110};
inline constexpr MenuPlace kShapesMenu{250, 120, 100};
inline constexpr MenuPlace kColoursMenu{280, 80, 110};
inline constexpr MenuPlace kViewMenu{220, 60, 110};
inline constexpr MenuPlace kFileList{220, 60, 165};

// A click in the middle of item k's band (y from T + 10 + 35 (k - 1), 26 rows).
inline std::string Item(const MenuPlace& m, int k) { return Click(m.L + m.W / 2, m.T + 22 + 35 * (k - 1)); }
// The same for a menu the test opened itself, where the pointer may rest on
// the item already: it moves off the menu first, so that the menu follows it
// to the item.
inline std::string ItemFromOff(const MenuPlace& m, int k) { return Move(300, 20) + Item(m, k); }
// A click on menu-bar button k (1 "程序" ... 8 "映像"), (30 + 70 (k - 1), 17)-(80 + 70 (k - 1), 44).
inline std::string Bar(int k, const std::string& button = "left") { return Click(55 + 70 * (k - 1), 30, button); }
// In full-screen mode: the pointer touches the top row, the menu bar shows,
// and the press on button k removes it and runs the button's command.
inline std::string FullScreenBar(int k) {
  const int x = 55 + 70 * (k - 1);
  return Move(x, 0) + "wait 30\n" + Move(x, 30) + "press left\nwait 20\nrelease\nwait 20\n";
}

inline std::string File(int k) { return Bar(1) + Item(kFileMenu, k); }
inline std::string Edit(int k) { return Bar(2) + Item(kEditMenu, k); }
inline std::string LineType(int s) { return Edit(1) + Item(kLineTypeMenu, s); }
inline std::string Screen(int m) { return Edit(8) + Item(kScreenMenu, m); }
inline std::string Tools(int a) { return Bar(3) + Item(kToolsMenu, a); }
inline std::string Shape(int s) { return Tools(3) + Item(kShapesMenu, s); }

// The buttons of the boxes: the two-button choice box, its single button,
// the message box (or Enter, which closes it), and the text dialog.
inline std::string Yes() { return Click(227, 235); }
inline std::string No() { return Click(312, 235); }
inline std::string OnlyButton() { return Click(262, 235); }
inline std::string MessageOk() { return Click(270, 245); }
inline std::string CloseMessage() { return Key("Enter"); }
inline std::string CancelDialog() { return Click(275, 186); }
// Empties the text field and types Name, then Enter.
inline std::string Answer(const std::string& name) {
  std::string s;
  for (int i = 0; i < 25; ++i) s += Key("Backspace");
  return s + (name.empty() ? "" : "type " + name + "\n") + Key("Enter");
}

// Ends a window-mode run: the pointer leaves the canvas with a press (which
// also ends a waiting line or rectangle tool), the window is asked to close
// and the exit question is answered "确定".
inline std::string EndInWindow() { return Click(5, 5) + "close\nwait 20\n" + Yes(); }
// Ends a run in full-screen mode through the File menu's exit.
inline std::string EndInFullScreen() { return FullScreenBar(1) + Item(kFileMenu, 7) + Yes(); }

}  // namespace script

// ------------------------------------------------------------ the program in this process

// The window's canvas on the 640 x 480 screen.
constexpr int CX1 = 21, CY1 = 86, CX2 = 617, CY2 = 397;

// Starts the program in this process with drive C: at Dir, the settings file
// given and the script; returns when start-up has set the starting values.
inline void StartProgram(const TempDir& dir, const std::string& script, const std::string& settings = kSettingsFile) {
  if (Font.IsOpen) CloseFont();
  WriteFile(dir / "quilmara.dat", settings);
  CopyRuntimeFiles(dir.Path);
  StartHeadless(script, dir.Path);
  StartUp();
}

// The whole program in this process, started in a fresh folder for each run.
class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program up to its main loop with Script and the given files
  // in the folder beside the settings file and the run-time files.
  void Start(const std::string& scriptText, const std::map<std::string, std::string>& files = {}) {
    Folder = std::make_unique<TempDir>();
    for (const auto& [name, bytes] : files) WriteFile(Dir(name), bytes);
    StartProgram(*Folder, scriptText);
    Handles = DosOpenHandles();
  }

  void TearDown() override {
    if (Font.IsOpen) CloseFont();
  }

  std::string Dir(const std::string& name) const { return *Folder / name; }

  // Lets the script go on for Ms milliseconds with nobody reading the input.
  static void Idle(int ms) {
    const int64_t until = HostMicroseconds() + int64_t{ms} * 1000;
    while (HostMicroseconds() < until) PollMouse();
  }

  Snapshot Snap(const std::string& name) const {
    Snapshot s;
    EXPECT_TRUE(ReadSnapshot(Dir(name), s)) << name;
    if (s.Pixels.empty()) s = Snapshot{640, 480, std::vector<uint8_t>(640 * 480, 255), {}};
    return s;
  }

  // The names in the folder.
  std::set<std::string> FolderNames() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder->Path)) names.insert(e.path().filename().string());
    return names;
  }

  // After a run: the only image blocks left are the quick stores and the
  // menu-bar image of full-screen mode, no block was freed wrongly, and no
  // file is left open besides the font.
  void ExpectOnlyLongLivedBlocks(const std::string& label = "") const {
    const size_t stores = (App.StoreSlot1Full ? 3 : 0) + (App.StoreSlot2Full ? 3 : 0);
    EXPECT_EQ(Heap.BlocksInUse, stores + (App.MenuBarSaved ? 1 : 0)) << label;
    EXPECT_EQ(Heap.BadFrees, 0u) << label;
    EXPECT_EQ(DosOpenHandles(), Handles) << label << ": a file was left open";
  }

  std::unique_ptr<TempDir> Folder;
  int Handles = 0;
};

// ------------------------------------------------------------ pictures on the screen

// The picture the tests paint into the canvas: stripes of every colour but
// 4, so that the red XOR outline never turns a pixel into 0.
inline int Stripe(int x, int y) {
  static const int kColours[14] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return kColours[(x / 7 + y / 5) % 14];
}
inline void PaintStripes(int x1 = 22, int y1 = 87, int x2 = 616, int y2 = 396) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) PutPixel(x, y, static_cast<uint16_t>(Stripe(x, y)));
}

// Paints the inside of the window's canvas with all 16 colours.
inline void PaintCanvas(int seed = 0) {
  for (int y = CY1 + 1; y < CY2; ++y)
    for (int x = CX1 + 1; x < CX2; ++x) PutPixel(x, y, static_cast<uint16_t>((x * 7 + y * 3 + seed) % 16));
}

// A pattern of the colours 1 ... 15 that differs from one seed to the next.
inline int Pattern(int x, int y, int seed = 0) { return 1 + (x * 3 + y * 5 + seed * 7) % 15; }

// The name field (120, 62)-(425, 82): light grey with Name in black at (120, 65);
// the untitled name in the run's language.
inline void ExpectNameField(const Snapshot& s, const std::string& name, const std::string& label) {
  const std::string_view shown = name == Text::Untitled.Chinese ? Text::Untitled.Shown() : std::string_view(name);
  EXPECT_EQ(Expected(120, 62, 425, 82, 7).Text(120, 65, shown, 0).Difference(s), "") << label << ": the name field";
}

// The farewell screen: on an empty screen, the framed panel (150, 100)-(450,
// 300) with its thanks and credits.
inline Expected FarewellPicture() {
  Expected e(0, 0, 639, 479, 0);
  e.Panel(150, 100, 300, 200, 7, true, true).Text(270, 120, Text::Thanks, 1).Text(170, 150, Text::ThankYou, 0);
  e.Text(200, 180, Text::ProgramName, 4).Text(350, 180, Text::FarewellCredit, 0);
  return e.Text(260, 215, Text::FarewellLines[0], 0).Text(180, 250, Text::FarewellLines[1], 0).Text(
      180, 270, Text::FarewellLines[2], 0);
}

// True when no box is drawn: the box areas hold what Reference holds there.
inline bool NoBoxOver(const Snapshot& s, const Snapshot& reference) {
  for (int y = 99; y <= 271; ++y)
    for (int x = 99; x <= 381; ++x)
      if (s.At(x, y) != reference.At(x, y)) return false;
  return true;
}

// Expects Bytes to be the GSG picture of the snapshot's rectangle
// (x1, y1)-(x2, y2), saved with the background colour Background.
inline void ExpectGsgOf(const std::string& bytes, const Snapshot& s, int x1, int y1, int x2, int y2, int background,
                        const std::string& label) {
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  ASSERT_EQ(bytes.size(), static_cast<size_t>(20 + w * h)) << label;
  const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  EXPECT_EQ(b(0), 'Q') << label;
  EXPECT_EQ(b(1), 'Z') << label;
  EXPECT_EQ(b(2) * 256 + b(3), w) << label;
  EXPECT_EQ(b(4) * 256 + b(5), h) << label;
  EXPECT_EQ(b(6), background) << label;
  for (size_t i = 7; i < 20; ++i) EXPECT_EQ(b(i), 0) << label << " reserved byte " << i;
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (b(20 + static_cast<size_t>(y) * w + x) != s.At(x1 + x, y1 + y) && ++wrong <= 5)
        ADD_FAILURE() << label << ": pixel " << x1 + x << "," << y1 + y;
  EXPECT_EQ(wrong, 0) << label;
}

// ------------------------------------------------------------ GSG files

inline std::string GsgHeader(uint16_t w, uint16_t h, uint8_t transparent) {
  std::string s = {'Q', 'Z', static_cast<char>(w >> 8), static_cast<char>(w & 0xFF), static_cast<char>(h >> 8),
                   static_cast<char>(h & 0xFF), static_cast<char>(transparent)};
  return s + std::string(13, '\0');
}

// A picture of W x H pixels whose pixel (x, y) is Value(x, y).
inline std::string GsgFile(uint16_t w, uint16_t h, uint8_t transparent, const std::function<int(int, int)>& value) {
  std::string s = GsgHeader(w, h, transparent);
  s.reserve(s.size() + static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s += static_cast<char>(value(x, y));
  return s;
}

// What SaveGsg writes for the rectangle as the in-process screen shows it now.
inline std::string ScreenAsGsg(int x1, int y1, int x2, int y2) {
  return GsgFile(static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1),
                 static_cast<uint8_t>(GetBkColor()), [&](int x, int y) { return Px(x1 + x, y1 + y); });
}

// The screen with a picture drawn at (X, Y), its transparent pixels skipped,
// cut by the screen or, when given, at the column Right and the row Bottom
// (both still drawn).
inline std::vector<uint8_t> DrawnOver(std::vector<uint8_t> screen, const std::string& file, int x0, int y0,
                                      int right = 639, int bottom = 479) {
  const int w = static_cast<uint8_t>(file[2]) * 256 + static_cast<uint8_t>(file[3]);
  const auto t = static_cast<uint8_t>(file[6]);
  for (size_t i = 20; i < file.size(); ++i) {
    const int x = x0 + static_cast<int>(i - 20) % w, y = y0 + static_cast<int>(i - 20) / w;
    const auto v = static_cast<uint8_t>(file[i]);
    if (v != t && x <= right && y <= bottom) screen[y * 640 + x] = v;
  }
  return screen;
}

// The names of a host folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The names of a host folder without the snapshots the scripts wrote there.
inline std::vector<std::string> FilesBesideSnapshots(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& n : FilesIn(dir))
    if (n.size() < 4 || n.substr(n.size() - 4) != ".png") names.push_back(n);
  return names;
}

inline void MakeReadOnly(const std::string& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
}

// The snapshot Name in Dir; a screen of 255s (no colour) when it is missing.
inline Snapshot SnapIn(const TempDir& dir, const std::string& name) {
  Snapshot s;
  EXPECT_TRUE(ReadSnapshot(dir / name, s)) << name;
  if (s.Pixels.empty()) s = Snapshot{640, 480, std::vector<uint8_t>(640 * 480, 255), {}};
  return s;
}

// The screen with the inside of the canvas cleared.
inline std::vector<uint8_t> Cleared(std::vector<uint8_t> screen) {
  for (int y = CY1 + 1; y < CY2; ++y)
    for (int x = CX1 + 1; x < CX2; ++x) screen[y * 640 + x] = 0;
  return screen;
}

// The screen Open leaves: the inside of the canvas cleared and the picture
// drawn from (22, 87), its transparent pixels skipped.
inline std::vector<uint8_t> AfterOpen(const std::vector<uint8_t>& before, const std::string& file) {
  return DrawnOver(Cleared(before), file, CX1 + 1, CY1 + 1);
}

// True when the two screens agree everywhere but in the name field.
inline bool SameBesideNameField(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x >= 120 && x <= 425 && y >= 62 && y <= 82) continue;
      if (a[y * 640 + x] != b[y * 640 + x]) return false;
    }
  return true;
}
