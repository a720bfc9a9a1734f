// The shape tools: lines, rectangles, circles and marking the block.
#pragma once

#include <cstdint>

#include "common/types.h"

// The largest radius of the square the circle tool saves around its centre.
inline constexpr int MaxCircleRadius = 150;

// The line and rectangle tools, called by the main loop while the pointer is
// inside the canvas (x1, y1)-(x2, y2). A left press in the canvas drags an XOR
// line (or rectangle outline) in the current colour, line style and thickness,
// which stays in the picture at the release; a right press anywhere removes or
// restores the last one of the run. Between presses the tool waits for a click
// or a key; it returns when the poll after one finds the pointer outside the
// canvas. Both leave the write mode at copy.
void LineTool(int x1, int y1, int x2, int y2);
void RectangleTool(int x1, int y1, int x2, int y2);

// Called by the main loop while the pointer is inside the canvas. A left press
// sets a centre, marked by a small ring, and saves the square around it that
// stays within the canvas (half side R, at most MaxCircleRadius; at least as
// large as the ring, which thick lines draw two pixels wide of the centre); a
// right press nearer to the centre than R puts the square back and draws the
// circle through the point where the right button is let go. Returns as soon
// as a poll finds the pointer outside the canvas, with no image kept.
void CircleTool(int x1, int y1, int x2, int y2);

// Marks the block: called by the main loop while the pointer is inside the
// canvas. Sets BlockDefined at once; each left press starts a red dotted XOR
// outline, which a drag stretches, and writes its corners into Block.
// Returns as soon as a poll finds the pointer outside the canvas or the right
// button down, leaving the outline on the screen and the write mode, colour
// and line settings as they were (the line pattern 0). A run without any
// press leaves BlockDefined false: no block is marked.
void BlockTool(int x1, int y1, int x2, int y2, Rect16& block);

// Before an undo or a redo: takes the block outline off the screen, if it is
// on, and cancels the block. Leaves the write mode at copy.
void DropBlock();
// True when the block's outline is on the screen: a block is marked, and the
// block tool, which marks it as it starts, has drawn its first outline.
bool BlockOutlineShown();

// The user's drawing colour: the graphics library's, or while the block tool
// draws its outline in a colour of its own, the one it gives back as it ends.
uint16_t DrawingColour();
// Makes Colour the drawing colour, where DrawingColour keeps it. A line or
// rectangle of a run that a right press would take away stays in the
// picture: it was drawn in XOR in the colour before.
void SetDrawingColour(uint16_t colour);

// The shape tools' entries in the tool table for an undo or a redo while
// they have control: each forgets what it keeps of the picture (the line or
// rectangle of the run, the centre and its saved square, the block's outline).
void RubberBandForgets();
void CircleForgets();
void BlockForgets();
