// The platform's clock arithmetic at every size a counter can reach, the
// BIOS timer over the headless clock, and the window's request queue.
#include "machine/clock.h"
#include "machine/hostcalls.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "input/mouse.h"
#include "machine/requests.h"
#include "machine/timer.h"
#include "support.h"

namespace {

// The exact value, worked out in 128 bits.
int64_t ExactMicroseconds(uint64_t counter, uint64_t frequency) {
  const unsigned __int128 us = static_cast<unsigned __int128>(counter) * 1000000u / frequency;
  return us > INT64_MAX ? INT64_MAX : static_cast<int64_t>(us);
}

// A counter read as microseconds never overflows: at 1 GHz the product
// counter x 10^6 leaves 64 bits after 5.12 hours, and the clock went on
// from there.
TEST(Clock, ACounterReadsAsMicrosecondsAtEverySize) {
  const uint64_t fiveHours = 18'446'744'073'709ull;  // the first count at 1 GHz whose product overflows
  struct Case {
    uint64_t Counter;
    uint64_t Frequency;
  };
  const Case cases[] = {
      {0, 1'000'000'000},
      {999, 1'000'000'000},
      {1'000, 1'000'000'000},
      {1'000'000'000, 1'000'000'000},
      {fiveHours - 1, 1'000'000'000},
      {fiveHours, 1'000'000'000},
      {fiveHours + 1, 1'000'000'000},
      {86'400ull * 365 * 100 * 1'000'000'000, 1'000'000'000},  // a hundred years
      {UINT64_MAX, 1'000'000'000},
      {UINT64_MAX, 10'000'000},
      {UINT64_MAX - 1, 3},
      {123'456'789'012'345ull, 2'400'000'000ull},
      {UINT64_MAX, 19'000'000'000'000ull},  // a counter faster than a microsecond's million
  };
  for (const Case& c : cases)
    EXPECT_EQ(CounterMicroseconds(c.Counter, c.Frequency), ExactMicroseconds(c.Counter, c.Frequency))
        << c.Counter << " at " << c.Frequency << " Hz";
  // Around the old overflow the clock keeps going forward, a microsecond per thousand counts.
  for (uint64_t c = fiveHours - 5'000; c < fiveHours + 5'000; c += 250)
    EXPECT_EQ(CounterMicroseconds(c + 1'000, 1'000'000'000), CounterMicroseconds(c, 1'000'000'000) + 1) << c;
}

// The BIOS timer runs at 1193182 / 65536 Hz: 18 whole ticks in a second, a
// tick every 54.9 ms, at any time of a clock's life (the BIOS starts its day
// anew at 0x1800B0 ticks, a little short of the day's 1573042).
TEST(Clock, MicrosecondsReadAsBiosTicksAndBack) {
  struct Case {
    int64_t Us;
    int64_t Ticks;
  };
  const Case cases[] = {{0, 0},
                        {54'925, 0},
                        {54'926, 1},
                        {1'000'000, 18},
                        {86'400'000'000, 1'573'042},
                        {INT64_MAX, static_cast<int64_t>(static_cast<unsigned __int128>(INT64_MAX) * 1193182 /
                                                         (65536ull * 1000000))}};
  for (const Case& c : cases) EXPECT_EQ(MicrosecondsToTicks(c.Us), c.Ticks) << c.Us;
  // A tick's time is the first microsecond at which it has passed.
  for (int64_t k : {int64_t{1}, int64_t{9}, int64_t{18}, int64_t{0x1800B0}, int64_t{1} << 40, int64_t{1} << 46}) {
    const int64_t at = TicksToMicroseconds(k);
    EXPECT_EQ(MicrosecondsToTicks(at), k) << k;
    EXPECT_EQ(MicrosecondsToTicks(at - 1), k - 1) << k;
  }
}

// Headless, the timer counts the virtual time of the polls; reading it takes
// no time, and the time of the next tick is what a backend may wait for.
TEST(Clock, TheBiosTimerCountsThePlatformsTime) {
  TempDir dir;
  StartHeadless("wait 5000\n", dir.Path);
  EXPECT_EQ(BiosTickCount(), 0u);
  const int64_t before = HostMicroseconds();
  BiosTickCount();
  EXPECT_EQ(HostMicroseconds(), before) << "reading the timer takes no time";
  while (HostMicroseconds() < 1'000'000) PollMouse();
  EXPECT_EQ(BiosTickCount(), 18u);
  EXPECT_EQ(TimerWakeUpAfter(HostMicroseconds()), TicksToMicroseconds(19)) << "read since the last wait";
  EXPECT_EQ(TimerWakeUpAfter(HostMicroseconds()), -1) << "not read since";
}

TEST(WindowRequests, AreTakenOldestFirstAndACloseWaitsOnce) {
  WindowRequests = WindowRequestState{};
  WindowRequest r;
  EXPECT_FALSE(TakeWindowRequest(r));
  PostWindowRequest(WindowRequest::Close);
  PostWindowRequest(WindowRequest::Close);
  EXPECT_TRUE(WindowRequestPending(WindowRequest::Close));
  EXPECT_EQ(WindowRequests.Count, 1) << "a second close while one waits adds nothing";
  ASSERT_TRUE(TakeWindowRequest(r));
  EXPECT_EQ(r, WindowRequest::Close);
  EXPECT_FALSE(WindowRequestPending(WindowRequest::Close));
  for (int i = 0; i < 40; ++i) {
    PostWindowRequest(WindowRequest::Close);
    if (i % 2) {
      ASSERT_TRUE(TakeWindowRequest(r));
    }
  }
  EXPECT_LE(WindowRequests.Count, WindowRequestState::Capacity);
  DropWindowRequests(WindowRequest::Close);
  EXPECT_EQ(WindowRequests.Count, 0);
}

// Undo and redo keys held down fill the queue; the close button still gets
// in, and the history keys before it keep their order.
TEST(WindowRequests, ACloseIsNeverLostToAFullQueue) {
  WindowRequests = WindowRequestState{};
  for (int i = 0; i < 3 * WindowRequestState::Capacity; ++i)
    PostWindowRequest(i % 2 ? WindowRequest::Redo : WindowRequest::Undo);
  EXPECT_EQ(WindowRequests.Count, WindowRequestState::Capacity);
  PostWindowRequest(WindowRequest::Close);
  PostWindowRequest(WindowRequest::Close);
  EXPECT_TRUE(WindowRequestPending(WindowRequest::Close));
  WindowRequest r;
  for (int i = 0; i < WindowRequestState::Capacity - 1; ++i) {
    ASSERT_TRUE(TakeWindowRequest(r));
    EXPECT_EQ(r, i % 2 ? WindowRequest::Redo : WindowRequest::Undo) << i;
  }
  ASSERT_TRUE(TakeWindowRequest(r));
  EXPECT_EQ(r, WindowRequest::Close);
  EXPECT_FALSE(TakeWindowRequest(r));
}

}  // namespace
