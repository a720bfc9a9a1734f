// The magnifier: a view of the screen around the pointer, each screen pixel
// a square of Magnification x Scale host pixels, with a one-pixel grid from
// 6x up and the pointer's pixel outlined. The host composes it from the frame
// (frame.h) and shows it beside the screen or over a corner of it; it is
// never drawn into the screen. The same for every display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/frame.h"

struct MagnifierState {
  bool Shown = false;
  int Magnification = 4;  // one of MagnifierSteps
  uint64_t Changes = 0;   // counts changes of whether it is shown and of its magnification
};

// The magnifier of the display the host runs: toggled by its window key (the
// script's "magnify" in a headless run, where nothing shows it).
extern MagnifierState Magnifier;

// The magnifications a key or the wheel steps through.
inline constexpr int MagnifierSteps[] = {2, 3, 4, 6, 8, 12, 16};
// The view's inside is this many screen pixels wide and high at
// magnification 1 (192 / Magnification screen pixels are shown across), its
// frame one more on each side; the room between it and the screen.
inline constexpr int MagnifierInside = 192;
inline constexpr int MagnifierFrame = 1;
inline constexpr int MagnifierSide = MagnifierInside + 2 * MagnifierFrame;
inline constexpr int MagnifierGap = 8;

// The window key: shows the view or hides it.
void ToggleMagnifier(MagnifierState& m);
// The next magnification up (Direction > 0) or down, within MagnifierSteps;
// false when it was at the end already.
bool StepMagnification(MagnifierState& m, int direction);
// The magnification's window key, as the table of the window keys names it:
// with Shift the one before, else the next, while the magnifier is shown.
void PressMagnificationKey(MagnifierState& m, std::string_view key);

// Composes the view at a display scale: a square of MagnifierSide x Scale
// host pixels (0xFFRRGGBB, row by row, into Out) of the frame's picture
// (without the pointer) around the screen pixel (Px, Py), which is outlined.
// What lies off the screen is a dark grey that no screen colour has.
void ComposeMagnifier(const MagnifierState& m, const FrameState& frame, int px, int py, int scale,
                      std::vector<uint32_t>& out);

// Where a view stands in a window, and whether it stands beside the frame
// or over it.
struct ViewPlace {
  int X = 0;
  int Y = 0;
  bool Beside = false;
};
// The frame's place and the magnifier's in a WindowW x WindowH window, the
// frame Width x Height screen pixels: the magnifier beside the frame, on its
// right and the two centred together, when the window is wide enough for
// both at the scale FitFrame gives; otherwise the frame as FitFrame places it
// and the magnifier over it in the corner farthest from the pointer (Wx, Wy
// in the window), which it keeps until the pointer comes near it. Was is the
// magnifier's place before.
ViewPlace PlaceMagnifier(int windowW, int windowH, FrameView& frame, int width, int height, int wx, int wy,
                         const ViewPlace& was);
bool operator==(const ViewPlace& a, const ViewPlace& b);
// The window's width that holds the frame at Scale and the magnifier beside it.
int WidthWithMagnifier(int width, int scale);
