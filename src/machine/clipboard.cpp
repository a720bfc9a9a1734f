// The clipboard's two pictures.
#include "machine/clipboard.h"

#include <utility>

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
  Clipboard.Pasted = ClipboardPicture{};
  Clipboard.PasteWaiting = false;
  return true;
}
