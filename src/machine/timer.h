// The BIOS timer (INT 1Ah function 00h): the tick count since midnight,
// about 18.2 ticks a second; the platform's midnight is the moment it
// started. Real time in a window, virtual time in a headless run.
#pragma once

#include <cstdint>

// The ticks of a day, after which the count starts again from 0.
inline constexpr uint32_t BiosTicksPerDay = 0x1800B0;

// What the backends need to know of the timer: whether the program read it
// since the backend last waited, and so wants to see its next tick.
struct TimerState {
  bool Read = false;
};

extern TimerState Timer;

// INT 1Ah function 00h: the tick count. Reading it takes no time.
uint32_t BiosTickCount();

// Backends: the time (microseconds of the platform's clock) of the tick that
// follows the time Now, when the program has read the timer since the last
// call; -1 when it has not. Called by a backend that is about to wait for
// input: it waits no longer than that.
int64_t TimerWakeUpAfter(int64_t nowUs);
