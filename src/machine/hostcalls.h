// What the machine asks of the host it runs on. The machine declares these
// and calls them directly; the host defines them (host/), so that the
// machine never includes a header of the host's and the page's build reaches
// its wait by direct calls only.
#pragma once

#include <cstdint>

// At every mouse poll and every keyboard test or read: the host takes its
// input, lets time pass and presents the screen.
void HostTick();
// Microseconds since the process started: virtual in a headless run, real
// in a window.
int64_t HostMicroseconds();
// InitGraph opens the display for a screen of Width x Height; false when
// none can be opened. CloseGraph closes it.
bool HostOpenDisplay(int width, int height);
void HostCloseDisplay();
// The process is about to end with this exit code: the host writes what it
// writes at every end (the exit snapshot) and closes its display.
void HostProcessEnding(int code);
// After every close, delete, rename and replace of a DOS file: the page
// writes what changed to the browser's storage, and returns once it is
// there; the window's files are the host's own and need nothing. False when
// the host could not keep the change (the operation then fails as a full
// disk makes it fail).
bool HostFilesChanged();
