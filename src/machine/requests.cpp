// The queue of the window's requests.
#include "machine/requests.h"

WindowRequestState WindowRequests;

namespace {

WindowRequest& At(int i) { return WindowRequests.Queue[(WindowRequests.Head + i) % WindowRequestState::Capacity]; }

}  // namespace

void PostWindowRequest(WindowRequest r) {
  if (r == WindowRequest::Close && WindowRequestPending(r)) return;
  if (WindowRequests.Count == WindowRequestState::Capacity) {
    // A full queue holds history keys only (one close at most waits): a
    // close takes the place of the newest of them and is never lost.
    if (r != WindowRequest::Close) return;
    --WindowRequests.Count;
  }
  At(WindowRequests.Count) = r;
  ++WindowRequests.Count;
}

bool WindowRequestPending(WindowRequest r) {
  for (int i = 0; i < WindowRequests.Count; ++i)
    if (At(i) == r) return true;
  return false;
}

bool TakeWindowRequest(WindowRequest& r) {
  if (WindowRequests.Count == 0) return false;
  r = At(0);
  WindowRequests.Head = (WindowRequests.Head + 1) % WindowRequestState::Capacity;
  --WindowRequests.Count;
  return true;
}

void DropWindowRequests(WindowRequest r) {
  int kept = 0;
  for (int i = 0; i < WindowRequests.Count; ++i)
    if (At(i) != r) At(kept++) = At(i);
  WindowRequests.Count = kept;
}
