// The backend the platform runs on, its tick and clock.
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Null until UseBackend fills it; CloseBackend closes the display but leaves the object in place.
std::unique_ptr<DisplayBackend> backend;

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
  // Tests the pointer directly, because Backend() would abort a process that ends before a
  // platform was started.
  if (backend) backend->Close();
}

int64_t PlatformMicroseconds() { return Backend().Microseconds(); }
