// The window keys: the keys the window (and the page) takes for itself and
// never hands to the program as DOS keys. Some post a request of the
// window's (undo, redo, copy, paste, fill, pick), which the program answers
// where its table lets the request act; the others belong to the host's own
// views and tools (full screen, the screenshot, the magnifier, the keys
// panel). One table of them, which the window, the page and the keys panel
// read.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/requests.h"

// What a window key does besides posting a request.
enum class HostKey : uint8_t {
  Request,        // posts Request
  FullScreen,     // the window fills the screen, or is a window again
  Screenshot,     // the screen as a PNG file (the page downloads it)
  Magnifier,      // shows or hides the magnified view beside the screen
  Magnification,  // the magnifier's next magnification (Shift: the one before)
  KeysPanel,      // shows the window keys in a panel
};

struct WindowKey {
  // The key as the window names it: modifiers in the order Ctrl, Shift, Alt
  // with "+" ("Ctrl+Shift+C", "Shift+Ins", "F4", "Alt+Enter"); letters in capitals.
  const char* Key;
  HostKey Does;
  WindowRequest Request;  // for HostKey::Request
  bool Listed;            // shown in the keys panel (the first key of each thing)
};

extern const WindowKey WindowKeys[];
extern const int WindowKeyCount;

// The row of a key by its name, or nullptr: the key then goes to the program.
const WindowKey* WindowKeyOf(std::string_view name);
