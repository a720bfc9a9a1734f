// What the native build has where the page build has page.cpp: the tick
// through the backend the start-up chose, and files that need no writing back.
#include "platform/backend.h"
#include "platform/dos.h"

void PlatformTick() { Backend().Tick(); }

void DosFilesChanged() {}
