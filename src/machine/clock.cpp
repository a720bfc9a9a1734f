// The clock arithmetic: divisions taken apart into a quotient and a
// remainder, so that no product leaves 64 bits.
#include "machine/clock.h"

namespace {

constexpr int64_t kUsPerSecond = 1000000;
// A tick is TimerDivisor / TimerInputHz seconds: ticks = us * TimerInputHz / kTickDenominator.
constexpr int64_t kTickDenominator = TimerDivisor * kUsPerSecond;

}  // namespace

int64_t CounterMicroseconds(uint64_t counter, uint64_t frequency) {
  if (frequency == 0) return 0;
  const uint64_t seconds = counter / frequency, rest = counter % frequency;
  if (seconds >= static_cast<uint64_t>(INT64_MAX / kUsPerSecond)) return INT64_MAX;
  // rest < frequency; rest * 10^6 fits 64 bits for every frequency below
  // 1.8 * 10^13 Hz. Above that a tick is far below a microsecond: divide first.
  const uint64_t part = frequency < (UINT64_MAX / kUsPerSecond)
                            ? rest * kUsPerSecond / frequency
                            : rest / (frequency / kUsPerSecond);
  const uint64_t us = seconds * kUsPerSecond + part;
  return us > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(us);
}

int64_t MicrosecondsToTicks(int64_t us) {
  if (us <= 0) return 0;
  // us = q * D + r: ticks = q * N + r * N / D, with r * N below 2^63.
  const int64_t q = us / kTickDenominator, r = us % kTickDenominator;
  return q * TimerInputHz + r * TimerInputHz / kTickDenominator;
}

int64_t TicksToMicroseconds(int64_t ticks) {
  if (ticks <= 0) return 0;
  // ticks = q * N + r: the time is q * D + ceil(r * D / N), with r * D below 2^63.
  const int64_t q = ticks / TimerInputHz, r = ticks % TimerInputHz;
  if (q >= INT64_MAX / kTickDenominator) return INT64_MAX;
  return q * kTickDenominator + (r * kTickDenominator + TimerInputHz - 1) / TimerInputHz;
}
