// The main window: menu bar, name line and title, canvas, palette, swatch
// and background disc.
#pragma once

// Sets CanvasRect to the window's drawing area and draws the whole window.
// Leaves the drawing colour as found and the line style solid, thickness 2.
void DrawMainWindow();
// Redraws the picture's name in the name field (nothing in full-screen mode).
// The caller hides the pointer; leaves the fill solid colour 7.
void DrawNameField();
