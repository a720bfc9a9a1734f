// A check of the pop-ups for long test sessions: each pop-up, when it closes,
// must leave the screen as it found it. StartPopupCheck fills in the pop-ups'
// hook; the counts say how many were checked and what the first fault was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PopupCheckState {
  uint64_t Checked = 0;
  uint64_t Violations = 0;
  std::string FirstViolation;
  struct Open {
    int X1, Y1, X2, Y2;           // the area compared when it closes
    std::vector<uint8_t> Screen;  // the screen as the pop-up found it
    const void* Owner;            // which pop-up
  };
  std::vector<Open> Stack;
};

extern PopupCheckState PopupCheck;

// Starts the check afresh and makes every pop-up report to it.
void StartPopupCheck();
