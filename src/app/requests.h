// The program's answer to the window's requests: one table of the requests,
// of where each may act and of the function that answers it. A new window key
// is a row here (and its word and key in machine/requests.cpp and
// script/keys.cpp).
#pragma once

#include <cstdint>

#include "machine/requests.h"

// Where a request may act.
enum class RequestPlace : uint8_t {
  // At every poll, over a menu, a box or a prompt as well (not once the
  // program is ending).
  Anywhere,
  // Where undo acts: at the main loop's own polls and while a tool has
  // control, never in a menu, a box or a prompt (the request is dropped
  // there). While a button is down it waits for the release: a stroke ends
  // before it is undone.
  WhereUndoActs,
};

struct WindowRequestEntry {
  WindowRequest Request;
  RequestPlace Where;
  void (*Answer)(const PostedRequest& request);
};

extern const WindowRequestEntry WindowRequestTable[];
extern const int WindowRequestCount;
