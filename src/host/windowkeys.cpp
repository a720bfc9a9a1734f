// The table of the window keys.
#include "host/windowkeys.h"

// Ties key names to actions in one array, which WindowKeyOf searches from the top. Where several
// keys share an action, just one row has Listed set. Rows that are not HostKey::Request still
// carry WindowRequest::Close as a filler, so Does must be checked before Request is used.
const WindowKey WindowKeys[] = {
    {"Ctrl+Z", HostKey::Request, WindowRequest::Undo, true},
    {"Ctrl+Y", HostKey::Request, WindowRequest::Redo, true},
    {"Ctrl+Shift+Z", HostKey::Request, WindowRequest::Redo, false},
    {"Ctrl+Shift+Y", HostKey::Request, WindowRequest::Redo, false},
    {"Ctrl+Shift+C", HostKey::Request, WindowRequest::Copy, true},
    {"Ctrl+Ins", HostKey::Request, WindowRequest::Copy, false},
    {"Ctrl+Shift+V", HostKey::Request, WindowRequest::Paste, true},
    {"Shift+Ins", HostKey::Request, WindowRequest::Paste, false},
    {"F2", HostKey::Request, WindowRequest::Fill, true},
    {"F3", HostKey::Request, WindowRequest::Pick, true},
    {"F4", HostKey::Magnifier, WindowRequest::Close, true},
    {"F6", HostKey::Magnification, WindowRequest::Close, true},
    {"Shift+F6", HostKey::Magnification, WindowRequest::Close, false},
    {"F1", HostKey::KeysPanel, WindowRequest::Close, true},
    {"Alt+Enter", HostKey::FullScreen, WindowRequest::Close, true},
    {"F12", HostKey::Screenshot, WindowRequest::Close, true},
};
// Counted here because the header declares the array without a size.
const int WindowKeyCount = static_cast<int>(sizeof WindowKeys / sizeof WindowKeys[0]);

const WindowKey* WindowKeyOf(std::string_view name) {
  // The match is exact: "ctrl+z" or "Shift+Ctrl+Z" finds no row.
  for (const WindowKey& k : WindowKeys)
    if (name == k.Key) return &k;
  return nullptr;
}
