// The platform's clock arithmetic, the same for every backend: a host
// counter read as microseconds, and microseconds as the ticks of the PC's
// BIOS timer (1193182 / 65536 Hz, about 18.2 a second) and back. No call
// overflows for any counter value or any time a clock can reach.
#pragma once

#include <cstdint>

// The microseconds of Counter ticks of a counter running at Frequency ticks a
// second (above 0), rounded down.
int64_t CounterMicroseconds(uint64_t counter, uint64_t frequency);

// The BIOS timer's rate: its input clock and the divisor of its channel 0.
inline constexpr int64_t TimerInputHz = 1193182;
inline constexpr int64_t TimerDivisor = 65536;

// The number of whole BIOS timer ticks in Us microseconds (0 or more).
int64_t MicrosecondsToTicks(int64_t us);
// The first microsecond at which Ticks whole ticks have passed.
int64_t TicksToMicroseconds(int64_t ticks);
