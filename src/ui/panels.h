// Bevelled panels, boxes and the press feedback of buttons.
#pragma once

#include <cstdint>

#include "common/types.h"

// A light-grey panel with inner rectangle (X, Y)-(X + Width, Y + Height), a
// two-pixel bevel (raised or sunken) and a black outline just outside it;
// Framed adds a raised outer frame Margin pixels out, the band between grey.
// Restores colour and line settings; leaves the fill solid grey.
void DrawPanel(int x, int y, int width, int height, int margin, bool sunken, bool framed);
// Which way DrawPanelRow lays its panels, by the numbers it always took.
enum class PanelRow : int16_t { Across = 0, Down = 1 };
// Count unframed panels in a row (Across) or a column (Down), Gap pixels apart.
void DrawPanelRow(PanelRow direction, int x, int y, int width, int height, int gap, int count, bool sunken);
// A sunken panel given by its corners inside a raised frame Margin pixels
// away; ClearInside blanks the face inside the bevel to colour 0.
void DrawFramedPanel(int x1, int y1, int x2, int y2, int margin, bool clearInside);
// A box filled with FillColour whose two-pixel bevel lies on its edge and
// one pixel outside it. Restores colour and line settings; leaves the fill solid FillColour.
void DrawBevelBox(int x1, int y1, int x2, int y2, uint16_t fillColour, bool sunken);
// How PressButton shows a press, by the numbers it always took: the button
// sinks, or it flashes with the fill the caller left set.
enum class PressStyle : int16_t { Sink = 0, Flash = 1 };
// The feedback of a press on (X1, Y1)-(X2, Y2) until the button is released
// or the pointer leaves it. The screen is put back exactly.
void PressButton(PressStyle style, int x1, int y1, int x2, int y2);
void PressButton(PressStyle style, const Rect16& button);
