// The queue of the window's requests and their names.
#include "machine/requests.h"

#include <iterator>

// Holds the posted requests in a ring of Capacity slots, the oldest at Head, and turns requests
// into script words and back through one table. At counts places from the oldest: posting writes
// at Count, taking reads at 0, and dropping closes the gaps in place.
WindowRequestState WindowRequests;

const WindowRequestName WindowRequestNames[] = {
    {WindowRequest::Close, "close", false}, {WindowRequest::Undo, "undo", false},
    {WindowRequest::Redo, "redo", false},   {WindowRequest::Copy, "copy", false},
    {WindowRequest::Paste, "paste", false}, {WindowRequest::Drop, "drop", true},
    {WindowRequest::Fill, "fill", false},   {WindowRequest::Pick, "pick", false},
};
const int WindowRequestNameCount = static_cast<int>(std::size(WindowRequestNames));

namespace {

// With Head 14, At(3) is slot 17 % 16 = 1.
PostedRequest& At(int i) { return WindowRequests.Queue[(WindowRequests.Head + i) % WindowRequestState::Capacity]; }

}  // namespace

const WindowRequestName* WindowRequestOfWord(std::string_view word) {
  for (const WindowRequestName& n : WindowRequestNames)
    if (word == n.Word) return &n;
  return nullptr;
}

const char* WindowRequestWord(WindowRequest r) {
  for (const WindowRequestName& n : WindowRequestNames)
    if (n.Request == r) return n.Word;
  return "";
}

bool PostWindowRequest(WindowRequest r, std::string file) {
  if (r == WindowRequest::Close && WindowRequestPending(r)) return true;
  if (WindowRequests.Count == WindowRequestState::Capacity) {
    // A full queue holds other requests only (one close at most waits): a
    // close takes the place of the newest of them and is never lost.
    if (r != WindowRequest::Close) return false;
    // One less in Count makes At(Count) the newest request's slot, which the close then
    // overwrites.
    --WindowRequests.Count;
  }
  At(WindowRequests.Count) = PostedRequest{r, std::move(file)};
  ++WindowRequests.Count;
  return true;
}

bool WindowRequestPending(WindowRequest r) {
  for (int i = 0; i < WindowRequests.Count; ++i)
    if (At(i).Request == r) return true;
  return false;
}

bool TakeWindowRequest(PostedRequest& r) {
  if (WindowRequests.Count == 0) return false;
  r = std::move(At(0));
  WindowRequests.Head = (WindowRequests.Head + 1) % WindowRequestState::Capacity;
  --WindowRequests.Count;
  return true;
}

bool TakeWindowRequest(WindowRequest& r) {
  PostedRequest p;
  // A drop's file path is lost in this form, which hands back the kind alone.
  if (!TakeWindowRequest(p)) return false;
  r = p.Request;
  return true;
}

void DropWindowRequests(WindowRequest r) {
  int kept = 0;
  for (int i = 0; i < WindowRequests.Count; ++i) {
    if (At(i).Request == r) continue;
    // kept never passes i, so entries move only toward the front and keep their order: dropping B
    // from A B C B D leaves A C D. An entry already in place is skipped, as a string moved onto
    // itself may lose its value.
    if (kept != i) At(kept) = std::move(At(i));
    ++kept;
  }
  WindowRequests.Count = kept;
}
