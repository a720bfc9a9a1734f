// The pace at which a window's input reaches the program, with a fake clock:
// every button state is seen for its polls and its time, a drag starts where
// the button went down, nothing is lost however fast it comes, and a backlog
// is taken at the speed of the polls once it is a quarter of a second old.
#include "host/pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PacedInput Buttons(uint16_t b, int64_t at, int x = 10, int y = 20) {
  PacedInput in;
  in.What = PacedInput::Button;
  in.Buttons = b;
  in.X = x;
  in.Y = y;
  in.ArrivedUs = at;
  return in;
}

PacedInput MoveTo(int x, int y, int64_t at) {
  PacedInput in;
  in.X = x;
  in.Y = y;
  in.ArrivedUs = at;
  return in;
}

PacedInput KeyOf(uint8_t ascii, int64_t at) {
  PacedInput in;
  in.What = PacedInput::Key;
  in.Ascii = ascii;
  in.ArrivedUs = at;
  return in;
}

// The program's side: polls every StepUs, keeping what each poll gave.
struct Program {
  InputPacing Pacing;
  int64_t Now = 0;
  int64_t StepUs = 10;
  std::vector<PacedInput> Taken;
  struct Seen {
    PacedInput In;
    int64_t AtUs;
    int Poll;
  };
  std::vector<Seen> Log;
  int Polls = 0;
  void Poll() {
    PacingPoll(Pacing, Now, Taken);
    for (const PacedInput& in : Taken) Log.push_back({in, Now, Polls});
    ++Polls;
    Now += StepUs;
  }
  void PollUntilEmpty(int limit = 1'000'000) {
    for (int i = 0; i < limit && !Pacing.Queue.empty(); ++i) Poll();
  }
  std::vector<Seen> ButtonChanges() const {
    std::vector<Seen> b;
    for (const Seen& s : Log)
      if (s.In.What == PacedInput::Button) b.push_back(s);
    return b;
  }
};

// A quick click (press and release together) and another: each state is
// seen for 30 ms and 8 polls, and a change comes no later than that.
TEST(InputPacing, EachButtonStateIsSeenForItsTimeAndItsPolls) {
  Program p;
  for (uint16_t b : {1, 0, 2, 0, 3, 0}) PacingAdd(p.Pacing, Buttons(b, 0));
  p.PollUntilEmpty();
  const auto changes = p.ButtonChanges();
  ASSERT_EQ(changes.size(), 6u);
  const uint16_t order[] = {1, 0, 2, 0, 3, 0};
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].In.Buttons, order[i]) << i;
    if (i == 0) continue;
    EXPECT_GE(changes[i].AtUs - changes[i - 1].AtUs, PacingButtonUs) << i;
    EXPECT_GE(changes[i].Poll - changes[i - 1].Poll, PacingButtonPolls) << i;
    EXPECT_LE(changes[i].AtUs - changes[i - 1].AtUs, PacingButtonUs + p.StepUs) << i << ": no later than due";
  }
  // Fast polls: the time decides; slow polls (1 ms apart): the 8 polls do.
  Program slow;
  slow.StepUs = 10'000;
  for (uint16_t b : {1, 0}) PacingAdd(slow.Pacing, Buttons(b, 0));
  slow.PollUntilEmpty();
  const auto two = slow.ButtonChanges();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].Poll - two[0].Poll, PacingButtonPolls);
}

// A press, then the pointer moves off at once: the press is seen where it
// happened for 8 polls before the move; a press right after a move waits
// until the move has been seen for 3 polls.
TEST(InputPacing, APressIsSeenWhereItHappenedBeforeThePointerMovesOn) {
  Program p;
  PacingAdd(p.Pacing, Buttons(1, 0, 100, 150));
  PacingAdd(p.Pacing, MoveTo(200, 150, 0));
  PacingAdd(p.Pacing, MoveTo(300, 150, 0));
  PacingAdd(p.Pacing, Buttons(0, 0, 300, 150));
  p.PollUntilEmpty();
  ASSERT_EQ(p.Log.size(), 4u);
  EXPECT_EQ(p.Log[1].Poll - p.Log[0].Poll, PacingButtonPolls) << "the first move waits for the press to be seen";
  EXPECT_EQ(p.Log[2].Poll, p.Log[1].Poll) << "moves come together";
  EXPECT_GE(p.Log[3].Poll - p.Log[2].Poll, PacingPollsAfterMove) << "the release is seen where the pointer went";
  EXPECT_EQ(p.Log[3].In.Buttons, 0);
}

// Keys keep their place among the buttons: a key typed after a click reaches
// the program after the click's release.
TEST(InputPacing, KeysKeepTheirPlaceInTheOrder) {
  Program p;
  PacingAdd(p.Pacing, KeyOf('a', 0));
  PacingAdd(p.Pacing, Buttons(1, 0));
  PacingAdd(p.Pacing, Buttons(0, 0));
  PacingAdd(p.Pacing, KeyOf('b', 0));
  p.PollUntilEmpty();
  ASSERT_EQ(p.Log.size(), 4u);
  EXPECT_EQ(p.Log[0].In.Ascii, 'a');
  EXPECT_EQ(p.Log[0].Poll, p.Log[1].Poll);
  EXPECT_EQ(p.Log[3].In.Ascii, 'b');
  EXPECT_GT(p.Log[3].Poll, p.Log[2].Poll);
}

// A burst of 100 clicks in one moment: every press and release reaches the
// program in order, but none waits for the pace once it is a quarter of a
// second old: from then on each takes only the polls it needs, so the last
// comes a few thousand polls after 0.25 s instead of 6 s later.
TEST(InputPacing, ABurstOfClicksIsNeitherLostNorReplayedLate) {
  Program p;
  for (int i = 0; i < 100; ++i) {
    PacingAdd(p.Pacing, Buttons(1, 0));
    PacingAdd(p.Pacing, Buttons(0, 0));
  }
  p.PollUntilEmpty();
  const auto changes = p.ButtonChanges();
  ASSERT_EQ(changes.size(), 200u);
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].In.Buttons, i % 2 ? 0 : 1) << i;
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i].Poll - changes[i - 1].Poll, PacingButtonPolls);
  EXPECT_LE(changes.back().AtUs, PacingBacklogUs + 200 * (PacingButtonPolls + 1) * p.StepUs);
  // Before the backlog is old, the pace holds: 30 ms a change.
  for (size_t i = 1; i < changes.size() && changes[i].AtUs < PacingBacklogUs; ++i)
    EXPECT_GE(changes[i].AtUs - changes[i - 1].AtUs, PacingButtonUs) << i;
}

// What a backend may wait for: nothing (-1), the next poll (0) while the
// rules count polls, or the time the pace lets the next change through.
TEST(InputPacing, TellsABackendHowLongItMayWait) {
  Program p;
  EXPECT_EQ(PacingNextUs(p.Pacing, p.Now), -1);
  PacingAdd(p.Pacing, Buttons(1, 0));
  PacingAdd(p.Pacing, Buttons(0, 0));
  p.Poll();
  EXPECT_EQ(PacingNextUs(p.Pacing, p.Now), 0) << "the press has been seen at one poll only";
  for (int i = 0; i < PacingButtonPolls; ++i) p.Poll();
  EXPECT_EQ(PacingNextUs(p.Pacing, p.Now), PacingButtonUs) << "the release is due 30 ms after the press";
  p.Now = PacingButtonUs;
  p.Poll();
  EXPECT_EQ(PacingNextUs(p.Pacing, p.Now), -1);
  EXPECT_EQ(p.Log.back().In.Buttons, 0);
}

}  // namespace
