// What the native build has where the page build has page.cpp: the tick
// through the backend the start-up chose, and files that need no writing back.
#include "host/backend.h"
#include "machine/hostcalls.h"

void HostTick() { Backend().Tick(); }

bool HostFilesChanged() { return true; }
