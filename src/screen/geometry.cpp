// PointInRect, Distance, WithinRadius and DrawNumber.
#include "screen/geometry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/graph.h"

bool PointInRect(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return x1 < px && px < x2 && y1 < py && py < y2;
}

int16_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t dy = y2 - y1, dx = x2 - x1;
  int32_t s = dy * dy + dx * dx;
  return static_cast<int16_t>(std::lround(std::sqrt(static_cast<double>(s))));
}

bool WithinRadius(int16_t x, int16_t y, int16_t cx, int16_t cy, int16_t r) {
  int32_t dy = std::abs(int32_t{y} - cy), dx = std::abs(int32_t{x} - cx);
  int32_t s = dy * dy + dx * dx;
  return std::sqrt(static_cast<double>(s)) < r;
}

void DrawNumber(int32_t x, int32_t y, int32_t value) {
  int n = 0;
  int32_t v = value;
  do {
    v /= 10;
    ++n;
  } while (v != 0);
  std::string digits(static_cast<size_t>(n), '0');
  v = value;
  for (int pos = n - 1; pos >= 1; --pos) {
    digits[static_cast<size_t>(pos)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  digits[0] = static_cast<char>('0' + v);
  MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
  for (char c : digits) OutText(std::string(1, c));
}
