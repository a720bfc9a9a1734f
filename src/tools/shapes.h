// The shape tools: lines, rectangles, circles and marking the block.
#pragma once

#include <cstdint>

void LineTool(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void RectangleTool(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void CircleTool(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Marks the block: writes its corners into bx1 ... by2 and sets BlockDefined.
void BlockTool(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t& bx1, int16_t& by1, int16_t& bx2,
               int16_t& by2);
