// The clipboard between the program and the host: the picture the program
// copied last, which the host offers to other programs (the system clipboard,
// a file in a headless run, the browser's clipboard), and the picture the host
// read for a paste, already in the 16 colours, which the program then places;
// and the files dropped on the window, a picture of another program among
// them already converted by the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture in pixel values 0 ... 15, row by row; value 0 shows the
// background colour Background.
struct ClipboardPicture {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Background = 0;
  std::vector<uint8_t> Pixels;
};

// A file dropped on the window as the host found it: a picture of another
// program (PNG, JPEG, BMP, GIF) in the 16 colours, one that could not be
// decoded, or any other file, which the program opens as a GSG picture; or,
// for a file from outside every host folder the program can open (one the
// page took from the user's disk), a GSG picture as its bytes, which the
// program first copies into its current directory.
struct DroppedFile {
  enum Kind : uint8_t { Other, Image, Damaged, Gsg };
  std::string File;          // its host path, as the Drop request gives it
  Kind What = Other;
  ClipboardPicture Picture;  // an Image's
  std::vector<uint8_t> Bytes;  // a Gsg's, as its file holds them
};

struct ClipboardState {
  static constexpr size_t MostDrops = 16;  // drops kept for the requests that wait
  ClipboardPicture Copied;  // what the program copied last
  uint64_t Copies = 0;      // counts the copies, for the host to see a new one
  ClipboardPicture Pasted;  // what the host read for the paste that waits
  bool PasteWaiting = false;
  std::vector<DroppedFile> Drops;  // the drops that wait, oldest first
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
// The host: the clipboard held no picture for this paste; a picture offered
// for an earlier one that was not answered is taken back.
void ClipboardWithdrawPaste();
// The host: what it found of a file dropped on the window, just before it
// posts the Drop request. The newest MostDrops are kept.
void ClipboardOfferDrop(DroppedFile file);
// The program, answering the Drop request of the host path File: what the
// host found of it (taken out of the clipboard), or an Other when it offered
// nothing for it.
DroppedFile ClipboardTakeDrop(const std::string& file);
