// The recorder of runs in a window: input changes written as script lines in
// the grammar the headless backend reads.
#include "script/recorder.h"

#include <algorithm>

#include "script/keys.h"

namespace {

// Lets the time up to Us pass in the script.
void WaitUntil(InputRecorder& r, int64_t us) {
  int64_t ms = us / 1000;
  if (ms <= r.WrittenMs) return;
  r.Text += "wait " + std::to_string(ms - r.WrittenMs) + "\n";
  r.WrittenMs = ms;
}

}  // namespace

void RecordMove(InputRecorder& r, int64_t us, int x, int y) {
  if (x == r.X && y == r.Y) return;
  WaitUntil(r, us);
  r.Text += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
  r.X = x;
  r.Y = y;
}

void RecordButtons(InputRecorder& r, int64_t us, uint16_t buttons) {
  if (buttons == r.Buttons) return;
  WaitUntil(r, us);
  if (buttons == 0)
    r.Text += "release\n";
  else
    r.Text += std::string("press ") + (buttons == 1 ? "left" : buttons == 2 ? "right" : "both") + "\n";
  r.Buttons = buttons;
}

void RecordPoll(InputRecorder& r, int64_t us, int x, int y, uint16_t buttons) {
  if (x == r.X && y == r.Y && buttons == r.Buttons) return;
  int64_t ms = std::max(us / 1000, r.StateMs + 1);
  RecordMove(r, ms * 1000, x, y);
  RecordButtons(r, ms * 1000, buttons);
  r.StateMs = std::max(ms, r.WrittenMs);
}

void RecordKey(InputRecorder& r, int64_t us, uint8_t ascii, uint8_t scan) {
  WaitUntil(r, us);
  r.Text += "key " + KeyName(ascii, scan) + "\n";
  // A key line lets 20 ms pass in the script.
  r.WrittenMs += 20;
}

void RecordRequest(InputRecorder& r, int64_t us, WindowRequest request, const std::string& file) {
  WaitUntil(r, us);
  r.Text += WindowRequestWord(request);
  if (!file.empty()) r.Text += " " + file;
  r.Text += "\n";
}

void RecordMagnify(InputRecorder& r, int64_t us) {
  WaitUntil(r, us);
  r.Text += "magnify\n";
}
