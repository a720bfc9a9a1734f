// Screen image buffers: rectangles captured into heap blocks and put back,
// the three-strip capture of large areas, and area clearing.
#pragma once

#include <cstdint>

#include "common/types.h"

// A heap block for a screen image; a block the heap cannot give ends the
// program with run-time error 203.
void* GetImageMem(uint32_t size);

// Captures (X1, Y1)-(X2, Y2) into a new buffer; with Erase the rectangle is
// then blanked to colour 0. The caller owns the buffer and frees it once.
SavedImage CaptureImage(int x1, int y1, int x2, int y2, bool erase);
// Frees a captured image with its size.
void FreeImage(SavedImage& image);
// Puts a captured image back with its top-left corner at (X, Y), as a pop-up
// gives back the screen it covered, and frees it. The caller hides the pointer.
void RestoreImage(SavedImage& image, int x, int y);

// Captures a rectangle as three strips; the screen is not changed.
TripleImage CaptureTriple(int x1, int y1, int x2, int y2);
// Puts the strips back with their top-left corner at (X, Y); they stay allocated.
void PutTriple(int x, int y, const TripleImage& t);
// Frees the three strips; the pointers keep their old values.
void FreeTriple(TripleImage& t);

// Sets every pixel of the rectangle to colour 0, in pieces of at most 200
// columns and a last piece of the rest.
void ClearArea(int x1, int y1, int x2, int y2);
