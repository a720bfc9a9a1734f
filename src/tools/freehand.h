// The freehand tools: the pen and the square brush.
#pragma once

#include <cstdint>

// Runs the pen until the pointer leaves the canvas (x1, y1)-(x2, y2).
void PenTool(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Runs the brush of size 1, 2 or 3 until the pointer leaves its working area.
void BrushTool(int16_t size, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
