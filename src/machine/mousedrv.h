// The mouse driver (the INT 33h functions the program uses): reset, show and
// hide the pointer, read buttons and position, set a 16 x 16 pointer shape.
// The pointer is drawn over the picture when it is shown, never into it.
#pragma once

#include <cstdint>

struct MouseDriverState {
  int X = 0;               // pointer position in screen pixels
  int Y = 0;
  uint16_t Buttons = 0;    // bit 0 left, bit 1 right
  int ShowCount = -1;      // the pointer is visible when it is 0
  int16_t HotX = 0;
  int16_t HotY = 0;
  uint16_t Masks[32] = {}; // 16 screen-mask rows, then 16 cursor-mask rows
  uint64_t ShowCalls = 0;  // calls of functions 1, 2 and 3
  uint64_t HideCalls = 0;
  uint64_t Polls = 0;
  uint64_t Changes = 0;    // counts changes of what the pointer looks like or where it is
};

extern MouseDriverState MouseDriver;

// Function 0: returns 0xFFFF when a driver is installed (0 otherwise); the
// pointer is hidden, centred on the screen and given the driver's own shape.
uint16_t MouseDriverReset();
void MouseDriverShow();   // function 1
void MouseDriverHide();   // function 2
// Function 3: the buttons and the position; the platform advances first.
void MouseDriverRead(uint16_t& buttons, uint16_t& x, uint16_t& y);
// Function 9: the hot spot and the 32 mask words, screen mask first.
void MouseDriverSetShape(int16_t hotX, int16_t hotY, const uint16_t masks[32]);
bool MouseDriverPointerVisible();

// Backends: moves the pointer, kept inside the screen, and sets the buttons.
void MouseDriverSetPosition(int x, int y);
void MouseDriverSetButtons(uint16_t buttons);

// What the pointer looks like on the screen now: whether it is shown, where
// its 16 x 16 image lies and its masks.
struct PointerLook {
  bool Visible = false;
  int Left = 0;  // the image's top-left corner: the position less the hot spot
  int Top = 0;
  uint16_t Masks[32] = {};
  bool operator==(const PointerLook& o) const;
};
PointerLook MouseDriverLook();

// The pixel value the pointer shows at row R, column C of its image over a
// pixel of value Under, as the driver draws it: AND with the screen mask,
// then XOR with the cursor mask (All is the value with every plane set).
inline uint8_t PointerOver(const PointerLook& p, int r, int c, uint8_t under, uint8_t all) {
  const bool screen = p.Masks[r] & (0x8000 >> c), cursor = p.Masks[16 + r] & (0x8000 >> c);
  return static_cast<uint8_t>((under & (screen ? all : 0)) ^ (cursor ? all : 0));
}
