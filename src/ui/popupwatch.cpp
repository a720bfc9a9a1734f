// The pop-ups' hook: passes each opening and closing on to the observer, if any.
#include "ui/popupwatch.h"

#include "machine/graph.h"

PopupObserver PopupWatch;

void PopupOpened(int x1, int y1, int x2, int y2, const void* owner) {
  if (PopupWatch.Opened) PopupWatch.Opened(x1, y1, x2, y2, owner);
}

void PopupOpenedWholeScreen() { PopupOpened(0, 0, GetMaxX(), GetMaxY()); }

void PopupClosed(const char* what, const void* owner) {
  if (PopupWatch.Closed) PopupWatch.Closed(what, owner);
}
