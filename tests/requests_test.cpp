// The window's requests through the real program: a script's requests are
// never dropped, however many come at once.
#include <gtest/gtest.h>

#include <string>

#include "program_support.h"

namespace {

using namespace script;

class RequestsTest : public ProgramTest {};

// Dots at their own places, one step of the history each.
std::string Dots(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += Click(40 + 12 * (i % 40), 100 + 12 * (i / 40)) + "wait 20\n";
  return s;
}

int CanvasPixelsNotBlack(const Snapshot& s) {
  int n = 0;
  for (int y = CY1 + 1; y < CY2; ++y)
    for (int x = CX1 + 1; x < CX2; ++x) n += s.At(x, y) != 0;
  return n;
}

TEST_F(RequestsTest, AScriptsRequestsAreNeverDroppedWhenManyComeAtOnce) {
  constexpr int kDots = 60;  // well over what the queue holds at once
  std::string undos, redos;
  for (int i = 0; i < kDots; ++i) undos += "undo\n";
  for (int i = 0; i < kDots; ++i) redos += "redo\n";
  Start(Dots(kDots) + Move(300, 450) + Shot("drawn.png") + undos + "wait 200\n" + Shot("undone.png") + redos +
        "wait 200\n" + Shot("redone.png") + EndInWindow());
  MainLoop();
  const Snapshot drawn = Snap("drawn.png");
  ASSERT_GE(CanvasPixelsNotBlack(drawn), kDots) << "every dot drawn";
  EXPECT_EQ(CanvasPixelsNotBlack(Snap("undone.png")), 0) << "every dot undone";
  EXPECT_EQ(Snap("redone.png").Pixels, drawn.Pixels) << "every dot redone";
}

}  // namespace
