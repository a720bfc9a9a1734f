// Mixed ASCII and GB2312 text: the HZK16 font file, glyph drawing and the
// layout of a 16-pixel text line.
#pragma once

#include <cstdint>
#include <string_view>

// The font module's state: the open font file.
struct FontModuleState {
  int16_t Handle = -1;
  bool IsOpen = false;
  int32_t Records = 0;  // whole 32-byte glyph records the file holds
};

extern FontModuleState Font;

// Opens the font file for the whole run (at start-up); a failure is a run-time I/O error.
void OpenFont(std::string_view name);
// Closes it at shut-down; a failure is a run-time I/O error.
void CloseFont();

// Draws glyph N (1-based) with its top-left ink at (X + 1, Y). Set bits ink
// in Colour, clear bits leave the screen. A glyph the file does not hold draws nothing.
void DrawHzGlyph(int x, int y, int32_t n, uint16_t colour);
// Draws the double-byte characters of consecutive byte pairs of Text, 16 pixels apart.
void DrawHzPairs(int x, int y, std::string_view text, uint16_t colour);
// Draws a mixed text on the 16-pixel line whose top is Y: ASCII in the 8 x 8
// font at Y + 5 advancing 10 pixels (in English: in the 8 x 16 font on the
// line's 16 rows, advancing 8), GB2312 characters advancing 16. Leaves the
// colour and line settings as found, the text style at the 8 x 8 font and
// the current position after the last character.
void DrawHzText(int x, int y, std::string_view text, uint16_t colour);
// How far DrawHzText moves on after an ASCII character: 10 pixels, 8 in English.
int AsciiPitch();
// Draws a button's caption: at (X, Y) as DrawHzText does, where the Chinese
// screens have it; in English without its blanks at either end, centred
// between the columns Left and Right of the button's face.
void DrawCaption(int x, int y, std::string_view text, uint16_t colour, int left, int right);

// True when Low < Value < High, unsigned.
bool InRange(uint16_t value, uint16_t low, uint16_t high);
