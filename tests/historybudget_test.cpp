// The history's budget at its edges, on a headless screen in full-screen
// mode (the history keeps the whole screen): the step just made stays however
// large it is, the oldest step made goes first, even when only one step is
// made and others wait to be redone, and with every step undone the last
// that could be redone goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/globals.h"
#include "machine/graph.h"
#include "picture/history.h"
#include "support.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kHalf = kH / 2;

// The value of pixel (x, y) in the pattern Seed: no two neighbours in a row,
// nor the end of a row and the start of the next, are equal, so a step over
// it keeps half a byte a pixel, and patterns of different seeds (1 ... 14)
// differ in every pixel. Seed 0 is the empty screen.
uint8_t PatternPixel(int x, int y, int seed) {
  return seed == 0 ? 0 : static_cast<uint8_t>(1 + (3 * x + 5 * y + 7 * seed) % 15);
}

// Paints the rows from 0 up to Rows of Screen with the pattern Seed.
void Paint(std::vector<uint8_t>& screen, int seed, int rows) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < kW; ++x) screen[static_cast<size_t>(y) * kW + x] = PatternPixel(x, y, seed);
}

// A fresh history of the whole screen; each step it makes paints the top
// rows of the screen with a pattern, and is noted to follow what undo and
// redo give back.
struct BudgetRun {
  TempDir Dir;
  std::vector<uint8_t> Start;  // the screen before the first step
  struct Made {
    int Seed, Rows;
  };
  std::vector<Made> Steps;

  explicit BudgetRun(int firstSeed) {
    StartHeadlessGraphics("", Dir.Path);
    App = AppGlobals{};
    App.FullScreenMode = true;
    Paint(Graph.Pixels, firstSeed, kH);
    ResetHistory();
    Start = Graph.Pixels;
  }

  // Makes a step that paints Rows rows with Seed; gives the bytes it keeps.
  size_t Step(int seed, int rows) {
    BeginStep();
    Paint(Graph.Pixels, seed, rows);
    EndStep();
    Steps.push_back({seed, rows});
    return History.Steps.empty() ? 0 : History.Steps.back().Bytes();
  }

  // Paints Screen as step K did.
  void Apply(std::vector<uint8_t>& screen, size_t k) const { Paint(screen, Steps[k].Seed, Steps[k].Rows); }

  // Adds steps over the top half, each in a pattern other than the one
  // before it, until the history holds about Target bytes; the last step
  // paints as many rows as it takes. A step over a pattern keeps the same
  // bytes whether it is made or undone.
  void FillTo(size_t target, int& seed) {
    const size_t perStep = Step(NextSeed(seed), kHalf);
    // (A step dropped on the way would leave the history short of Target for ever.)
    while (HistoryBytes() + perStep <= target && History.Steps.size() == Steps.size()) Step(NextSeed(seed), kHalf);
    const size_t perRow = perStep / kHalf;
    if (HistoryBytes() + perRow < target) Step(NextSeed(seed), static_cast<int>((target - HistoryBytes()) / perRow));
  }

  static int NextSeed(int& seed) { return seed = seed % 14 + 1; }

  // Undoes steps until Done steps are left made; false when one was dropped
  // on the way or an undo changed what the history holds.
  bool UndoTo(size_t done) {
    const size_t steps = History.Steps.size(), bytes = HistoryBytes();
    while (History.Done > done) UndoStep();
    return History.Steps.size() == steps && HistoryBytes() == bytes;
  }

  // Redoes every step there is to redo, the first of them step From, when
  // the screen is as Screen: "" when each redo leaves the screen as its step
  // did, or the first that does not.
  std::string RedoFrom(size_t from, std::vector<uint8_t> screen) const {
    for (size_t k = from; CanRedo(); ++k) {
      RedoStep();
      Apply(screen, k);
      const std::string wrong = FirstDifference(Graph.Pixels, screen, kW);
      if (!wrong.empty()) return "the redo of step " + std::to_string(k) + ": " + wrong;
    }
    return "";
  }
};

