// The pop-up check: screens remembered when pop-ups open, compared when they close.
#include "popupcheck.h"

#include <algorithm>

#include "machine/graph.h"
#include "ui/popupwatch.h"

// Pushes a copy of the whole screen when a pop-up opens, pops it at the matching close and
// compares the pop-up's area pixel by pixel, gathering the results in PopupCheck.
PopupCheckState PopupCheck;

namespace {

std::vector<uint8_t> Screen() {
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  std::vector<uint8_t> s(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) GetPixelRow(0, y, &s[static_cast<size_t>(y) * w], w);
  return s;
}

void Opened(int x1, int y1, int x2, int y2, const void* owner) {
  PopupCheck.Stack.push_back({x1, y1, x2, y2, Screen(), owner});
}

void Closed(const char* what, const void* owner) {
  // A close whose owner differs from the newest opening's is ignored: nothing is popped or
  // counted.
  if (PopupCheck.Stack.empty() || PopupCheck.Stack.back().Owner != owner) return;
  PopupCheckState::Open o = std::move(PopupCheck.Stack.back());
  PopupCheck.Stack.pop_back();
  ++PopupCheck.Checked;
  const std::vector<uint8_t> now = Screen();
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  // Both corners are inclusive and clipped to the screen: with 480 rows, Y2 = 500 stops at 479.
  for (int y = std::max(0, o.Y1); y <= std::min(h - 1, o.Y2); ++y)
    for (int x = std::max(0, o.X1); x <= std::min(w - 1, o.X2); ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (now[i] == o.Screen[i]) continue;
      if (PopupCheck.Violations++ == 0)
        PopupCheck.FirstViolation = std::string(what) + " changed (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") from " + std::to_string(o.Screen[i]) + " to " + std::to_string(now[i]);
      // Stopping at the first differing pixel makes Violations count pop-ups, not pixels.
      return;
    }
}

}  // namespace

void StartPopupCheck() {
  PopupCheck = PopupCheckState{};
  PopupWatch = PopupObserver{Opened, Closed};
}
