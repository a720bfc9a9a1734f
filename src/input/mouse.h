// The mouse and the keyboard as the program sees them: the shared mouse
// record, pointer visibility and shapes, click tests and key reads; and the
// window's requests, which every poll hands to the program's answer.
#pragma once

#include <cstdint>

#include "machine/requests.h"

// A graphics pointer: 16 rows of screen mask, 16 of cursor mask (the most
// significant bit leftmost), and the hot spot.
struct CursorShape {
  uint16_t ScreenMask[16];
  uint16_t CursorMask[16];
  int16_t HotX;
  int16_t HotY;
};

// The mouse module's state. Buttons holds 0 none, 1 left, 2 right, 3 both
// after a mouse poll, or a key's code after a key was read (extended keys as
// 100 plus the scan code).
struct MouseModuleState {
  uint16_t Buttons = 0;
  int16_t X = 0;
  int16_t Y = 0;
  bool MousePresent = false;  // the last reset found a driver
  bool CursorShown = false;   // the program has shown the pointer
  CursorShape Shape{};        // the pointer shape set last
  bool ShapeSet = false;      // a shape has been set since the reset
  bool AnswersRequests = false;   // the polls hand the window's requests to the program
  bool AnsweringRequest = false;  // an answer runs: its own polls do not answer again
};

extern MouseModuleState MouseState;

// The program's pointer shapes, all in one table.
enum CursorId { CursorIdHand, CursorIdArrow, CursorIdBrushLarge, CursorIdBrushMedium, CursorIdBrushSmall };
extern const CursorShape CursorShapes[5];
extern const CursorShape& CursorHand;
extern const CursorShape& CursorArrow;
extern const CursorShape& CursorBrushLarge;
extern const CursorShape& CursorBrushMedium;
extern const CursorShape& CursorBrushSmall;

// Resets the driver: MousePresent tells whether there is one; the pointer is hidden.
void ResetMouse();
// Show and hide are idempotent: the driver is called only when the state changes.
void ShowMouse();
void HideMouse();
// From start-up on (true) each poll of this module (PollMouse and every test
// built on it, KeyPressed, the wait of ReadKey) hands every waiting request of
// the window's to AnswerWindowRequest, after the poll itself; false (the
// farewell screen) leaves them waiting.
void AnswerWindowRequestsAtPolls(bool answer);
// The program's answer to one request of the window's, wherever control is
// (app/requests.cpp, where one table says where each request may act): it
// may draw and poll itself, and gives the poll back as it found it.
void AnswerWindowRequest(const PostedRequest& request);

// Reads the buttons and the position into MouseState.
void PollMouse();
void SetCursorShape(const CursorShape& shape);

bool AnyButtonDown();    // polls; any button
bool LeftButtonDown();   // polls; the left button alone
bool RightButtonDown();  // polls; the right button alone
int16_t PollMouseX();
int16_t PollMouseY();
// Polls until no button is down; keys are not looked at.
void WaitButtonRelease();

// True when a key is waiting; the key stays waiting.
bool KeyPressed();
// Reads one key, waiting for it, into Buttons; returns its 8-bit code.
uint8_t ReadKey();
// Polls the mouse; a waiting key is read and takes the place of the buttons.
void PollMouseAndKey();
// Polls mouse and keys until Buttons is above 0.
void WaitClickOrKey();
