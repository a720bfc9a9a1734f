// The freehand tools: the pen and the square brush.
#pragma once

#include <cstdint>

// Called by the main loop while the pointer is inside the canvas (x1, y1)-(x2, y2).
// Each press of the left button alone draws one stroke in the current colour,
// line style and thickness through the positions polled while it is held; a
// stroke ends where the pointer leaves the canvas. Returns when a poll finds
// the pointer outside. Leaves the current point at the end of the last stroke.
void PenTool(int x1, int y1, int x2, int y2);

// Called by the main loop while the pointer is inside the canvas, with the
// brush size 1, 2 or 3 (reach 4, 9 or 15). Shows the brush pointer and, while
// the left button alone is down, stamps the square (x, y)-(x + reach, y + reach)
// at each polled position in the colour current at the start. Returns when a
// poll finds the pointer outside the canvas with its right and bottom edges
// pulled in by the reach. Leaves the arrow pointer set and the fill style
// solid in the brush's colour.
void BrushTool(int size, int x1, int y1, int x2, int y2);
