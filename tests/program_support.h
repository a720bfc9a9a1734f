// Shared support of the tests that drive the whole program: script pieces
// for the menu bar, the menus, the boxes and the dialogs at the places the
// window gives them; the program started in this process on a headless
// screen in a fresh folder; checks of box texts, GSG files and the heap.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/mainloop.h"
#include "app/startup.h"
#include "common/globals.h"
#include "input/mouse.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/host.h"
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
// A click on menu-bar button k (1 "程序" ... 8 "映像"), (30 + 70 (k - 1), 17)-(80 + 70 (k - 1), 44).
inline std::string Bar(int k, const std::string& button = "left") { return Click(55 + 70 * (k - 1), 30, button); }
// In full-screen mode: the pointer touches the top row, the menu bar shows,
// and the press on button k removes it and runs the button's command.
inline std::string FullScreenBar(int k) {
  const int x = 55 + 70 * (k - 1);
  return Move(x, 0) + "wait 30\n" + Move(x, 30) + "press left\nwait 20\nrelease\nwait 20\n";
}

inline std::string Edit(int k) { return Bar(2) + Item(kEditMenu, k); }
inline std::string LineType(int s) { return Edit(1) + Item(kLineTypeMenu, s); }
inline std::string Screen(int m) { return Edit(8) + Item(kScreenMenu, m); }
inline std::string Tools(int a) { return Bar(3) + Item(kToolsMenu, a); }
inline std::string Shape(int s) { return Tools(3) + Item(kShapesMenu, s); }

// The buttons of the boxes: the two-button choice box, its single button,
// the message box (closed by Enter), and the text dialog.
inline std::string Yes() { return Click(227, 235); }
inline std::string No() { return Click(312, 235); }
inline std::string OnlyButton() { return Click(262, 235); }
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

inline const std::string kSettingsFile = "larkspen\r\nNOFILE.GSG\r\n";

// The whole program in this process, started in a fresh folder for each run.
class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program up to its main loop with Script and the given files
  // in the folder beside the settings file and the run-time files.
  void Start(const std::string& scriptText, const std::map<std::string, std::string>& files = {}) {
    if (Font.IsOpen) CloseFont();
    Folder = std::make_unique<TempDir>();
    WriteFile(Dir("quilmara.dat"), kSettingsFile);
    for (const auto& [name, bytes] : files) {
      std::filesystem::create_directories(std::filesystem::path(Dir(name)).parent_path());
      WriteFile(Dir(name), bytes);
    }
    CopyRuntimeFiles(Folder->Path);
    StartHeadless(scriptText, Folder->Path);
    StartUp();
    Handles = DosOpenHandles();
  }

  void TearDown() override {
    if (Font.IsOpen) CloseFont();
  }

  std::string Dir(const std::string& name) const { return *Folder / name; }

  // Lets the script go on for Ms milliseconds with nobody reading the input.
  static void Idle(int ms) {
    const int64_t until = PlatformMicroseconds() + int64_t{ms} * 1000;
    while (PlatformMicroseconds() < until) PollMouse();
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

// The picture the tests paint into the canvas: stripes of every colour but
// 4, so that the red XOR outline never turns a pixel into 0.
inline int Stripe(int x, int y) {
  static const int kColours[14] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return kColours[(x / 7 + y / 5) % 14];
}
inline void PaintStripes(int x1 = 22, int y1 = 87, int x2 = 616, int y2 = 396) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      PutPixel(x, y, static_cast<uint16_t>(Stripe(x, y)));
}

// Expects the snapshot to show, over the columns X ... Right of the 16 rows
// from Y, exactly Text as DrawHzText draws it there in Colour on a face of
// Face. The font must be open; the screen is left as it was.
inline void ExpectTextAt(const Snapshot& s, int x, int y, int right, std::string_view text, int colour, int face,
                         const std::string& label) {
  const std::vector<uint8_t> screen = Graph.Pixels;
  const uint16_t pen = GetColor();
  LineSettingsType line;
  GetLineSettings(line);
  SetFillStyle(SolidFill, static_cast<uint16_t>(face));
  Bar(x, y, right, y + 15);
  DrawHzText(x, y, text, static_cast<uint16_t>(colour));
  int wrong = 0;
  for (int yy = y; yy <= y + 15; ++yy)
    for (int xx = x; xx <= right; ++xx) wrong += s.At(xx, yy) != Px(xx, yy);
  EXPECT_EQ(wrong, 0) << label << ": the text at " << x << "," << y << " is not the one expected";
  Graph.Pixels = screen;
  SetColor(pen);
  SetLineStyle(line.LineStyle, line.Pattern, line.Thickness);
}

// A message box: its title on the blue bar and its text.
inline void ExpectMessageBox(const Snapshot& s, std::string_view title, std::string_view text,
                             const std::string& label) {
  ExpectTextAt(s, 155, 158, 379, title, 4, 1, label + " (title)");
  ExpectTextAt(s, 170, 195, 379, text, 0, 7, label + " (text)");
}

// A choice box: its title and one line at y 180, or two at 170 and 190.
inline void ExpectChoiceBox(const Snapshot& s, std::string_view title, std::string_view line1,
                            std::string_view line2, const std::string& label) {
  ExpectTextAt(s, 155, 136, 379, title, 7, 1, label + " (title)");
  if (line2.empty()) {
    ExpectTextAt(s, 155, 180, 378, line1, 8, 7, label + " (line)");
  } else {
    ExpectTextAt(s, 155, 170, 378, line1, 8, 7, label + " (first line)");
    ExpectTextAt(s, 155, 190, 378, line2, 8, 7, label + " (second line)");
  }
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

// A GSG file of W x H pixels given by Pixel (x, y), with transparent colour T.
template <typename F>
std::string MakeGsg(int w, int h, int t, F pixel) {
  std::string s = {'Q', 'Z', static_cast<char>(w / 256), static_cast<char>(w % 256), static_cast<char>(h / 256),
                   static_cast<char>(h % 256), static_cast<char>(t)};
  s.resize(20, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.push_back(static_cast<char>(pixel(x, y)));
  return s;
}
