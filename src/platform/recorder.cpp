// The recorder of runs in a window: input changes written as script lines in
// the grammar the headless backend reads.
#include "platform/recorder.h"

#include <algorithm>

namespace {

const uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct NamedKey {
  uint8_t Code;
  const char* Name;
};

// Characters with a name of their own, and extended keys by scan code.
const NamedKey kNamedChars[] = {{8, "Backspace"}, {9, "Tab"}, {13, "Enter"}, {27, "Esc"}, {32, "Space"}};
const NamedKey kNamedScans[] = {{72, "Up"},   {80, "Down"}, {75, "Left"}, {77, "Right"}, {71, "Home"},     {79, "End"},
                                {73, "PgUp"}, {81, "PgDn"}, {82, "Ins"},  {83, "Del"},   {15, "Shift+Tab"}};

// Lets the time up to Us pass in the script.
void WaitUntil(InputRecorder& r, int64_t us) {
  int64_t ms = us / 1000;
  if (ms <= r.WrittenMs) return;
  r.Text += "wait " + std::to_string(ms - r.WrittenMs) + "\n";
  r.WrittenMs = ms;
}

}  // namespace

std::string RecordedKeyName(uint8_t ascii, uint8_t scan) {
  if (ascii != 0) {
    for (const NamedKey& k : kNamedChars)
      if (k.Code == ascii) return k.Name;
    if (ascii > 32 && ascii < 127) return std::string(1, static_cast<char>(ascii));
    if (ascii <= 26) return std::string("Ctrl+") + static_cast<char>('A' + ascii - 1);
    return "code " + std::to_string(ascii);
  }
  for (const NamedKey& k : kNamedScans)
    if (k.Code == scan) return k.Name;
  if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan) return std::string("Alt+") + static_cast<char>('A' + i);
  return "scan " + std::to_string(scan);
}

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
  r.Text += "key " + RecordedKeyName(ascii, scan) + "\n";
  // A key line lets 20 ms pass in the script.
  r.WrittenMs += 20;
}

void RecordClose(InputRecorder& r, int64_t us) {
  WaitUntil(r, us);
  r.Text += "close\n";
}
