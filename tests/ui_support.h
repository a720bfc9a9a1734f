// Shared fixture of the pop-up tests: a headless VGA screen in this process
// with the real font open, a busy picture under the pop-ups, snapshots read
// back from the test folder, and the checks every closed pop-up must pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/mouse.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/mousedrv.h"
#include "screen/hztext.h"
#include "support.h"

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

  void TearDown() override { CloseFont(); }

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
