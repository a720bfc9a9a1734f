// The canvas and the block on it: the parts of the drawing area that the
// commands store, clear and draw into, and the block's outline.
#pragma once

#include <cstdint>

#include "common/types.h"

// The canvas inside its edges: CanvasRect pulled in by one pixel.
Rect16 CanvasInside();
// The canvas as a picture: (X1 + 1, Y1 + 1)-(X2, Y2) of CanvasRect, what Save
// stores and what the start-up reload may draw over.
Rect16 CanvasPicture();
// Blanks the inside of the canvas to colour 0. The caller hides the pointer.
void ClearCanvasInside();
// Blanks the drawing area: the inside of the canvas in the window, the whole
// screen in full-screen mode. The caller hides the pointer.
void ClearCanvas();

// The block outline's colour; it is drawn dotted, one pixel wide, in XOR mode.
inline constexpr uint16_t BlockOutlineColour = 4;
// Draws the block outline on BlockRect once more in XOR mode, which puts it on
// the screen or takes it off again. Leaves the colour, the line settings (the
// pattern 0) and the write mode as they were. The caller hides the pointer.
void ToggleBlockOutline();
