// The plain types the whole program shares: rectangles in screen
// coordinates, byte strings of at most 255 bytes, and screen rectangles
// captured into heap blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A rectangle by its corners (X1, Y1)-(X2, Y2), in the signed 16-bit
// coordinates of the screen.
struct Rect16 {
  int16_t X1 = 0;
  int16_t Y1 = 0;
  int16_t X2 = 0;
  int16_t Y2 = 0;

  constexpr Rect16() = default;
  // Corners computed in int are narrowed here to the 16 bits they are kept in.
  constexpr Rect16(int x1, int y1, int x2, int y2)
      : X1(static_cast<int16_t>(x1)), Y1(static_cast<int16_t>(y1)), X2(static_cast<int16_t>(x2)),
        Y2(static_cast<int16_t>(y2)) {}
};

// Strings hold at most 255 bytes, as the program's byte strings do.
inline constexpr size_t MaxString = 255;

// A byte string cut to the 255 bytes a string variable holds.
inline std::string Str255(std::string s) {
  if (s.size() > MaxString) s.resize(MaxString);
  return s;
}

// One captured rectangle: the graphics library's image and its byte size.
struct SavedImage {
  void* Image = nullptr;
  uint16_t Size = 0;
};

// A rectangle captured as three vertical strips; strip i starts
// StripWidth * i pixels right of the left edge.
struct TripleImage {
  void* Strip[3] = {nullptr, nullptr, nullptr};
  uint16_t StripSize[3] = {0, 0, 0};
  uint16_t StripWidth = 0;
};
