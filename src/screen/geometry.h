// Hit tests, distances and number drawing.
#pragma once

#include <cstdint>

// True when X1 < PX < X2 and Y1 < PY < Y2: a point on an edge is outside.
bool PointInRect(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The distance between two points, rounded to the nearest whole pixel (halves away from zero).
int16_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// True when (X, Y) lies strictly nearer than R to (CX, CY).
bool WithinRadius(int16_t x, int16_t y, int16_t cx, int16_t cy, int16_t r);
// Draws the decimal digits of Value at (X, Y) with the current text settings;
// the current position ends after the last digit.
void DrawNumber(int32_t x, int32_t y, int32_t value);
