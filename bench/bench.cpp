// Benchmarks of the program's platform and files, printed as figures:
// polls per second of the headless backend, saving and loading the canvas as
// GSG against plain file I/O of the same bytes, and the time from start to
// the first frame of the main window in a real window under Xvfb.
//   quilmara_bench [--window DISPLAY]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "files/gsg.h"
#include "input/mouse.h"
#include "platform/graph.h"
#include "platform/host.h"

// In bench_window.cpp, away from the program's names.
void FirstFrame(const char* display);

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string TempFolder() {
  std::string t = (std::filesystem::temp_directory_path() / "quilmara-bench-XXXXXX").string();
  return mkdtemp(t.data());
}

void Polls() {
  PlatformStartHeadless("wait 100000000\n");
  const int n = 5'000'000;
  auto a = Clock::now();
  for (int i = 0; i < n; ++i) PollMouse();
  auto b = Clock::now();
  std::printf("headless backend: %.1f million polls per second\n", n / Seconds(a, b) / 1e6);
}

void GsgAgainstPlainFiles() {
  const std::string dir = TempFolder();
  PlatformStartHeadless("wait 100000000\n");
  Host.Drives[2] = dir;
  std::filesystem::copy_file(QUILMARA_DRIVER, dir + "/egavga.bgi");
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), (x / 7 + y / 5) % 16);
  App.CanvasRect = Rect16{21, 86, 617, 397};
  const int rounds = 50;
  auto a = Clock::now();
  for (int i = 0; i < rounds; ++i) SaveGsg(22, 87, 617, 397, "PIC.GSG");
  auto b = Clock::now();
  for (int i = 0; i < rounds; ++i) LoadGsg(22, 87, "PIC.GSG");
  auto c = Clock::now();
  // The same bytes with plain file I/O: written to a new file, renamed over the old one, read back.
  std::vector<char> bytes(20 + 596 * 311, 5);
  std::vector<char> back(bytes.size());
  const std::string plain = dir + "/plain.bin", tmp = dir + "/plain.tmp";
  auto d = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::ofstream out(tmp, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::filesystem::rename(tmp, plain);
  }
  auto e = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::ifstream in(plain, std::ios::binary);
    in.read(back.data(), static_cast<std::streamsize>(back.size()));
  }
  auto f = Clock::now();
  const double save = Seconds(a, b) / rounds, load = Seconds(b, c) / rounds;
  const double write = Seconds(d, e) / rounds, read = Seconds(e, f) / rounds;
  std::printf("saving the 596 x 311 canvas: %.2f ms, plain file write %.2f ms: ratio %.2f (goal at most 2)\n",
              save * 1e3, write * 1e3, save / write);
  std::printf("loading it: %.2f ms, plain file read %.2f ms: ratio %.2f (goal at most 2)\n", load * 1e3, read * 1e3,
              load / read);
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--window") {
    FirstFrame(argv[2]);
    return 0;
  }
  Polls();
  GsgAgainstPlainFiles();
  return 0;
}
