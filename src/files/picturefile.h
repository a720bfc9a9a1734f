// GSG pictures on the screen and in DOS files: the writer reads the pixels
// from the screen, the readers draw them. The format itself is format/gsg.h.
// A file whose name ends in ".PNG" (files/pngfile.h) is a PNG picture
// instead: written as an indexed PNG of the same pixels, read as
// `quilmara-gsg from-png` converts a PNG, each pixel the nearest of the 16
// colours, transparent colour 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/types.h"
#include "format/gsg.h"

// Writes the screen rectangle (X1, Y1)-(X2, Y2), corners included, to the
// file Name. The picture goes to a temporary file beside it first, which
// replaces Name only once it is complete: a save that fails (false) leaves
// the old file as it was and no temporary file behind. A rectangle that no
// GSG header can hold (X2 < X1, Y2 < Y1, more than 65535 pixels across or
// down) is not saved (false); pixels beyond the screen's 16-bit coordinates
// are saved as 0.
bool SaveGsg(int x1, int y1, int x2, int y2, std::string_view name);

// Writes a picture that is not on the screen (one of another program,
// converted) as the GSG file Name, through a temporary file as SaveGsg does;
// false when the save failed and Name is as it was.
bool WriteGsgPicture(std::string_view name, const GsgPicture& picture);

// The part of a GSG picture that a reader keeps: the pixels that land in an
// area of the screen when the picture is drawn at a given place. However
// large the picture says it is, the part is never larger than that area.
struct GsgPart {
  uint16_t Width = 0;           // the picture's size, as its header gives it
  uint16_t Height = 0;
  uint8_t Transparent = 0;      // pixels of this value are not drawn
  int FirstColumn = 0;          // where the part begins in the picture
  int FirstRow = 0;
  int Columns = 0;              // the part's size
  int Rows = 0;
  // The part's rows, Columns pixels each, one after the other; fewer (the
  // last one short) when the file ends before the picture does.
  std::vector<uint8_t> Pixels;
};

// The area a whole picture may cover: the screen.
Rect16 ScreenArea();

// Reads the picture in the file Name, in chunks of whole rows, without
// touching the screen, and keeps the part of it that lands inside Area (both
// corners included, within the screen) when its top-left pixel is at (X, Y):
// the rows below that are not read. False when the file cannot be opened or
// read or is not a GSG picture. Called by the readers below, and by the File
// menu's Open so that it reads the picture before it clears the drawing area.
bool ReadGsg(std::string_view name, int x, int y, const Rect16& area, GsgPart& part);
// Draws a part read by ReadGsg with the picture's top-left pixel at (X, Y);
// pixels of its transparent colour are skipped, and so are those outside
// Area (and the screen).
void DrawGsg(int x, int y, const GsgPart& part, const Rect16& area);

// Writes the file Name anew with Bytes as they are (a picture copied in from
// outside), whole or not at all (files/wholefile.h); false when it could not.
bool WriteFileBytes(std::string_view name, const std::vector<uint8_t>& bytes);

// Draws the picture in the file Name with its top-left pixel at (X, Y);
// pixels of the file's transparent colour are skipped, and so are those
// beyond the screen. False, drawing nothing, when the file cannot be opened or
// read or is not a GSG picture: what is drawn is read before the first pixel
// is drawn. A file shorter than its header promises draws the pixels it holds.
bool LoadGsg(int x, int y, std::string_view name);

// The same for a block pasted into the drawing area: pixels at or beyond the
// drawing area's right and bottom edges are not drawn.
bool ReadBlockGsg(int x, int y, std::string_view name);

// The block move's picture: the rectangle written as a GSG picture into a
// scratch file of the program's own and read back from it at once, before
// anything on the screen changes. False (and nothing kept) when the scratch
// file could not be written or read back whole; it is gone either way.
bool KeepBlockGsg(int x1, int y1, int x2, int y2, GsgPart& picture);
// Draws a kept block as ReadBlockGsg draws a file: cut at the drawing area's
// right and bottom edges, its transparent pixels skipped.
void DrawBlockGsg(int x, int y, const GsgPart& picture);

// What the header of a file says, by the numbers these answers always had.
enum class GsgProbe : int16_t {
  NotGsg = 0,    // not a GSG file, or unreadable, or shorter than 6 bytes
  Fits = 1,      // a picture that fits the drawing area
  TooLarge = 2,  // one too large for it
};
// Looks at the header only.
GsgProbe ProbeGsg(std::string_view name);
