// PointInRect, Distance, WithinRadius and DrawNumber.
#include "screen/geometry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "machine/graph.h"

bool PointInRect(int px, int py, int x1, int y1, int x2, int y2) {
  return x1 < px && px < x2 && y1 < py && py < y2;
}

bool PointInRect(int px, int py, const Rect16& r) { return PointInRect(px, py, r.X1, r.Y1, r.X2, r.Y2); }

int16_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t dy = y2 - y1, dx = x2 - x1;
  int32_t s = dy * dy + dx * dx;
  // Only the final root is rounded: offsets (1, 1) give 1.41 and so 1, offsets (2, 2) give 2.83
  // and so 3.
  return static_cast<int16_t>(std::lround(std::sqrt(static_cast<double>(s))));
}

bool WithinRadius(int x, int y, int cx, int cy, int r) {
  int32_t dy = std::abs(y - cy), dx = std::abs(x - cx);
  int32_t s = dy * dy + dx * dx;
  // The root is compared unrounded, so offsets (3, 4) are outside r = 5, and r = 0 admits no
  // point, not even the centre.
  return std::sqrt(static_cast<double>(s)) < r;
}

void DrawNumber(int x, int y, int32_t value) {
  int n = 0;
  int32_t v = value;
  // Runs at least once, so that 0 still counts as one digit.
  do {
    v /= 10;
    ++n;
  } while (v != 0);
  std::string digits(static_cast<size_t>(n), '0');
  v = value;
  // Fills from the right: 407 stores 7, then 0, and leaves 4 in v for the first place.
  for (int pos = n - 1; pos >= 1; --pos) {
    digits[static_cast<size_t>(pos)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  digits[0] = static_cast<char>('0' + v);
  MoveTo(x, y);
  for (char c : digits) OutText(std::string(1, c));
}
