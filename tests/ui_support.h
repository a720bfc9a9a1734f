// Shared fixture of the pop-up tests: a headless VGA screen in this process
// with the real font open, a busy picture under the pop-ups, snapshots read
// back from the test folder, and the checks every closed pop-up must pass;
// and what each pop-up shows, pixel by pixel, where the window puts it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/mousedrv.h"
#include "screen/hztext.h"
#include "support.h"
#include "ui/popupwatch.h"

class PopUpTest : public ::testing::Test {
 protected:
  // Starts the screen with Script, paints the busy picture, remembers it and
  // polls once so that MouseState holds the script's first position.
  void Start(const std::string& script) {
    StartHeadlessGraphics(script, Dir.Path);
    Font = FontModuleState{};
    OpenFont("hzk16");
    MouseState = MouseModuleState{};
    ResetMouse();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        PutPixel(x, y, static_cast<uint16_t>(((x ^ (y * 7)) + x / 3) & 15));
    Before = Graph.Pixels;
    PollMouse();
  }

  void TearDown() override {
    CloseFont();
    PopupWatch = PopupObserver{};
  }

  // A snapshot the script wrote into the test folder.
  Snapshot Snap(const std::string& name) {
    Snapshot s;
    EXPECT_TRUE(ReadSnapshot(Dir / name, s)) << name;
    if (s.Pixels.empty()) s = Snapshot{640, 480, std::vector<uint8_t>(640 * 480, 255), {}};
    return s;
  }

  // The checks after a pop-up has closed: the picture under it is back byte
  // for byte, no image block is left or freed wrongly, the pointer is shown.
  void ExpectClosedCleanly(const std::string& label = "") {
    EXPECT_TRUE(Graph.Pixels == Before) << label << ": the screen differs from before";
    ExpectNoImageBlocks(label);
    EXPECT_TRUE(MouseState.CursorShown) << label;
    EXPECT_TRUE(MouseDriverPointerVisible()) << label;
  }

  void ExpectNoImageBlocks(const std::string& label = "") {
    EXPECT_EQ(Heap.BlocksInUse, 0u) << label;
    EXPECT_EQ(Heap.BadFrees, 0u) << label;
  }

  TempDir Dir;
  std::vector<uint8_t> Before;
};

// Pixels of value V in the rectangle (x1, y1)-(x2, y2) of a snapshot.
inline int CountIn(const Snapshot& s, int x1, int y1, int x2, int y2, int v) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.At(x, y) == v;
  return n;
}