// S0 empties the screen (it keeps a whole screen of pattern), S1 paints the
// top half over the empty screen (it keeps almost nothing until it is
// undone; then it keeps a half screen of pattern), and many more steps paint
// over the top half. With all but S0 undone the history is just under its
// budget; undoing S1 takes it over, with one step made and the others
// waiting to be redone: the oldest made, S0, goes, and S1, just undone, and
// every step after it can still be redone.
TEST(HistoryBudget, WithOneStepMadeTheOldestMadeGoesAndEveryRedoStays) {
  BudgetRun run(1);
  run.Step(0, kH);
  const size_t flatHalf = run.Step(2, kHalf);
  int seed = 2;
  const size_t patternHalf = run.Step(BudgetRun::NextSeed(seed), kHalf);
  ASSERT_GT(patternHalf, flatHalf + 10000);
  const size_t growth = patternHalf - flatHalf;  // what S1 grows by, undone
  run.FillTo(HistoryBudget - growth / 2, seed);
  const size_t made = History.Steps.size();
  ASSERT_EQ(History.Done, made) << "nothing dropped while the steps were made";
  ASSERT_TRUE(run.UndoTo(2)) << "undos over a pattern keep what the history holds";
  ASSERT_LE(HistoryBytes(), HistoryBudget);

  UndoStep();
  EXPECT_LE(HistoryBytes(), HistoryBudget);
  EXPECT_EQ(History.Done, 0u);
  EXPECT_FALSE(CanUndo()) << "S0, the oldest made, is gone";
  EXPECT_EQ(History.Steps.size(), made - 1) << "S0 alone goes: it frees more than S1 grew by";
  std::vector<uint8_t> empty = run.Start;
  run.Apply(empty, 0);
  EXPECT_EQ(FirstDifference(Graph.Pixels, empty, kW), "") << "the undo of S1 gives back the empty screen";
  EXPECT_EQ(run.RedoFrom(1, empty), "");
  EXPECT_EQ(History.Done, made - 1);
}

// S0 paints the top half over the empty screen; the steps after it fill the
// history to just under its budget. With every step undone but S0, undoing
// S0 takes the history over: the last steps that could be redone go, S0 and
// the oldest after it stay, and redo makes them again in their order.
TEST(HistoryBudget, WithEveryStepUndoneTheLastRedoGoesAndTheStepJustUndoneStays) {
  BudgetRun run(0);
  const size_t flatHalf = run.Step(1, kHalf);
  int seed = 1;
  const size_t patternHalf = run.Step(BudgetRun::NextSeed(seed), kHalf);
  ASSERT_GT(patternHalf, flatHalf + 10000);
  const size_t growth = patternHalf - flatHalf;  // what S0 grows by, undone
  run.FillTo(HistoryBudget - growth / 2, seed);
  const size_t made = History.Steps.size();
  ASSERT_EQ(History.Done, made);
  ASSERT_TRUE(run.UndoTo(1));

  UndoStep();
  EXPECT_LE(HistoryBytes(), HistoryBudget);
  EXPECT_EQ(History.Done, 0u);
  EXPECT_EQ(FirstDifference(Graph.Pixels, run.Start, kW), "") << "every step undone";
  const size_t kept = History.Steps.size();
  EXPECT_LT(kept, made) << "a step that could be redone went";
  EXPECT_GT(kept, made - 3) << "only the last few went";
  EXPECT_EQ(run.RedoFrom(0, run.Start), "");
  EXPECT_EQ(History.Done, kept);
}

// A step larger than the whole budget (a name is the one part of a step that
// can be) is still kept when it is made, alone or after others, which go;
// it is undone and redone like any other.
TEST(HistoryBudget, TheStepJustMadeStaysThoughItAloneIsOverTheBudget) {
  const std::string huge(HistoryBudget + 1, 'N');
  for (bool afterAnother : {false, true}) {
    BudgetRun run(0);
    App.PictureName = "A.GSG";
    if (afterAnother) run.Step(3, 10);
    BeginStep();
    App.PictureName = huge;
    EndStep();
    const std::string label = afterAnother ? "after another step" : "alone";
    ASSERT_EQ(History.Steps.size(), 1u) << label << ": the step made stays, the one before it goes";
    EXPECT_EQ(History.Done, 1u) << label;
    EXPECT_TRUE(UndoStep()) << label << ": the undo renames the picture";
    EXPECT_EQ(App.PictureName, "A.GSG") << label;
    EXPECT_FALSE(CanUndo()) << label;
    EXPECT_TRUE(RedoStep()) << label;
    EXPECT_EQ(App.PictureName.size(), huge.size()) << label;
    EXPECT_EQ(History.Steps.size(), 1u) << label << ": the step redone stays";
  }
}

}  // namespace
