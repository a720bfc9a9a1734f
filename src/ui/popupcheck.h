// A check of the pop-ups, for long test sessions: each pop-up, when it closes,
// must leave the screen as it found it. Off unless a test turns it on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PopupCheckState {
  bool Enabled = false;
  uint64_t Checked = 0;
  uint64_t Violations = 0;
  std::string FirstViolation;
  struct Open {
    int X1, Y1, X2, Y2;          // the area compared when it closes
    std::vector<uint8_t> Screen; // the screen as the pop-up found it
    const void* Owner;           // which pop-up
  };
  std::vector<Open> Stack;
};

extern PopupCheckState PopupCheck;

// Called by a pop-up as it opens, before it draws, with the area that must
// come back (the whole screen for the boxes).
void PopupOpened(int x1, int y1, int x2, int y2, const void* owner = nullptr);
void PopupOpenedWholeScreen();
// Called as it has closed: compares the area with the screen it found.
void PopupClosed(const char* what, const void* owner = nullptr);
