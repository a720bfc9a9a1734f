// What the user asks of the window itself rather than of the program: the
// window's close button (or the end of the session), and the window keys of
// the picture's history. The backends post the requests; the program's input
// layer takes them at its polls, oldest first.
#pragma once

#include <cstdint>

enum class WindowRequest : uint8_t {
  Close,  // the window's close button, Alt+F4, the end of the desktop session
  Undo,   // Ctrl+Z
  Redo,   // Ctrl+Y, Ctrl+Shift+Z
};

struct WindowRequestState {
  static constexpr int Capacity = 16;
  WindowRequest Queue[Capacity] = {};
  int Head = 0;
  int Count = 0;
};

extern WindowRequestState WindowRequests;

// Backends: a request of the user's. A close while one is waiting adds
// nothing; an undo or redo that finds the queue full is dropped, a close
// takes the place of the newest one.
void PostWindowRequest(WindowRequest r);
// True when a request of this kind is waiting.
bool WindowRequestPending(WindowRequest r);
// Takes the oldest waiting request; false when none is waiting.
bool TakeWindowRequest(WindowRequest& r);
// Drops every waiting request of this kind.
void DropWindowRequests(WindowRequest r);
