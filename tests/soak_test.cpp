// Soak: long random sessions, seeded, with clicks, drags and keys anywhere on
// the screen, through every menu, box and tool, in a folder of their own.
// Each session runs in a child process and must keep every invariant: no
// crash, every pop-up leaves the screen as it found it, every image block is
// freed exactly once, no file is left open, no scratch file stays behind, and
// at the end the session still leaves through Exit and the farewell screen
// with the settings file written. Undo and redo come among the actions, and
// the picture's history keeps within its budget all along.
// Each seed is a test of its own.
//   QUILMARA_SOAK_SEEDS (how many, 8 by default), QUILMARA_SOAK_FIRST (1),
//   QUILMARA_SOAK_ACTIONS (actions per session, 1500)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/mainloop.h"
#include "app/startup.h"
#include "common/globals.h"
#include "host/settings.h"
#include "machine/dos.h"
#include "machine/heap.h"
#include "machine/hostcalls.h"
#include "picture/history.h"
#include "popupcheck.h"
#include "support.h"

namespace {

struct MenuPlace {
  int L, T, W, N;
};

// Every list of the program, where it opens.
const MenuPlace kMenus[] = {{3, 60, 110, 7},   {70, 60, 110, 8},  {130, 60, 110, 5}, {130, 280, 110, 3},
                            {180, 60, 110, 4}, {280, 100, 110, 3}, {250, 120, 100, 4}, {280, 80, 110, 2},
                            {220, 60, 110, 2}, {220, 60, 165, 15}};

// The buttons of the boxes and dialogs.
const int kButtons[][2] = {{227, 235}, {312, 235}, {262, 235}, {270, 245}, {175, 186},
                           {275, 186}, {185, 222}, {185, 257}, {227, 235}, {262, 235}};

const char* const kNames[] = {"A",   "B.GSG", "*.gsg", "PIC", "SUB", "C:\\", "..", "X*.GSG", "LONGFILENAME.GSG",
                              "A.B.C", "SUB\\P", "D:", "*", "PIC.", "QUILMARA.DAT"};
const char* const kKeys[] = {"Enter", "Esc", "Up", "Down", "Backspace", "Space", "Tab", "a", "Z", "5",
                             "Left", "Home", "F1", "Ctrl+A", "Ctrl+B", "Ctrl+C", "Alt+Q", "Shift+Tab"};

// A random session's script.
std::string RandomSession(unsigned seed, int actions) {
  std::mt19937 r(seed);
  auto pick = [&](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
  auto button = [&]() {
    int b = pick(10);
    return b < 7 ? "" : b < 9 ? " right" : " both";
  };
  std::string s;
  auto at = [&](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  for (int i = 0; i < actions; ++i) {
    int what = pick(100);
    if (what < 14) {
      s += "click " + at(55 + 70 * pick(8), 30) + button() + "\n";
    } else if (what < 34) {
      const MenuPlace& m = kMenus[pick(10)];
      s += "click " + at(m.L + 10 + pick(m.W - 15), m.T + 22 + 35 * pick(m.N)) + button() + "\n";
    } else if (what < 44) {
      const int* b = kButtons[pick(10)];
      s += "click " + at(b[0], b[1]) + button() + "\n";
    } else if (what < 48) {
      s += "click " + at(400, 22 + 25 * pick(16)) + "\n";
    } else if (what < 54) {
      const int targets[][2] = {{220, 419}, {270, 449}, {420, 419}, {570, 449}, {100, 436}, {60, 439}, {520, 71}};
      const int* t = targets[pick(7)];
      s += "click " + at(t[0] + 50 * pick(3), t[1]) + button() + "\n";
    } else if (what < 66) {
      s += "drag " + at(22 + pick(595), 87 + pick(310)) + " " + at(22 + pick(595), 87 + pick(310)) + button() +
           " " + std::to_string(1 + pick(12)) + "\n";
      s += "move 5 5\n";
    } else if (what < 72) {
      s += "click " + at(pick(640), pick(480)) + button() + "\n";
    } else if (what < 75) {
      s += "move " + at(pick(640), 0) + "\nwait 60\n";
    } else if (what < 88) {
      s += std::string("key ") + kKeys[pick(18)] + "\n";
    } else if (what < 96) {
      s += std::string("type ") + kNames[pick(15)] + "\n";
    } else {
      s += "click " + at(22 + pick(595), 87 + pick(310)) + " both\n";
    }
    s += "wait " + std::to_string(20 + pick(130)) + "\n";
    if (pick(100) < 8) s += pick(3) ? "undo\nwait 20\n" : "redo\nwait 20\n";
  }
  // Leaving, from whatever the session left open: menus, boxes, dialogs, a
  // wait for a placing click, a tool in the canvas; then the exit question.
  // (5, 1) is outside the canvas in both screen modes, and not the top row
  // that shows the menu bar in full-screen mode; the key after it wakes a
  // line or rectangle tool waiting for a press, which then sees it outside.
  for (int round = 0; round < 8; ++round)
    s += "key Esc\nwait 30\nkey Enter\nwait 30\nclick 262 235\nwait 30\nclick 300 300 both\nwait 30\n"
         "click 620 470\nwait 30\nmove 5 1\nwait 30\nkey Esc\nwait 50\nclose\nwait 60\nclick 227 235\nwait 60\n";
  s += "wait 100\nkey x\n";
  return s;
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Exit codes of a session's child process.
enum : int { kFine = 0, kPopup = 10, kHeap = 11, kOpenFiles = 12, kScratch = 13, kHistory = 14 };

// One session, in the child: start-up, the main loop up to the exit, the
// invariants, then the real shut-down (which ends the process).
[[noreturn]] void Session(unsigned seed, int actions, const std::string& dir) {
  const std::string scratch = dir + "/scratch";
  std::filesystem::create_directories(dir + "/drive/SUB");
  std::filesystem::create_directories(scratch);
  setenv("TMPDIR", scratch.c_str(), 1);
  const std::string drive = dir + "/drive";
  CopyRuntimeFiles(drive);
  WriteFile(drive + "/quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
  const std::string head = std::string("QZ\0\x20\0\x10\0", 7) + std::string(13, '\0');
  WriteFile(drive + "/PIC.GSG", head + std::string(32 * 16, '\x0C'));
  WriteFile(drive + "/B.GSG", head + std::string(32 * 16, '\x03'));
  WriteFile(drive + "/SUB/P.GSG", head + std::string(32 * 16, '\x05'));
  if (chdir(drive.c_str()) != 0) _exit(126);
  StartHeadless(RandomSession(seed, actions), drive);
  Host.SnapAtExit = dir + "/end.png";  // the screen at whatever end, for a failed seed
  StartPopupCheck();
  StartUp();
  MainLoop();
  if (PopupCheck.Violations) {
    std::fprintf(stderr, "seed %u: %llu pop-ups did not put the screen back; the first: %s\n", seed,
                 static_cast<unsigned long long>(PopupCheck.Violations), PopupCheck.FirstViolation.c_str());
    _exit(kPopup);
  }
  const size_t kept = (App.StoreSlot1Full ? 3 : 0) + (App.StoreSlot2Full ? 3 : 0) + (App.MenuBarSaved ? 1 : 0);
  if (Heap.BadFrees || Heap.BlocksInUse != kept) {
    std::fprintf(stderr, "seed %u: %zu image blocks in use (%zu kept by the stores), %llu bad frees\n", seed,
                 Heap.BlocksInUse, kept, static_cast<unsigned long long>(Heap.BadFrees));
    _exit(kHeap);
  }
  if (DosOpenHandles() != 1) {
    std::fprintf(stderr, "seed %u: %d files open besides the font\n", seed, DosOpenHandles() - 1);
    _exit(kOpenFiles);
  }
  if (!std::filesystem::is_empty(scratch)) {
    std::fprintf(stderr, "seed %u: a scratch file stayed behind\n", seed);
    _exit(kScratch);
  }
  size_t stepBytes = 0;
  for (const HistoryStep& step : History.Steps) stepBytes += step.Bytes();
  if (History.PeakBytes > HistoryBudget || stepBytes != History.StepBytes || History.Done > History.Steps.size()) {
    std::fprintf(stderr, "seed %u: the history held %zu bytes at most (budget %zu), counts %zu of %zu\n", seed,
                 History.PeakBytes, HistoryBudget, History.StepBytes, stepBytes);
    _exit(kHistory);
  }
  std::fprintf(stderr, "seed %u: %llu pop-ups checked, %.0f virtual seconds, %zu steps, history at most %.2f MB\n",
               seed, static_cast<unsigned long long>(PopupCheck.Checked), HostMicroseconds() / 1e6,
               History.Steps.size(), History.PeakBytes / 1048576.0);
  ShutDown();
}

// One test a seed, so that the seeds run side by side.
class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, ARandomSessionKeepsEveryInvariant) {
  const unsigned seed = static_cast<unsigned>(GetParam());
  const int actions = EnvInt("QUILMARA_SOAK_ACTIONS", 1500);
  TempDir dir;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) Session(seed, actions, dir.Path);
  int status = 0;
  waitpid(pid, &status, 0);
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == kFine;
  EXPECT_TRUE(ok) << "seed " << seed << ": "
                  << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status)));
  if (!ok) {
    // Kept for a look: the script and the last screen of the failed session.
    const std::string keep = (std::filesystem::temp_directory_path() / ("quilmara-soak-" + std::to_string(seed))).string();
    std::filesystem::create_directories(keep);
    std::error_code ec;
    std::filesystem::copy_file(dir / "end.png", keep + "/end.png", std::filesystem::copy_options::overwrite_existing, ec);
    WriteFile(keep + "/script.txt", RandomSession(seed, actions));
    std::printf("seed %u failed: its script and last screen are in %s\n", seed, keep.c_str());
  }
  const std::string settings = ReadFile(dir / "drive/quilmara.dat");
  EXPECT_EQ(settings.rfind("larkspen\r\n", 0), 0u) << "seed " << seed << ": the settings file " << settings;
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak,
                         ::testing::Range(EnvInt("QUILMARA_SOAK_FIRST", 1),
                                          EnvInt("QUILMARA_SOAK_FIRST", 1) + EnvInt("QUILMARA_SOAK_SEEDS", 8)),
                         [](const ::testing::TestParamInfo<int>& info) { return "seed" + std::to_string(info.param); });

}  // namespace
