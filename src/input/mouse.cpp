// The mouse and keyboard interface over the mouse driver and DOS console input.
#include "input/mouse.h"

#include "machine/keyboard.h"
#include "machine/mousedrv.h"

MouseModuleState MouseState;

namespace {

// Hands every waiting request of the window to the program's answer, unless
// an answer is running already; true when one ran. A request an answer posts
// again (to answer it at a later poll) waits for that poll.
bool AnswerWindowRequests() {
  if (!MouseState.AnswersRequests || MouseState.AnsweringRequest || WindowRequests.Count == 0) return false;
  MouseState.AnsweringRequest = true;
  PostedRequest r;
  for (int waiting = WindowRequests.Count; waiting > 0 && TakeWindowRequest(r); --waiting) AnswerWindowRequest(r);
  MouseState.AnsweringRequest = false;
  return true;
}

}  // namespace

void AnswerWindowRequestsAtPolls(bool answer) { MouseState.AnswersRequests = answer; }

void ResetMouse() {
  MouseState.MousePresent = MouseDriverReset() != 0;
  MouseState.CursorShown = false;
  MouseState.ShapeSet = false;
}

void ShowMouse() {
  if (MouseState.CursorShown) return;
  MouseDriverShow();
  MouseState.CursorShown = true;
}

void HideMouse() {
  if (!MouseState.CursorShown) return;
  MouseDriverHide();
  MouseState.CursorShown = false;
}

void PollMouse() {
  uint16_t b, x, y;
  MouseDriverRead(b, x, y);
  MouseState.Buttons = b;
  MouseState.X = static_cast<int16_t>(x);
  MouseState.Y = static_cast<int16_t>(y);
  AnswerWindowRequests();
}

void SetCursorShape(const CursorShape& shape) {
  CursorShape copy = shape;
  uint16_t masks[32];
  for (int i = 0; i < 16; ++i) {
    masks[i] = copy.ScreenMask[i];
    masks[16 + i] = copy.CursorMask[i];
  }
  MouseDriverSetShape(copy.HotX, copy.HotY, masks);
  MouseState.Shape = copy;
  MouseState.ShapeSet = true;
}

bool AnyButtonDown() {
  PollMouse();
  return MouseState.Buttons != 0;
}

bool LeftButtonDown() {
  PollMouse();
  return MouseState.Buttons == 1;
}

bool RightButtonDown() {
  PollMouse();
  return MouseState.Buttons == 2;
}

int16_t PollMouseX() {
  PollMouse();
  return MouseState.X;
}

int16_t PollMouseY() {
  PollMouse();
  return MouseState.Y;
}

void WaitButtonRelease() {
  do {
    PollMouse();
  } while (MouseState.Buttons != 0);
}

bool KeyPressed() {
  const bool waiting = DosKeyWaiting();
  if (AnswerWindowRequests()) return DosKeyWaiting();
  return waiting;
}

uint8_t ReadKey() {
  // The wait for a key answers the window's requests as every poll does.
  while (Keyboard.PendingScan < 0 && Keyboard.Count == 0) KeyPressed();
  uint8_t c = DosReadChar();
  MouseState.Buttons = c;
  if (c == 0) MouseState.Buttons = static_cast<uint16_t>(DosReadChar() + 100);
  return static_cast<uint8_t>(MouseState.Buttons & 0xFF);
}

void PollMouseAndKey() {
  PollMouse();
  if (KeyPressed()) MouseState.Buttons = ReadKey();
}

void WaitClickOrKey() {
  do {
    PollMouseAndKey();
  } while (MouseState.Buttons == 0);
}
