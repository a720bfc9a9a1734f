// GSG pictures on the screen and in DOS files: the writer reads the pixels
// from the screen, the readers draw them. The format itself is format/gsg.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/gsg.h"

// Writes the screen rectangle (X1, Y1)-(X2, Y2), corners included, to the
// file Name. The picture goes to a temporary file beside it first, which
// replaces Name only once it is complete: a save that fails (false) leaves
// the old file as it was and no temporary file behind.
bool SaveGsg(int x1, int y1, int x2, int y2, std::string_view name);

// Reads the picture in the file Name, in chunks of whole rows, without
// touching the screen. False when the file cannot be opened or read or is not
// a GSG picture. Called by the readers below, and by the File menu's Open so
// that it reads the picture before it clears the drawing area.
bool ReadGsg(std::string_view name, GsgPicture& picture);
// Draws a picture read by ReadGsg with its top-left pixel at (X, Y); pixels of
// its transparent colour are skipped, and so are pixels whose place lies
// beyond the screen's 16-bit coordinates.
void DrawGsg(int x, int y, const GsgPicture& picture);

// Draws the picture in the file Name with its top-left pixel at (X, Y);
// pixels of the file's transparent colour are skipped. False, drawing nothing,
// when the file cannot be opened or read or is not a GSG picture: the whole
// picture is read before the first pixel is drawn. A file shorter than its
// header promises draws the pixels it holds.
bool LoadGsg(int x, int y, std::string_view name);

// The same for a block pasted into the drawing area: pixels at or beyond the
// drawing area's right and bottom edges are not drawn.
bool ReadBlockGsg(int x, int y, std::string_view name);

// The block move's picture: the rectangle written as a GSG picture into a
// scratch file of the program's own and read back from it at once, before
// anything on the screen changes. False (and nothing kept) when the scratch
// file could not be written or read back whole; it is gone either way.
bool KeepBlockGsg(int x1, int y1, int x2, int y2, GsgPicture& picture);
// Draws a kept block as ReadBlockGsg draws a file: cut at the drawing area's
// right and bottom edges, its transparent pixels skipped.
void DrawBlockGsg(int x, int y, const GsgPicture& picture);

// What the header of a file says, by the numbers these answers always had.
enum class GsgProbe : int16_t {
  NotGsg = 0,    // not a GSG file, or unreadable, or shorter than 6 bytes
  Fits = 1,      // a picture that fits the drawing area
  TooLarge = 2,  // one too large for it
};
// Looks at the header only.
GsgProbe ProbeGsg(std::string_view name);
