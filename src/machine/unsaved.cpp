// The picture with unsaved changes that the program hands to the host.
#include "machine/unsaved.h"

#include <utility>

#include "machine/hostcalls.h"

UnsavedState Unsaved;

void OfferUnsavedPicture(UnsavedPicture picture) {
  if (!Unsaved.Unsaved) Unsaved.SinceUs = HostMicroseconds();
  Unsaved.Unsaved = true;
  Unsaved.Picture = std::move(picture);
  ++Unsaved.Changes;
}

void NothingUnsaved() {
  if (!Unsaved.Unsaved) return;
  Unsaved.Unsaved = false;
  Unsaved.Picture = UnsavedPicture{};
  ++Unsaved.Changes;
}
