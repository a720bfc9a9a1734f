// The pace at which a window's input reaches the program. Input comes in
// bursts (a quick click is a press and a release in one moment), but the
// program sees the mouse only at its polls, and its loops each look at the
// buttons in their own way. So a change of the buttons waits until the one
// before it has been seen for a while (PacingButtonUs and PacingButtonPolls
// polls) and until a pointer that moved has been seen where it went; a move
// waits until the change of the buttons before it has been seen for
// PacingButtonPolls polls where it happened (a drag starts where the button
// went down). A backlog waits no longer than PacingBacklogUs: older input is
// taken as fast as the program polls, so that nothing is lost and nothing
// comes late. The same for every display: it knows no window system.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

inline constexpr int64_t PacingButtonUs = 30000;
inline constexpr int PacingButtonPolls = 8;
inline constexpr int PacingPollsAfterMove = 3;
inline constexpr int64_t PacingBacklogUs = 250000;

// One change of the input, as it came.
struct PacedInput {
  enum Kind : uint8_t { Move, Button, Key };
  Kind What = Move;
  int X = 0;              // Move, Button: where the pointer is
  int Y = 0;
  uint16_t Buttons = 0;   // Button: the buttons down from now on
  uint8_t Ascii = 0;      // Key: the character, 0 for an extended key
  uint8_t Scan = 0;       // Key: the scan code of an extended key
  int64_t ArrivedUs = 0;  // when it came, on the platform's clock
};

struct InputPacing {
  std::deque<PacedInput> Queue;  // what came and has not been taken, oldest first
  int64_t ButtonUs = INT64_MIN / 2;  // when the buttons last changed
  int PollsSinceButton = PacingButtonPolls;
  int PollsSinceMove = PacingPollsAfterMove;
  int X = INT32_MIN;  // where the input taken last put the pointer
  int Y = INT32_MIN;
  uint16_t QueuedButtons = 0;  // the buttons of the last change of the buttons queued
};

// A backend: one change of the input, at the end of the queue.
void PacingAdd(InputPacing& p, const PacedInput& in);
// Called at each poll, at the time Now: Taken is given the changes the
// program sees from this poll on, oldest first, taken from the queue; at
// most one of them changes the buttons.
void PacingPoll(InputPacing& p, int64_t nowUs, std::vector<PacedInput>& taken);
// A backend: a press or release of a button with the buttons down now, at
// the end of the queue: a change of the buttons when they differ from the
// last one queued, otherwise a move to where the pointer is.
void PacingAddButtons(InputPacing& p, PacedInput in, uint16_t buttons);
// Hands one change that a poll took to the mouse driver or the keyboard
// buffer: called by a backend for each; false for a key that found the
// buffer full (and was dropped).
bool ApplyPacedInput(const PacedInput& in);
// When a poll may next take something: -1 when nothing is waiting, 0 when the
// next poll may (or the polls the rules count must come first), otherwise the
// time from which a poll may.
int64_t PacingNextUs(const InputPacing& p, int64_t nowUs);
