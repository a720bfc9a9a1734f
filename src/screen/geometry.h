// Hit tests, distances and number drawing.
#pragma once

#include <cstdint>

#include "common/types.h"

// True when X1 < PX < X2 and Y1 < PY < Y2: a point on an edge is outside.
bool PointInRect(int px, int py, int x1, int y1, int x2, int y2);
bool PointInRect(int px, int py, const Rect16& r);
// The distance between two points, rounded to the nearest whole pixel (halves away from zero).
int16_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// True when (X, Y) lies strictly nearer than R to (CX, CY).
bool WithinRadius(int x, int y, int cx, int cy, int r);
// Draws the decimal digits of Value at (X, Y) with the current text settings;
// the current position ends after the last digit.
void DrawNumber(int x, int y, int32_t value);
