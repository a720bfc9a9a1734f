// The backend the platform runs on, its tick and clock, and the window's
// requests.
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::unique_ptr<DisplayBackend> backend;
bool closeRequested = false;

}  // namespace

DisplayBackend& Backend() {
  if (!backend) {
    std::fprintf(stderr,
                 "quilmara: the platform was used before it was started "
                 "(PlatformStart or PlatformStartHeadless comes first)\n");
    std::abort();
  }
  return *backend;
}

void UseBackend(std::unique_ptr<DisplayBackend> b) { backend = std::move(b); }

void CloseBackend() {
  if (backend) backend->Close();
}

void PlatformTick() { Backend().Tick(); }

int64_t PlatformMicroseconds() { return Backend().Microseconds(); }

void RequestWindowClose() { closeRequested = true; }
bool WindowCloseRequested() { return closeRequested; }
void ClearWindowCloseRequest() { closeRequested = false; }
