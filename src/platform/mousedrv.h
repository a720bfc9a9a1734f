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
