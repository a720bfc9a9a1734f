// The input pacing queue.
#include "host/pacing.h"

#include "machine/keyboard.h"
#include "machine/mousedrv.h"

namespace {

// What holds the oldest input back at a poll at time Now: 0 nothing, 1 the
// polls the rules count, 2 the time since the buttons last changed.
int HeldBy(const InputPacing& p, int64_t nowUs) {
  const PacedInput& in = p.Queue.front();
  if (in.What == PacedInput::Key) return 0;
  // A move waits until the buttons' last change has been seen where it happened.
  if (in.What == PacedInput::Move) return p.PollsSinceButton < PacingButtonPolls ? 1 : 0;
  if (p.PollsSinceButton < PacingButtonPolls || p.PollsSinceMove < PacingPollsAfterMove) return 1;
  const bool backlog = nowUs - in.ArrivedUs >= PacingBacklogUs;
  if (!backlog && nowUs - p.ButtonUs < PacingButtonUs) return 2;
  return 0;
}

}  // namespace

void PacingAdd(InputPacing& p, const PacedInput& in) { p.Queue.push_back(in); }

void PacingAddButtons(InputPacing& p, PacedInput in, uint16_t buttons) {
  if (buttons != p.QueuedButtons) {
    in.What = PacedInput::Button;
    in.Buttons = buttons;
    p.QueuedButtons = buttons;
  }
  PacingAdd(p, in);
}

void PacingPoll(InputPacing& p, int64_t nowUs, std::vector<PacedInput>& taken) {
  taken.clear();
  if (p.PollsSinceButton < PacingButtonPolls) ++p.PollsSinceButton;
  if (p.PollsSinceMove < PacingPollsAfterMove) ++p.PollsSinceMove;
  while (!p.Queue.empty() && HeldBy(p, nowUs) == 0) {
    const PacedInput in = p.Queue.front();
    p.Queue.pop_front();
    taken.push_back(in);
    if (in.What == PacedInput::Key) continue;
    if (in.What == PacedInput::Move && (in.X != p.X || in.Y != p.Y)) p.PollsSinceMove = 0;
    p.X = in.X;
    p.Y = in.Y;
    if (in.What == PacedInput::Button) {
      p.ButtonUs = nowUs;
      p.PollsSinceButton = 0;
      break;
    }
  }
}

bool ApplyPacedInput(const PacedInput& in) {
  switch (in.What) {
    case PacedInput::Move: MouseDriverSetPosition(in.X, in.Y); break;
    case PacedInput::Button:
      MouseDriverSetPosition(in.X, in.Y);
      MouseDriverSetButtons(in.Buttons);
      break;
    case PacedInput::Key: return KeyboardPush(in.Ascii, in.Scan);
  }
  return true;
}

int64_t PacingNextUs(const InputPacing& p, int64_t nowUs) {
  if (p.Queue.empty()) return -1;
  if (HeldBy(p, nowUs) != 2) return 0;
  const int64_t paced = p.ButtonUs + PacingButtonUs, backlog = p.Queue.front().ArrivedUs + PacingBacklogUs;
  return paced < backlog ? paced : backlog;
}
