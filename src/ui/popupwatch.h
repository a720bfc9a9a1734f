// The hook the pop-ups (menus, message and choice boxes, the text dialog, the
// help box) call as they open and once they have closed. Nobody watches
// unless something fills the hook in: a long test session does, to check that
// each pop-up gives back the screen it found.
#pragma once

struct PopupObserver {
  // A pop-up opens, before it draws: (X1, Y1)-(X2, Y2) is the area it must
  // give back, Owner tells which pop-up (or nullptr).
  void (*Opened)(int x1, int y1, int x2, int y2, const void* owner) = nullptr;
  // The pop-up Owner has closed and put the screen back; What names it.
  void (*Closed)(const char* what, const void* owner) = nullptr;
};

extern PopupObserver PopupWatch;

// Called by a pop-up as it opens, with the area that must come back (the
// whole screen for the boxes).
void PopupOpened(int x1, int y1, int x2, int y2, const void* owner = nullptr);
void PopupOpenedWholeScreen();
// Called by a pop-up once it has closed.
void PopupClosed(const char* what, const void* owner = nullptr);
