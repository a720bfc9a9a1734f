// The BIOS timer over the host's clock.
#include "machine/timer.h"

#include "machine/clock.h"
#include "machine/hostcalls.h"

// Each read of the tick count sets Timer.Read, which a backend about to wait trades for one
// wake-up time.
TimerState Timer;

uint32_t BiosTickCount() {
  Timer.Read = true;
  return static_cast<uint32_t>(MicrosecondsToTicks(HostMicroseconds()) % BiosTicksPerDay);
}

int64_t TimerWakeUpAfter(int64_t nowUs) {
  if (!Timer.Read) return -1;
  Timer.Read = false;
  return TicksToMicroseconds(MicrosecondsToTicks(nowUs) + 1);
}
