// The pixel artist's window keys on the canvas: fill the region under the
// pointer with the drawing colour, and take the colour under the pointer as
// the drawing colour.
#pragma once

// Fills the 4-connected region of the pixel under the pointer (the pixels of
// its value) with the drawing colour, within the drawing area. Called by the
// window's Fill request where undo acts, as a step of the history; the caller
// hides the pointer. Nothing happens when the pointer is not in the drawing area.
void FillAtPointer();
// Makes the colour of the pixel under the pointer the drawing colour, as a
// left click on that colour's palette cell does. Called by the window's Pick
// request where undo acts; the caller hides the pointer.
void PickAtPointer();
