// Bevelled panels, boxes and the press feedback of buttons.
#pragma once

#include <cstdint>

// A light-grey panel with inner rectangle (X, Y)-(X + Width, Y + Height), a
// two-pixel bevel (raised or sunken) and a black outline just outside it;
// Framed adds a raised outer frame Margin pixels out, the band between grey.
// Restores colour and line settings; leaves the fill solid grey.
void DrawPanel(int x, int y, int width, int height, int margin, bool sunken, bool framed);
// Count unframed panels in a row (Vertical 0) or a column, Gap pixels apart.
void DrawPanelRow(int16_t vertical, int x, int y, int width, int height, int gap, int count, bool sunken);
// A sunken panel given by its corners inside a raised frame Margin pixels
// away; ClearInside blanks the face inside the bevel to colour 0.
void DrawFramedPanel(int x1, int y1, int x2, int y2, int margin, bool clearInside);
// A box filled with FillColour whose two-pixel bevel lies on its edge and
// one pixel outside it. Restores colour and line settings; leaves the fill solid FillColour.
void DrawBevelBox(int x1, int y1, int x2, int y2, uint16_t fillColour, bool sunken);
// The feedback of a press on (X1, Y1)-(X2, Y2) until the button is released
// or the pointer leaves it: Mode 0 sinks the button, any other Mode flashes it
// with the fill the caller left set. The screen is put back exactly.
void PressButton(int16_t mode, int x1, int y1, int x2, int y2);
