// The main window: its layout, one table of where every control stands that
// the drawing and the hit tests both read; drawing the window, its name field
// and its swatch.
#pragma once

#include <cstdint>

#include "common/types.h"

// A place where a text starts.
struct TextSpot {
  int X = 0;
  int Y = 0;
};

// A cell of the palette and the colour it shows.
struct PaletteCell {
  Rect16 Box;
  uint16_t Colour = 0;
};

// Where the controls of the main window stand on the current screen.
struct WindowLayout {
  Rect16 MenuBarArea;       // the top of the screen that full-screen mode keeps the menu bar of
  Rect16 MenuBar;           // the sunken bar behind the buttons, in a raised frame MenuBarMargin out
  int MenuBarMargin = 0;
  Rect16 MenuButtons[8];    // "程序" ... "映像", left to right
  TextSpot Captions[8];     // the buttons' captions
  TextSpot NameLabel;       // "当前位图名："
  Rect16 NameField;         // the picture's name, from the field's left edge
  TextSpot Name;
  Rect16 StatusField;       // "saving..." while a picture is saved, over the name's right part
  TextSpot Status;
  Rect16 TitleBox;          // a press here makes the background black
  TextSpot Title;
  Rect16 CanvasFrame;       // the sunken frame round the canvas, its band CanvasMargin wide
  int CanvasMargin = 0;
  Rect16 Canvas;            // CanvasRect in the window
  Rect16 FullScreenCanvas;  // CanvasRect in full-screen mode
  Rect16 Palette;           // a press in here goes to the palette cells
  PaletteCell Cells[8][2];  // eight columns of an upper and a lower cell
  Rect16 Swatch;            // the drawing colour
  TextSpot DiscCentre;      // the background disc
  int DiscRadius = 0;
};

// The layout for the screen of the graphics mode in use (GetMaxX, GetMaxY).
WindowLayout MainWindowLayout();

// Sets CanvasRect to the window's drawing area and draws the whole window.
// Leaves the drawing colour as found and the line style solid, thickness 2.
void DrawMainWindow();
// Redraws the picture's name in the name field (nothing in full-screen mode)
// and names the picture in the window's title (in both modes): called
// whenever PictureName changes. The caller hides the pointer; leaves the
// fill solid colour 7.
void DrawNameField();
// Shows Colour in the swatch. In full-screen mode the swatch is not on the
// screen, the picture is there, and it is left as it is. The caller hides
// the pointer.
void DrawSwatch(uint16_t colour);
