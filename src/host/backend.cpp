// The backend the host runs, and the machine's calls that go to it: the
// clock, the display and the end of the process.
#include "host/backend.h"

#include <cstdio>
#include <cstdlib>

#include "host/settings.h"
#include "host/snapshot.h"
#include "host/unsaved.h"
#include "machine/graph.h"
#include "machine/hostcalls.h"

HeadlessWatch Watch;

namespace {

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
  if (backend) backend->Close();
}

int64_t HostMicroseconds() { return Backend().Microseconds(); }

bool HostOpenDisplay(int width, int height) { return Backend().Open(width, height); }

void HostCloseDisplay() { Backend().Close(); }

void HostProcessEnding(int code) {
  KeepUnsavedAtEnd();
  std::string why;
  if (!Host.SnapAtExit.empty() && Graph.EverActive && !WriteSnapshot(Host.SnapAtExit, false, &why))
    std::fprintf(stderr, "quilmara: the exit snapshot is not written: %s\n", why.c_str());
  CloseBackend();
  if (Watch.End) Watch.End(code);
}
