// The clipboard's two pictures and the files dropped on the window.
#include "machine/clipboard.h"

#include <utility>

// One global record carries pictures and files between host and program, moved rather than copied;
// a paste has one slot and a flag, drops queue in a list.
ClipboardState Clipboard;

void ClipboardCopy(ClipboardPicture picture) {
  Clipboard.Copied = std::move(picture);
  ++Clipboard.Copies;
}

void ClipboardOfferPaste(ClipboardPicture picture) {
  Clipboard.Pasted = std::move(picture);
  Clipboard.PasteWaiting = true;
}

bool ClipboardTakePaste(ClipboardPicture& picture) {
  if (!Clipboard.PasteWaiting) return false;
  picture = std::move(Clipboard.Pasted);
  // Moving empties the pixel vector but leaves the plain numbers Width, Height and Background, so
  // the slot is reset whole.
  Clipboard.Pasted = ClipboardPicture{};
  Clipboard.PasteWaiting = false;
  return true;
}

void ClipboardWithdrawPaste() {
  Clipboard.Pasted = ClipboardPicture{};
  Clipboard.PasteWaiting = false;
}

void ClipboardOfferDrop(DroppedFile file) {
  std::vector<DroppedFile>& drops = Clipboard.Drops;
  if (drops.size() >= ClipboardState::MostDrops) drops.erase(drops.begin());
  drops.push_back(std::move(file));
}

DroppedFile ClipboardTakeDrop(const std::string& file) {
  std::vector<DroppedFile>& drops = Clipboard.Drops;
  for (auto it = drops.begin(); it != drops.end(); ++it) {
    if (it->File != file) continue;
    // Moved out before the erase, which invalidates the iterator; if one path was dropped twice,
    // the older entry is taken.
    DroppedFile found = std::move(*it);
    drops.erase(it);
    return found;
  }
  DroppedFile other;
  other.File = file;
  return other;
}
