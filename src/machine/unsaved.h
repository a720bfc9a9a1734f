// The picture with unsaved changes, between the program and the host: the
// program hands it over as each completed step leaves it, and the host keeps
// it outside the drives (in its folder of unsaved pictures) when it has been
// unsaved for a while, when the program leaves that drawing for another,
// when the window is asked to close and when the process ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture in pixel values 0 ... 15, row by row, as Save would store it.
struct UnsavedPicture {
  std::string Name;      // as the name field shows it, in GB2312
  uint32_t Drawing = 0;  // which drawing of the run it is: a later copy of the same one replaces an earlier
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Background = 0;  // the transparent colour a save gives it; value 0 shows this colour
  std::vector<uint8_t> Pixels;
};

struct UnsavedState {
  bool Unsaved = false;    // the picture on the screen has changes no file holds
  UnsavedPicture Picture;  // it, as its last completed step left it (while Unsaved)
  uint64_t Changes = 0;    // counts the pictures handed over
  int64_t SinceUs = 0;     // HostMicroseconds() when it got unsaved changes
};

extern UnsavedState Unsaved;

// The program: the picture as a completed step left it, with unsaved changes.
void OfferUnsavedPicture(UnsavedPicture picture);
// The program: the picture on the screen has no unsaved changes (any more).
void NothingUnsaved();

// The host, called by the program when it leaves a drawing that has
// unsaved changes (an Open, a New, a fresh full-screen canvas, an undo or a
// redo into another drawing): the picture handed over last, that drawing's, is kept
// at once, for nothing asks before a drawing is left. The host defines it
// (host/unsaved.cpp).
void HostKeepUnsavedNow();