// True when two snapshots hold the same pixels in the rectangle.
inline bool SameIn(const Snapshot& a, const Snapshot& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// The in-process screen as a snapshot, to compare with snapshots the script wrote.
inline Snapshot ScreenNow() { return Snapshot{640, 480, Graph.Pixels, {}}; }

// ------------------------------------------------------------ the pop-ups as they show

// A headless screen with the font open in this process, for the models of
// snapshots that the real program wrote.
inline void StartReferenceScreen(const TempDir& dir) {
  StartHeadlessGraphics("", dir.Path);
  Font = FontModuleState{};
  OpenFont("hzk16");
}

// The message box (150, 150)-(381, 271): Title in red on the blue bar, Text
// in black, and the button "确定 ", sunken while it is held.
inline Expected MessageBoxPicture(std::string_view title, std::string_view text, bool held = false) {
  Expected e(150, 150, 381, 271);
  e.BevelBox(151, 151, 380, 270, 7, false).BevelBox(240, 230, 300, 260, 7, held).Fill(152, 153, 379, 175, 1);
  return e.Text(155, 158, title, 4).Text(255, 240, Text::OkCaption, 8).Text(170, 195, text, 0);
}

// The choice box (150, 130)-(381, 261): Title in light grey on the blue bar,
// one button (an empty Caption2) or two, one line (an empty Line2) or two,
// in dark grey.
inline Expected ChoiceBoxPicture(std::string_view title, std::string_view caption1, std::string_view caption2,
                                 std::string_view line1, std::string_view line2) {
  Expected e(150, 130, 381, 261);
  e.BevelBox(151, 131, 380, 260, 7, false).Fill(151, 131, 380, 154, 1).Text(155, 136, title, 7);
  if (caption2.empty()) {
    e.BevelBox(235, 220, 290, 250, 7, false).Text(245, 228, caption1, 8);
  } else {
    e.BevelBox(200, 220, 255, 250, 7, false).BevelBox(285, 220, 340, 250, 7, false);
    e.Text(210, 228, caption1, 8).Text(295, 228, caption2, 8);
  }
  if (line2.empty()) return e.Text(155, 180, line1, 8);
  return e.Text(155, 170, line1, 8).Text(155, 190, line2, 8);
}

// The help box (120, 70)-(515, 290): a sunken panel in a raised frame, the
// buttons OK and Details, the title, the description and the credits.
inline Expected HelpBoxPicture() {
  Expected e(120, 70, 515, 290);
  e.Panel(130, 80, 375, 200, 10, true, true);
  e.BevelBox(160, 210, 210, 235, 7, false).BevelBox(160, 245, 210, 270, 7, false);
  e.Text(260, 85, Text::HelpTitle, 1);
  for (int i = 0; i < 5; ++i) e.Text(140, 105 + 20 * i, Text::HelpLines[i], 0);
  return e.Text(320, 215, Text::HelpCredit1, 4).Text(365, 245, Text::HelpCredit2, 0).Text(168, 215, Text::Ok, 0).Text(
      168, 250, Text::DetailsButton, 0);
}

// The text dialog (99, 99)-(351, 211): its caption, the red group frame open
// at the top, the field (120, 120)-(330, 150) showing Shown in white from
// (125, 135), OK and Cancel (one of them sunken while it is held), and the
// caret while it is shown: the line under the next character position, from
// its x to x + 8 on the row below the text (y + 8), XORed in white.
enum class DialogHeld { None, Ok, Cancel };
enum class DialogCaret { Shown, Hidden };
inline Expected InputBoxPicture(std::string_view caption, std::string_view shown, DialogHeld held = DialogHeld::None,
                                DialogCaret caret = DialogCaret::Shown) {
  constexpr int kTextX = 125, kTextY = 135;
  Expected e(99, 99, 351, 211);
  e.BevelBox(100, 100, 350, 210, 7, false).Fill(120, 120, 330, 150, 0);
  e.BevelBox(150, 172, 200, 200, 7, held == DialogHeld::Ok).Text(157, 178, Text::Ok, 8);
  e.BevelBox(250, 172, 300, 200, 7, held == DialogHeld::Cancel).Text(258, 178, Text::Cancel, 8);
  e.Text(170, 103, caption, 8);
  e.Line(160, 112, 112, 112, 4).Line(112, 112, 112, 158, 4).Line(112, 158, 338, 158, 4).Line(338, 158, 338, 112, 4);
  e.Line(338, 112, 285, 112, 4).Text8x8(kTextX, kTextY, shown, 15);
  if (caret == DialogCaret::Hidden) return e;
  const int x = kTextX + 8 * static_cast<int>(shown.size());
  return e.Xor(x, kTextY + 8, x + 8, kTextY + 8, 15);
}

// A pop-up list at (L, T), Width wide, as ListMenu draws it: the raised box
// of 35-pixel rows and the items in dark grey; item Lit (0 for none) under
// the XOR highlight, which turns its band's face 9 and its text 6.
inline Expected MenuPicture(int l, int t, int w, const std::vector<std::string>& items, int lit) {
  const int n = static_cast<int>(items.size()), bottom = t + 35 * n + 10;
  Expected e(l, t, l + w, bottom);
  e.BevelBox(l + 1, t + 1, l + w - 1, bottom - 1, 7, false);
  for (int k = 1; k <= n; ++k) e.Text(l + 10, t + 15 + 35 * (k - 1), items[static_cast<size_t>(k - 1)], 8);
  if (lit > 0) e.Xor(l + 4, t + 10 + 35 * (lit - 1), l + w - 2, t + 35 + 35 * (lit - 1), 14);
  return e;
}

// The checks of a box in a snapshot: the whole box, pixel for pixel.
inline void ExpectMessageBox(const Snapshot& s, std::string_view title, std::string_view text,
                             const std::string& label) {
  EXPECT_EQ(MessageBoxPicture(title, text).Difference(s), "") << label << ": the message box";
}
inline void ExpectChoiceBox(const Snapshot& s, std::string_view title, std::string_view caption1,
                            std::string_view caption2, std::string_view line1, std::string_view line2,
                            const std::string& label) {
  EXPECT_EQ(ChoiceBoxPicture(title, caption1, caption2, line1, line2).Difference(s), "") << label << ": the choice box";
}
