// What the native build has where the page build has page.cpp: the tick
// through the backend the start-up chose (and the keeping of an unsaved
// picture that may be due), and files that need no writing back.
#include "host/backend.h"
#include "host/unsaved.h"
#include "machine/hostcalls.h"

void HostTick() {
  Backend().Tick();
  KeepUnsavedWhenDue();
}

bool HostFilesChanged() { return true; }
