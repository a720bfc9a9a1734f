// The mouse driver over the display backend's pointer and buttons.
#include "machine/mousedrv.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "machine/config.h"
#include "machine/graph.h"
#include "machine/hostcalls.h"

// Keeps the pointer's position, buttons, shape and show count in MouseDriver, written from two
// sides: the program resets, shows, hides, shapes and polls, while the backend moves the pointer
// and sets the buttons. Nothing here draws; MouseDriverLook gives a snapshot that can be compared
// with an earlier one. Button changes do not count in Changes.
MouseDriverState MouseDriver;

namespace {

// The driver's own pointer until the program sets one: a white arrow with a
// black rim, hot spot at its tip.
const uint16_t kDefaultShape[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

// The size of the screen the pointer moves on: the current graphics mode's,
// or before graphics mode the one the adapter will give.
void PointerScreenSize(int& width, int& height) {
  if (Graph.Active) {
    width = Graph.Width;
    height = Graph.Height;
  } else {
    AdapterScreenSize(Machine.AdapterDriver, width, height);
  }
}

}  // namespace

uint16_t MouseDriverReset() {
  if (!Machine.MouseInstalled) return 0;
  int w, h;
  PointerScreenSize(w, h);
  MouseDriver.X = w / 2;
  MouseDriver.Y = h / 2;
  // One below visible, so a single show call brings the pointer up.
  MouseDriver.ShowCount = -1;
  MouseDriver.HotX = MouseDriver.HotY = 0;
  std::memcpy(MouseDriver.Masks, kDefaultShape, sizeof kDefaultShape);
  ++MouseDriver.Changes;
  return 0xFFFF;
}

void MouseDriverShow() {
  ++MouseDriver.ShowCalls;
  // Shows stop at 0 and are not saved up, but hides add up: two hides from 0 give -2, and two
  // shows are needed to see the pointer again.
  if (MouseDriver.ShowCount < 0) ++MouseDriver.ShowCount;
  ++MouseDriver.Changes;
}

void MouseDriverHide() {
  ++MouseDriver.HideCalls;
  --MouseDriver.ShowCount;
  ++MouseDriver.Changes;
}

void MouseDriverRead(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  ++MouseDriver.Polls;
  // The tick must come before the reads, or the caller would get the state from before this poll.
  HostTick();
  buttons = MouseDriver.Buttons;
  x = static_cast<uint16_t>(MouseDriver.X);
  y = static_cast<uint16_t>(MouseDriver.Y);
}

void MouseDriverSetShape(int16_t hotX, int16_t hotY, const uint16_t masks[32]) {
  if (MouseDriver.HotX == hotX && MouseDriver.HotY == hotY &&
      std::memcmp(MouseDriver.Masks, masks, sizeof MouseDriver.Masks) == 0)
    return;
  MouseDriver.HotX = hotX;
  MouseDriver.HotY = hotY;
  std::memcpy(MouseDriver.Masks, masks, sizeof MouseDriver.Masks);
  ++MouseDriver.Changes;
}

bool MouseDriverPointerVisible() { return MouseDriver.ShowCount == 0; }

bool PointerLook::operator==(const PointerLook& o) const {
  if (Visible != o.Visible) return false;
  // Two hidden pointers are equal wherever they are, as neither puts anything on the screen.
  if (!Visible) return true;
  return Left == o.Left && Top == o.Top && std::equal(std::begin(Masks), std::end(Masks), std::begin(o.Masks));
}

PointerLook MouseDriverLook() {
  PointerLook l;
  l.Visible = MouseDriverPointerVisible();
  // This can be negative: X 3 with a hot spot of 8 puts the left edge at -5.
  l.Left = MouseDriver.X - MouseDriver.HotX;
  l.Top = MouseDriver.Y - MouseDriver.HotY;
  std::copy(std::begin(MouseDriver.Masks), std::end(MouseDriver.Masks), std::begin(l.Masks));
  return l;
}

void MouseDriverSetPosition(int x, int y) {
  int w, h;
  PointerScreenSize(w, h);
  // On a screen 640 wide, 700 becomes 639. The inner max keeps the upper bound at 0 or more, as
  // std::clamp needs it no lower than the lower bound.
  x = std::clamp(x, 0, std::max(0, w - 1));
  y = std::clamp(y, 0, std::max(0, h - 1));
  if (x == MouseDriver.X && y == MouseDriver.Y) return;
  MouseDriver.X = x;
  MouseDriver.Y = y;
  ++MouseDriver.Changes;
}

void MouseDriverSetButtons(uint16_t buttons) { MouseDriver.Buttons = buttons; }
