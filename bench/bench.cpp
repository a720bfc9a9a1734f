// Benchmarks of the program's platform and files, printed as figures:
// polls per second of the headless backend, saving and loading the canvas as
// GSG against plain file I/O of the same bytes, recording a step of the
// picture's history and undoing it, the fill of the whole canvas, a paste of
// a photograph and the time-lapse of a session (bench_exchange.cpp); and
// with --window the program
// in a real window under Xvfb, beside the peer paint programs that are
// installed (bench_window.cpp).
//   quilmara_bench
//   quilmara_bench --window DISPLAY [--rounds N] [--baseline PROGRAM]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench.h"

#include "common/globals.h"
#include "files/picturefile.h"
#include "host/settings.h"
#include "host/start.h"
#include "input/mouse.h"
#include "machine/config.h"
#include "machine/graph.h"
#include "picture/history.h"
#include "tools/pixeltools.h"

// In bench_window.cpp, away from the program's names.
void WindowBenchmarks(const char* display, int rounds, const std::string& baseline);
// In bench_exchange.cpp: a paste of a photograph, the time-lapse of a session.
void ExchangeBenchmarks();

namespace {

using Clock = BenchClock;

void Polls() {
  PlatformStartHeadless("wait 100000000\n");
  const int n = 5'000'000;
  auto a = Clock::now();
  for (int i = 0; i < n; ++i) PollMouse();
  auto b = Clock::now();
  std::printf("headless backend: %.1f million polls per second\n", n / Seconds(a, b) / 1e6);
}

// A headless platform with drive C: in a fresh folder, in graphics mode;
// returns the folder.
std::string StartGraphicsInFolder() {
  const std::string dir = TempFolder();
  PlatformStartHeadless("wait 100000000\n");
  Machine.Drives[2] = dir;
  std::filesystem::copy_file(QUILMARA_DRIVER, dir + "/egavga.bgi");
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  return dir;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void GsgAgainstPlainFiles() {
  const std::string dir = StartGraphicsInFolder();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PutPixel(x, y, (x / 7 + y / 5) % 16);
  App.CanvasRect = Rect16{21, 86, 617, 397};
  // Rounds of each, in turn, so that all four meet the same conditions of the
  // file system; the median round of each counts.
  std::vector<char> bytes(20 + 596 * 311, 5);
  std::vector<char> back(bytes.size());
  const std::string plain = dir + "/plain.bin", tmp = dir + "/plain.tmp";
  auto timed = [](auto f) {
    auto a = Clock::now();
    f();
    return Seconds(a, Clock::now());
  };
  const int rounds = 101;
  std::vector<double> save, load, write, read;
  for (int i = 0; i < rounds; ++i) {
    save.push_back(timed([] { SaveGsg(22, 87, 617, 397, "PIC.GSG"); }));
    load.push_back(timed([] { LoadGsg(22, 87, "PIC.GSG"); }));
    // The same bytes with plain file I/O: a new file renamed over the old one, and read back.
    write.push_back(timed([&] {
      std::ofstream out(tmp, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      std::filesystem::rename(tmp, plain);
    }));
    read.push_back(timed([&] {
      std::ifstream in(plain, std::ios::binary);
      in.read(back.data(), static_cast<std::streamsize>(back.size()));
    }));
  }
  const double s = Median(save), l = Median(load), w = Median(write), r = Median(read);
  std::printf("saving the 596 x 311 canvas: %.2f ms, plain file write %.2f ms: ratio %.2f (goal at most 2)\n",
              s * 1e3, w * 1e3, s / w);
  std::printf("loading it: %.2f ms, plain file read %.2f ms: ratio %.2f (goal at most 2)\n", l * 1e3, r * 1e3,
              l / r);
  std::filesystem::remove_all(dir);
}

// The picture's history on a full canvas, in the window and in full-screen
// mode: a pen stroke across it and a change of every pixel (an Open), each
// recorded (the copy at its start and the comparison at its end), undone
// and redone; the median of many rounds, and what a step holds.
void HistorySteps() {
  const std::string dir = StartGraphicsInFolder();
  auto timed = [](auto f) {
    auto a = Clock::now();
    f();
    return Seconds(a, Clock::now());
  };
  for (const bool full : {false, true}) {
    App = AppGlobals{};
    App.FullScreenMode = full;
    App.CanvasRect = full ? Rect16{0, 2, 639, 479} : Rect16{21, 86, 617, 397};
    const Rect16 c = App.CanvasRect;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) PutPixel(x, y, (x * 3 + y * 5) % 15 + 1);
    ResetHistory();
    const int rounds = 201;
    std::vector<double> strokeRecord, fullRecord, undo, redo;
    size_t strokeBytes = 0, fullBytes = 0;
    for (int i = 0; i < rounds; ++i) {
      strokeRecord.push_back(timed([&] {
        BeginStep();
        SetColor(static_cast<uint16_t>(i % 15 + 1));
        Line(c.X1 + 1, c.Y1 + 1 + i % 100, c.X2 - 1, c.Y2 - 1 - i % 100);
        EndStep();
      }));
      strokeBytes = History.Steps.back().Bytes();
      fullRecord.push_back(timed([&] {
        BeginStep();
        for (int y = c.Y1 + 1; y < c.Y2; ++y)
          for (int x = c.X1 + 1; x < c.X2; ++x) PutPixel(x, y, (x * 7 + y * 3 + i) % 15 + 1);
        EndStep();
      }));
      fullBytes = History.Steps.back().Bytes();
      // The painting itself is not the history's: its share is taken off.
      const double paint = timed([&] {
        for (int y = c.Y1 + 1; y < c.Y2; ++y)
          for (int x = c.X1 + 1; x < c.X2; ++x) PutPixel(x, y, (x * 7 + y * 3 + i) % 15 + 1);
      });
      fullRecord.back() -= paint;
      undo.push_back(timed([] { UndoStep(); }));
      redo.push_back(timed([] { RedoStep(); }));
    }
    std::printf("history, %s %d x %d: recording a stroke %.3f ms (%zu bytes), recording a change of every pixel "
                "%.3f ms (%zu bytes), its undo %.3f ms, its redo %.3f ms; %zu steps kept in %.1f MB; the budget of "
                "%zu MB holds %zu such changes of every pixel\n",
                full ? "full screen" : "canvas", History.Area.X2 - History.Area.X1 + 1,
                History.Area.Y2 - History.Area.Y1 + 1, Median(strokeRecord) * 1e3,
                strokeBytes, Median(fullRecord) * 1e3, fullBytes, Median(undo) * 1e3, Median(redo) * 1e3,
                History.Steps.size(), HistoryBytes() / 1048576.0, HistoryBudget >> 20,
                (HistoryBudget - History.Start.capacity()) / fullBytes);
  }
  std::filesystem::remove_all(dir);
}

// The fill of the whole drawing area, in the window and in full-screen mode:
// a canvas of one colour (each fill takes all of it, in two colours in turn)
// and a comb of one-pixel teeth joined at the bottom (a span for every tooth
// on every row); the median of many rounds, against the 1 ms it may take.
void Fills() {
  const std::string dir = StartGraphicsInFolder();
  for (const bool full : {false, true}) {
    App = AppGlobals{};
    App.FullScreenMode = full;
    App.CanvasRect = full ? Rect16{0, 2, 639, 479} : Rect16{21, 86, 617, 397};
    const int x1 = full ? 0 : 22, y1 = full ? 0 : 87, x2 = full ? 639 : 616, y2 = full ? 479 : 396;
    const auto timed = [](auto f) {
      const auto a = Clock::now();
      f();
      return Seconds(a, Clock::now()) * 1e3;
    };
    std::vector<double> plain, comb;
    SetFillStyle(SolidFill, 3);
    Bar(x1, y1, x2, y2);
    for (int i = 0; i < 201; ++i) plain.push_back(timed([&] { FillRegion(320, 240, i % 2 ? 3 : 5); }));
    for (int i = 0; i < 101; ++i) {
      for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) PutPixel(x, y, y == y2 || x % 2 == 0 ? 9 : 1);
      comb.push_back(timed([&] { FillRegion(x1, y2, 12); }));
    }
    std::printf("fill, %s %d x %d: the whole of it %.3f ms, a comb of %d teeth %.3f ms (goal under 1 ms)\n",
                full ? "full screen" : "canvas", x2 - x1 + 1, y2 - y1 + 1, Median(plain), (x2 - x1 + 2) / 2,
                Median(comb));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--window") {
    int rounds = 5;
    std::string baseline;
    for (int i = 3; i + 1 < argc; i += 2) {
      if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
      if (std::string(argv[i]) == "--baseline") baseline = argv[i + 1];
    }
    WindowBenchmarks(argv[2], rounds, baseline);
    return 0;
  }
  Polls();
  GsgAgainstPlainFiles();
  HistorySteps();
  Fills();
  ExchangeBenchmarks();
  return 0;
}
