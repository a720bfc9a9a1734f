// The host's views beside or over the screen, as a display shows them: the
// magnifier (host/magnifier.h) and the keys panel (host/keyspanel.h), each
// composed at the display's scale only when what it shows changed. The same
// for every display; each places them in its own window or page.
#pragma once

#include <cstdint>
#include <vector>

#include "host/frame.h"
#include "host/magnifier.h"

struct HostView {
  bool Shown = false;
  int W = 0;  // host pixels
  int H = 0;
  std::vector<uint32_t> Pixels;  // 0xFFRRGGBB, row by row
};

struct HostViews {
  HostView Magnifier;
  HostView Panel;
  // What the views were composed from.
  int Scale = 0;
  int Px = -1, Py = -1;  // the pointer's screen pixel the magnifier centres on
  uint64_t MagnifierChanges = ~0ull;
  uint64_t PanelChanges = ~0ull;
};

// What UpdateViews found.
struct ViewChanges {
  bool Shown = false;      // a view was shown or hidden: the window's layout changes
  bool Magnifier = false;  // the magnifier's pixels are new
  bool Panel = false;      // the panel's pixels are new
  bool Any() const { return Shown || Magnifier || Panel; }
};

// Brings the views up to the frame and the pointer as they are now, at a
// display scale: called by a display after UpdateFrame, with what that
// returned. The magnifier is composed anew when the frame changed, the
// pointer moved, its magnification or the scale changed; the panel when it
// was shown or the scale changed.
ViewChanges UpdateViews(HostViews& v, const FrameState& frame, bool frameChanged, int scale);
// Every view is composed anew at the next UpdateViews (a new layout).
void InvalidateViews(HostViews& v);

// Where the keys panel stands in a window WindowW wide: right of the frame
// (a frame Width x Height screen pixels where Frame places it) when there is
// room and the magnifier does not stand there, else centred over the frame.
ViewPlace PlacePanel(int windowW, const FrameView& frame, int width, int height, const HostView& panel,
                     const ViewPlace& magnifier);
