// The DOS keyboard buffer and console input.
#include "machine/keyboard.h"

#include "machine/hostcalls.h"

// Keys wait in a ring: Count entries from Head on, wrapping at KeyboardBufferSize, pushed at the
// tail and read from Head.
KeyboardState Keyboard;

bool DosKeyWaiting() {
  HostTick();
  return Keyboard.PendingScan >= 0 || Keyboard.Count > 0;
}

uint8_t DosReadChar() {
  // HostTick inside the test takes in new input, so this loop can end.
  while (!DosKeyWaiting()) {
  }
  if (Keyboard.PendingScan >= 0) {
    auto scan = static_cast<uint8_t>(Keyboard.PendingScan);
    Keyboard.PendingScan = -1;
    return scan;
  }
  uint8_t a = Keyboard.Ascii[Keyboard.Head], s = Keyboard.Scan[Keyboard.Head];
  Keyboard.Head = (Keyboard.Head + 1) % KeyboardBufferSize;
  --Keyboard.Count;
  // The scan code is handed out by the next call, before any other key.
  if (a == 0) Keyboard.PendingScan = s;
  return a;
}

bool KeyboardPush(uint8_t ascii, uint8_t scan) {
  if (Keyboard.Count == KeyboardBufferSize) {
    ++Keyboard.Dropped;
    return false;
  }
  int tail = (Keyboard.Head + Keyboard.Count) % KeyboardBufferSize;
  Keyboard.Ascii[tail] = ascii;
  Keyboard.Scan[tail] = scan;
  ++Keyboard.Count;
  return true;
}
