// The frame a display shows: the screen with the mouse pointer drawn over
// it, in 32-bit pixels, kept up to date row by row so that a display sends
// only what changed; and where the frame goes in a host window of any size.
// The same for every display: it knows no window system.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/mousedrv.h"

// A rectangle of the frame in screen pixels.
struct FrameRect {
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
};

// The frame as it was last presented.
struct FrameState {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Picture;  // the screen's pixel values, without the pointer
  std::vector<uint32_t> Pixels;  // the frame, 0xFFRRGGBB, the pointer drawn in
  uint32_t Colours[16] = {};     // the colour of each pixel value in it
  PointerLook Pointer;           // the pointer in it
  uint64_t GraphChanges = 0;     // the graphics library's and the driver's change
  uint64_t PointerChanges = 0;   // counts when it was made
  bool Whole = true;             // the next frame is sent whole
  std::vector<int> SpanFrom;     // per row, the columns that changed (none while From > To)
  std::vector<int> SpanTo;
};

// Brings the frame up to the screen and the pointer as they are now. Changed
// is given the rectangles in which the new frame differs from the one
// presented before; false (and no rectangle) when nothing differs, pixel for
// pixel. The rows are compared only when the screen was drawn on or the
// pointer changed since the last call. Called by a display before it presents.
bool UpdateFrame(FrameState& f, std::vector<FrameRect>& changed);
// The next UpdateFrame gives the whole frame (the window was exposed or resized).
void InvalidateFrame(FrameState& f);

// Where the frame stands in a host window: each screen pixel a square of
// Scale host pixels, the frame centred.
struct FrameView {
  int Scale = 1;
  int X = 0;  // the frame's top-left corner in the window
  int Y = 0;
};
// The largest whole scale (at least 1) at which a Width x Height frame fits a
// WindowW x WindowH window, centred.
FrameView FitFrame(int windowW, int windowH, int width, int height);
// The screen pixel under the window position (Wx, Wy); outside the frame it
// lies off the screen.
void WindowToScreen(const FrameView& v, int wx, int wy, int& x, int& y);
// The largest scale, 1 to 8, at which a window of the frame fits a desktop's
// usable area with room for a title bar.
int LargestScaleThatFits(int usableW, int usableH, int width, int height);
