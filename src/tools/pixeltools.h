// The pixel artist's window keys on the canvas: fill the region under the
// pointer with the drawing colour, and take the colour under the pointer as
// the drawing colour.
#pragma once

#include <cstdint>

// Fills the 4-connected region of the pixel (X, Y) (the pixels of its value
// that reach it through their edges) with Colour as the pen paints it, within
// the drawing area: the canvas inside its frame in the window, the whole
// screen in full-screen mode. A marked block's outline is taken off first and
// put back after, so that the fill sees the picture under it. Nothing happens
// when (X, Y) lies outside the drawing area or already has that value. The
// caller hides the pointer.
void FillRegion(int x, int y, uint16_t colour);
// FillRegion at the pointer with the drawing colour. Called by the window's
// Fill request where undo acts, as a step of the history.
void FillAtPointer();
// The colour of the pixel under the pointer (in the picture under a block's
// outline), shown in the swatch as a left click on that colour's palette cell
// shows it; the caller makes it the drawing colour. Called by the window's
// Pick request where undo acts, with the pointer hidden and in copy mode.
uint16_t PickAtPointer();
