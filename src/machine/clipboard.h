// The clipboard between the program and the host: the picture the program
// copied last, which the host offers to other programs (the system clipboard,
// a file in a headless run, the browser's clipboard), and the picture the host
// read for a paste, already in the 16 colours, which the program then places.
#pragma once

#include <cstdint>
#include <vector>

// A picture in pixel values 0 ... 15, row by row; value 0 shows the
// background colour Background.
struct ClipboardPicture {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Background = 0;
  std::vector<uint8_t> Pixels;
};

struct ClipboardState {
  ClipboardPicture Copied;  // what the program copied last
  uint64_t Copies = 0;      // counts the copies, for the host to see a new one
  ClipboardPicture Pasted;  // what the host read for the paste that waits
  bool PasteWaiting = false;
};

extern ClipboardState Clipboard;

// The program: Picture is the clipboard's from now on (the host takes it up
// at its next tick).
void ClipboardCopy(ClipboardPicture picture);
// The host: the picture it read from the system clipboard for a paste, just
// before it posts the window's Paste request.
void ClipboardOfferPaste(ClipboardPicture picture);
// The program, answering the Paste request: the picture the host read;
// false when none waits (the clipboard held no picture).
bool ClipboardTakePaste(ClipboardPicture& picture);
