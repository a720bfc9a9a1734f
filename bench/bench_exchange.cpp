// Benchmarks of pictures in and out: a paste of a photograph of 4000 x 3000
// pixels (its conversion for the canvas as a paste does it, beside
// ImageMagick converting the same picture the same way and beside libpng
// decoding it alone), and the time-lapse of a recorded session of 30
// minutes (beside the headless replay of the same session alone, and a
// session of 5 minutes, to show that the memory stays flat). Interleaved
// rounds; medians.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "format/image.h"
#include "format/png.h"
#include "host/exchange.h"
#include "host/settings.h"
#include "host/start.h"
#include "machine/clipboard.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A command's wall time and the most memory it held (its peak RSS, MB);
// the time is negative when it failed.
struct Ran {
  double Seconds = -1;
  double PeakMb = 0;
};
Ran RunCommand(const std::vector<std::string>& argv, const std::string& dir,
               const std::vector<std::string>& env = {}) {
  const auto a = BenchClock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  Ran r;
  r.PeakMb = use.ru_maxrss / 1024.0;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r.Seconds = Seconds(a, BenchClock::now());
  return r;
}

// A photograph-like picture: smooth light over the frame, a few discs of
// colour, and grain, as a camera gives it.
RgbaPicture Photograph(int w, int h) {
  RgbaPicture p;
  p.Width = w;
  p.Height = h;
  p.Pixels.resize(static_cast<size_t>(w) * h * 4);
  std::mt19937 grain(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* c = &p.Pixels[(static_cast<size_t>(y) * w + x) * 4];
      const int dx = x - w / 3, dy = y - h / 2, noise = static_cast<int>(grain() % 17) - 8;
      const bool disc = dx * dx + dy * dy < (h / 4) * (h / 4);
      c[0] = static_cast<uint8_t>(std::clamp(x * 255 / w + noise, 0, 255));
      c[1] = static_cast<uint8_t>(std::clamp((disc ? 220 : y * 200 / h) + noise, 0, 255));
      c[2] = static_cast<uint8_t>(std::clamp((disc ? 40 : 160) + noise, 0, 255));
      c[3] = 255;
    }
  return p;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The paste's conversion of a 4000 x 3000 photograph, as PNG and as JPEG,
// nearest and dithered, beside `convert -resize 597x312 -remap` of the EGA
// palette without and with dithering, and libpng's decoding alone.
void PasteOfAPhotograph(int rounds) {
  const std::string dir = TempFolder();
  std::vector<uint8_t> png;
  EncodeRgbaPng(Photograph(4000, 3000), png);
  WriteBytes(dir + "/photo.png", png);
  const bool magick = RunCommand({"convert", "photo.png", "-quality", "90", "photo.jpg"}, dir).Seconds >= 0;
  const std::vector<uint8_t> jpeg = magick ? ReadBytes(dir + "/photo.jpg") : std::vector<uint8_t>{};
  // The 16 colours as ImageMagick's palette.
  RgbaPicture ega;
  ega.Width = 16;
  ega.Height = 1;
  for (int i = 0; i < 16; ++i) ega.Pixels.insert(ega.Pixels.end(), {EgaPalette[i][0], EgaPalette[i][1], EgaPalette[i][2], 255});
  std::vector<uint8_t> palette;
  EncodeRgbaPng(ega, palette);
  WriteBytes(dir + "/ega.png", palette);

  PlatformStartHeadless("wait 100000000\n");
  auto timed = [](auto f) {
    const auto a = BenchClock::now();
    f();
    return Seconds(a, BenchClock::now());
  };
  std::vector<double> nearest, dithered, fromJpeg, decodeOnly, peer, peerDithered;
  for (int i = 0; i < rounds; ++i) {
    Host.Dither = false;
    nearest.push_back(timed([&] { OfferPaste(&png); }));
    Host.Dither = true;
    dithered.push_back(timed([&] { OfferPaste(&png); }));
    Host.Dither = false;
    if (magick) fromJpeg.push_back(timed([&] { OfferPaste(&jpeg); }));
    decodeOnly.push_back(timed([&] {
      RgbaPicture p;
      MemorySource m{png.data(), png.size()};
      DecodePng(m.Source(), p, 0, 0);
    }));
    if (magick) {
      peer.push_back(RunCommand({"convert", "photo.png", "-resize", "597x312", "-dither", "None", "-remap", "ega.png",
                                 "out.png"},
                                dir)
                         .Seconds);
      peerDithered.push_back(RunCommand({"convert", "photo.png", "-resize", "597x312", "-dither", "FloydSteinberg",
                                         "-remap", "ega.png", "out.png"},
                                        dir)
                                 .Seconds);
    }
  }
  ClipboardPicture placed;
  ClipboardTakePaste(placed);
  std::printf("paste of a 4000 x 3000 photograph (a %.1f MB PNG) as a %d x %d picture: %.0f ms nearest, %.0f ms "
              "dithered; libpng's decoding alone %.0f ms\n",
              png.size() / 1048576.0, placed.Width, placed.Height, Median(nearest) * 1e3, Median(dithered) * 1e3,
              Median(decodeOnly) * 1e3);
  if (magick) {
    std::printf("  the same from a %.1f MB JPEG: %.0f ms; ImageMagick (convert -resize 597x312 -remap, the "
                "same conversion): %.0f ms nearest, %.0f ms dithered: ratios %.2f, %.2f\n",
                jpeg.size() / 1048576.0, Median(fromJpeg) * 1e3, Median(peer) * 1e3, Median(peerDithered) * 1e3,
                Median(nearest) / Median(peer), Median(dithered) / Median(peerDithered));
  }
  std::filesystem::remove_all(dir);
}

// A session as the window records it: strokes of the pen with the pointer
// sampled every 8 ms, colours picked, pauses of a hand that thinks, for
// Minutes minutes; then the end through the exit question and the farewell.
std::string RecordedSession(int minutes) {
  std::mt19937 r(11);
  std::string s = "# a session recorded in the window\n";
  int64_t ms = 0;
  const int64_t end = int64_t{minutes} * 60 * 1000;
  while (ms < end) {
    if (r() % 6 == 0) {
      const int colour = static_cast<int>(r() % 8);
      s += "move " + std::to_string(220 + colour * 50) + " 420\nwait 200\npress left\nwait 90\nrelease\nwait 400\n";
      ms += 690;
    }
    int x = 40 + static_cast<int>(r() % 540), y = 100 + static_cast<int>(r() % 280);
    s += "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 120\npress left\n";
    const int steps = 60 + static_cast<int>(r() % 300);
    for (int i = 0; i < steps; ++i) {
      x = std::clamp(x + static_cast<int>(r() % 7) - 3, 30, 600);
      y = std::clamp(y + static_cast<int>(r() % 7) - 3, 95, 390);
      s += "wait 8\nmove " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    const int pause = 500 + static_cast<int>(r() % 4000);
    s += "wait 30\nrelease\nwait " + std::to_string(pause) + "\n";
    ms += 150 + steps * 8 + pause;
  }
  return s + "move 5 5\nwait 50\nclose\nwait 300\nmove 227 235\nwait 100\npress left\nwait 90\nrelease\nwait 300\n"
             "key x\n";
}

// The time-lapse of recorded sessions of 5 and 30 minutes, beside the
// headless replay of the same session alone.
void TimelapseOfASession(int rounds) {
  const std::string dir = TempFolder();
  std::filesystem::copy_file(QUILMARA_HZK16, dir + "/hzk16");
  std::filesystem::copy_file(QUILMARA_DRIVER, dir + "/egavga.bgi");
  std::ofstream(dir + "/quilmara.dat", std::ios::binary) << "larkspen\r\nNOFILE.GSG\r\n";
  for (int minutes : {5, 30}) {
    const std::string script = dir + "/session" + std::to_string(minutes) + ".txt";
    const std::string text = RecordedSession(minutes);
    std::ofstream(script, std::ios::binary) << text;
    std::vector<double> lapse, replay;
    double lapseMb = 0, replayMb = 0;
    for (int i = 0; i < rounds; ++i) {
      const Ran t = RunCommand({QUILMARA_GSG, "timelapse", script, dir + "/out.gif", "--canvas"}, dir);
      const Ran p = RunCommand({QUILMARA_EXE}, dir, {"QUILMARA_DISPLAY=headless", "QUILMARA_SCRIPT=" + script});
      if (t.Seconds < 0 || p.Seconds < 0) {
        std::printf("time-lapse of %d minutes: the run failed\n", minutes);
        return;
      }
      lapse.push_back(t.Seconds);
      replay.push_back(p.Seconds);
      lapseMb = std::max(lapseMb, t.PeakMb);
      replayMb = std::max(replayMb, p.PeakMb);
    }
    std::printf("time-lapse of a recorded session of %d minutes (%.1f MB of script): %.2f s, peak memory %.1f MB, "
                "a GIF of %.1f MB; the headless replay alone %.2f s, %.1f MB: ratio %.2f\n",
                minutes, text.size() / 1048576.0, Median(lapse), lapseMb,
                std::filesystem::file_size(dir + "/out.gif") / 1048576.0, Median(replay), replayMb,
                Median(lapse) / Median(replay));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

void ExchangeBenchmarks() {
  PasteOfAPhotograph(5);
  TimelapseOfASession(3);
}
