// Recording a run in a window as an input script that a headless run replays:
// every change of the pointer, the buttons and the keyboard, with the real
// time between changes as waits.
#pragma once

#include <cstdint>
#include <string>

#include "machine/requests.h"

struct InputRecorder {
  std::string Text;       // the script so far
  int64_t WrittenMs = 0;  // the script's time after its last line
  int X = -1;             // the last position and buttons written
  int Y = -1;
  int Buttons = 0;
  int64_t StateMs = -1;   // when the last mouse state was written
};

// Called by the window backend for each change of the input at the time Us
// (microseconds since the start): each adds the change's lines to Text,
// preceded by a wait when time has passed. A move to the position already
// written and a button state already written add nothing.
void RecordMove(InputRecorder& r, int64_t us, int x, int y);
void RecordButtons(InputRecorder& r, int64_t us, uint16_t buttons);
// The mouse as a poll showed it to the program: its position and buttons, at
// least a millisecond after the state written before, so that the replay
// shows each state at a poll of its own.
void RecordPoll(InputRecorder& r, int64_t us, int x, int y, uint16_t buttons);
void RecordKey(InputRecorder& r, int64_t us, uint8_t ascii, uint8_t scan);
// A request of the window's (its close button, a window key, a dropped file)
// as its script line: its word, and for a drop the file's host path.
void RecordRequest(InputRecorder& r, int64_t us, WindowRequest request, const std::string& file = {});
// The magnifier shown or hidden by its window key: "magnify".
void RecordMagnify(InputRecorder& r, int64_t us);
