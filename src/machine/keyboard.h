// The keyboard through DOS console input: a keyboard buffer of DOS's size,
// "test for a waiting key" and "read a key without echo".
#pragma once

#include <cstdint>

inline constexpr int KeyboardBufferSize = 15;

struct KeyboardState {
  uint8_t Ascii[KeyboardBufferSize] = {};
  uint8_t Scan[KeyboardBufferSize] = {};
  int Head = 0;
  int Count = 0;
  int PendingScan = -1;  // the second half of an extended key already read
  uint64_t Dropped = 0;  // keys that came while the buffer was full
  int Wanted = 0;        // the KeyboardWanted scopes that are open
};

extern KeyboardState Keyboard;

// INT 21h function 0Bh: true when a character is waiting. The platform advances first.
bool DosKeyWaiting();
// INT 21h function 07h: the next character, waiting for one; an extended key
// gives 0 and then its scan code.
uint8_t DosReadChar();

// Backends: one key into the buffer (ascii 0 for an extended key with its
// scan code); false when the buffer was full and the key was dropped.
bool KeyboardPush(uint8_t ascii, uint8_t scan);

// The program waits for typed text or for a key that only a keyboard gives
// (a text field, the farewell screen's key) while one of these is alive; a
// host without a keyboard of its own (the page on a touch screen) shows the
// one on its screen meanwhile. They nest. Called by the dialogs around
// their wait.
struct KeyboardWanted {
  KeyboardWanted() { ++Keyboard.Wanted; }
  ~KeyboardWanted() { --Keyboard.Wanted; }
  KeyboardWanted(const KeyboardWanted&) = delete;
  KeyboardWanted& operator=(const KeyboardWanted&) = delete;
};
