// The host's views composed when what they show changed.
#include "host/views.h"

#include "host/keyspanel.h"
#include "host/magnifier.h"
#include "machine/mousedrv.h"

// Keeps the views' pixels in step with the shared magnifier, keys panel and mouse state, and
// places the panel. HostViews remembers what each view was composed from, and only a shown view
// that differs is composed again. Emptied pixels also count as stale, so hiding or invalidating a
// view forces a fresh composition.
ViewChanges UpdateViews(HostViews& v, const FrameState& frame, bool frameChanged, int scale) {
  ViewChanges c;
  const bool rescaled = scale != v.Scale;
  v.Scale = scale;
  if (Magnifier.Shown != v.Magnifier.Shown) {
    v.Magnifier.Shown = Magnifier.Shown;
    c.Shown = true;
    if (!Magnifier.Shown) v.Magnifier.Pixels.clear();
  }
  if (KeysPanel.Shown != v.Panel.Shown) {
    v.Panel.Shown = KeysPanel.Shown;
    c.Shown = true;
    if (!KeysPanel.Shown) v.Panel.Pixels.clear();
  }
  if (v.Magnifier.Shown) {
    const bool moved = MouseDriver.X != v.Px || MouseDriver.Y != v.Py;
    if (frameChanged || moved || rescaled || Magnifier.Changes != v.MagnifierChanges || v.Magnifier.Pixels.empty()) {
      v.Px = MouseDriver.X;
      v.Py = MouseDriver.Y;
      v.MagnifierChanges = Magnifier.Changes;
      ComposeMagnifier(Magnifier, frame, v.Px, v.Py, scale, v.Magnifier.Pixels);
      v.Magnifier.W = v.Magnifier.H = MagnifierSide * scale;
      c.Magnifier = true;
    }
  }
  if (v.Panel.Shown && (rescaled || KeysPanel.Changes != v.PanelChanges || v.Panel.Pixels.empty())) {
    v.PanelChanges = KeysPanel.Changes;
    ComposeKeysPanel(scale, v.Panel.Pixels, v.Panel.W, v.Panel.H);
    c.Panel = true;
  }
  return c;
}

ViewPlace PlacePanel(int windowW, const FrameView& frame, int width, int height, const HostView& panel,
                     const ViewPlace& magnifier) {
  const int fw = width * frame.Scale, fh = height * frame.Scale, gap = MagnifierGap * frame.Scale;
  ViewPlace p;
  // A gap must fit on both sides: a frame ending at 1280, a gap of 8 and a panel 300 wide need a
  // window of at least 1596.
  if (!magnifier.Beside && windowW - (frame.X + fw) >= panel.W + 2 * gap) {
    p.X = frame.X + fw + gap;
    p.Y = frame.Y;
    p.Beside = true;
    return p;
  }
  // A panel wider than the frame overhangs it evenly: 700 over 640 starts 30 left of it.
  p.X = frame.X + (fw - panel.W) / 2;
  p.Y = frame.Y + (fh - panel.H) / 2;
  return p;
}

void InvalidateViews(HostViews& v) {
  v.Magnifier.Pixels.clear();
  v.Panel.Pixels.clear();
}
