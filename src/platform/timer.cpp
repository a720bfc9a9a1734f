// The BIOS timer over the platform's clock.
#include "platform/timer.h"

#include "platform/backend.h"
#include "platform/clock.h"

// Reading the count sets a flag that the next wake-up query clears, so one read earns at most one
// timed wake-up.
TimerState Timer;

uint32_t BiosTickCount() {
  Timer.Read = true;
  return static_cast<uint32_t>(MicrosecondsToTicks(PlatformMicroseconds()) % BiosTicksPerDay);
}

int64_t TimerWakeUpAfter(int64_t nowUs) {
  if (!Timer.Read) return -1;
  Timer.Read = false;
  // Whole ticks plus one give the next tick's boundary, not a full tick from now.
  return TicksToMicroseconds(MicrosecondsToTicks(nowUs) + 1);
}
