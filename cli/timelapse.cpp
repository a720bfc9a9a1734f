// quilmara-gsg timelapse: the program's core plays a recorded session
// headless in this process, on a copy of its start folder; at every
// 1/fps of the session's time the screen (or the canvas) is looked at, and
// each time it changed it becomes the next frame of the GIF, up to the
// picture as the user left it. The replay runs in virtual time, as fast as
// the program can poll.
#include "timelapse.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "animation.h"
#include "app/startup.h"
#include "common/globals.h"
#include "format/gsg.h"
#include "host/backend.h"
#include "script/script.h"
#include "host/snapshot.h"
#include "host/start.h"
#include "machine/graph.h"
#include "ui/mainwindow.h"

namespace fs = std::filesystem;

namespace {

// How long the last frame stays before the animation starts again.
constexpr int kLastFrameCs = 300;

struct Options {
  std::string Script, Out, Folder = ".";
  int Fps = 10;
  int Scale = 1;
  bool Canvas = false;
  std::vector<std::string> Arguments;  // the program's command line in the replay
};

// The replay under way: what the watch of the headless run works with.
struct Replay {
  Options O;
  std::string Temp;     // the GIF until it is complete
  std::string Folder;   // the copy of the start folder the program runs in
  int64_t PeriodUs = 100000;
  int64_t NextUs = 0;
  bool Started = false;
  bool Left = false;  // the user left the program: no frame after
  int X = 0, Y = 0, W = 0, H = 0;  // what the frames show of the screen
  uint64_t SeenChanges = ~0ull;
  uint16_t SeenBackground = 0xFFFF;
  std::vector<uint8_t> Pending;  // the newest frame, written when the next one differs
  bool HavePending = false;
  GifAnimation Gif;
  std::string Failed;
};
std::unique_ptr<Replay> replay;

bool Number(const std::string& s, int lo, int hi, int& n) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) return false;
  n = static_cast<int>(v);
  return true;
}

std::string ReadOptions(const std::vector<std::string>& args, Options& o) {
  if (args.size() < 3) return "timelapse takes a script and the GIF to write";
  o.Script = args[1];
  o.Out = args[2];
  if (const char* c = std::getenv("QUILMARA_DRIVE_C"); c && *c) o.Folder = c;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string next = i + 1 < args.size() ? args[i + 1] : "";
    if (a == "--") {
      o.Arguments.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a == "--canvas") {
      o.Canvas = true;
    } else if (a == "--fps") {
      if (!Number(next, 1, 100, o.Fps)) return "--fps takes a number of frames a second, 1 ... 100";
      ++i;
    } else if (a == "--scale") {
      if (!Number(next, 1, 8, o.Scale)) return "--scale takes a whole number 1 ... 8";
      ++i;
    } else if (a == "--folder") {
      if (next.empty()) return "--folder takes the session's start folder";
      o.Folder = next;
      ++i;
    } else {
      return "timelapse does not know " + a;
    }
  }
  return "";
}

// The screen's pixel values as the colour numbers of the EGA palette they
// show, of the part the frames show.
void Capture(Replay& r, std::vector<uint8_t>& frame) {
  const auto palette = ScreenPalette();
  uint8_t number[16] = {};
  for (int v = 0; v < 16; ++v)
    for (int c = 0; c < 16; ++c)
      if (EgaPalette[c][0] == palette[v][0] && EgaPalette[c][1] == palette[v][1] && EgaPalette[c][2] == palette[v][2])
        number[v] = static_cast<uint8_t>(c);
  frame.resize(static_cast<size_t>(r.W) * r.H);
  for (int y = 0; y < r.H; ++y) {
    const uint8_t* row = &Graph.Pixels[static_cast<size_t>(r.Y + y) * Graph.Width + r.X];
    for (int x = 0; x < r.W; ++x) frame[static_cast<size_t>(y) * r.W + x] = number[row[x] & 15];
  }
}

// The frames begin once graphics mode is on: the whole screen, or the
// canvas inside its frame as the window lays it out.
bool StartFrames(Replay& r) {
  r.X = r.Y = 0;
  r.W = Graph.Width;
  r.H = Graph.Height;
  if (r.O.Canvas) {
    const Rect16 c = MainWindowLayout().Canvas;
    r.X = c.X1 + 1;
    r.Y = c.Y1 + 1;
    r.W = c.X2 - c.X1 - 1;
    r.H = c.Y2 - c.Y1 - 1;
  }
  r.Failed = r.Gif.Open(r.Temp, r.W, r.H, r.O.Scale);
  r.Started = true;
  return r.Failed.empty();
}

// The screen as it is now, a frame when it differs from the newest one.
void Look(Replay& r) {
  if (!r.Started && !StartFrames(r)) return;
  if (!r.Failed.empty() || (Graph.Changes == r.SeenChanges && Graph.BkColour == r.SeenBackground)) return;
  r.SeenChanges = Graph.Changes;
  r.SeenBackground = Graph.BkColour;
  std::vector<uint8_t> frame;
  Capture(r, frame);
  if (r.HavePending && frame == r.Pending) return;  // an unchanged frame merges into the one before
  if (r.HavePending) r.Failed = r.Gif.Add(r.Pending, (100 + r.O.Fps / 2) / r.O.Fps);
  r.Pending = std::move(frame);
  r.HavePending = true;
}

// At every poll of the replay. Once the user has asked to leave (the exit
// question answered), the screen is the picture as it was left: the last
// frame, before the farewell screen.
void WatchTick(int64_t us) {
  Replay& r = *replay;
  if (r.Left || !Graph.Active) return;
  if (App.QuitRequested) {
    r.Left = true;
    r.SeenChanges = ~0ull;
    Look(r);
    return;
  }
  if (us < r.NextUs) return;
  r.NextUs = us - us % r.PeriodUs + r.PeriodUs;
  Look(r);
}

// The end of the replay: the screen as it was left, or as it was last when
// the session did not leave the program, is the last frame; the GIF takes
// its name; the copy of the folder goes.
void WatchEnd(int code) {
  Replay& r = *replay;
  if (!r.Left && Graph.EverActive && r.Failed.empty()) {
    r.SeenChanges = ~0ull;
    Look(r);
  }
  if (r.Failed.empty() && r.HavePending) r.Failed = r.Gif.Add(r.Pending, kLastFrameCs);
  if (r.Failed.empty() && !r.HavePending) r.Failed = "the replay never showed the screen";
  const std::string closed = r.Gif.Close();
  if (r.Failed.empty()) r.Failed = closed;
  if (r.Failed.empty() && std::rename(r.Temp.c_str(), r.O.Out.c_str()) != 0) r.Failed = "cannot write " + r.O.Out;
  std::error_code ignored;
  fs::remove(r.Temp, ignored);
  fs::remove_all(r.Folder, ignored);
  std::fflush(stdout);
  if (!r.Failed.empty()) {
    std::fprintf(stderr, "quilmara-gsg: %s\n", r.Failed.c_str());
    std::fflush(stderr);
    _exit(1);
  }
  if (code != 0 && code != 124) std::fprintf(stderr, "quilmara-gsg: the program ended with exit code %d\n", code);
  std::fflush(stderr);
  _exit(code == 0 || code == 124 ? 0 : 1);
}

// A path of the tool's command line or settings, as an absolute one.
std::string Absolute(const std::string& path) {
  std::error_code e;
  const fs::path p = fs::absolute(path, e);
  return e ? path : p.string();
}

// The settings of the replay: headless, this script, paths that stay where
// they were when the process moves to the copy of the folder.
void SetUpEnvironment(const Options& o) {
  setenv("QUILMARA_DISPLAY", "headless", 1);
  setenv("QUILMARA_SCRIPT", Absolute(o.Script).c_str(), 1);
  unsetenv("QUILMARA_DRIVE_C");
  unsetenv("QUILMARA_RECORD");
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("QUILMARA_DRIVE_") + letter;
    if (const char* v = std::getenv(name.c_str()); v && *v) setenv(name.c_str(), Absolute(v).c_str(), 1);
  }
  for (const char* name : {"QUILMARA_SNAP_AT_EXIT", "QUILMARA_CLIPBOARD"})
    if (const char* v = std::getenv(name); v && *v) setenv(name, Absolute(v).c_str(), 1);
}

// A copy of the start folder in the temporary folder, so that the replay's
// saves leave the user's files as they are.
std::string CopyFolder(const std::string& from, std::string& why) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quilmara-timelapse-XXXXXX";
  if (!mkdtemp(dir.data())) {
    why = "cannot make a temporary folder";
    return "";
  }
  std::error_code e;
  fs::copy(from, dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks, e);
  if (e) {
    why = "cannot copy the folder " + from + ": " + e.message();
    fs::remove_all(dir, e);
    return "";
  }
  return dir;
}

}  // namespace

int RunTimelapse(const std::vector<std::string>& args, std::string& err) {
  auto r = std::make_unique<Replay>();
  if (std::string why = ReadOptions(args, r->O); !why.empty()) {
    err = "quilmara-gsg: " + why + "\n";
    return 2;
  }
  std::ifstream in(r->O.Script, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Script script;
  std::string why;
  if (!in || !ParseScript(text.str(), script, why)) {
    err = "quilmara-gsg: " + (in ? why : "cannot read the script " + r->O.Script) + "\n";
    return in ? 2 : 1;
  }
  if (!fs::is_directory(r->O.Folder)) {
    err = "quilmara-gsg: " + r->O.Folder + " is no folder\n";
    return 1;
  }
  r->O.Out = Absolute(r->O.Out);
  r->Temp = r->O.Out + ".tmp-" + std::to_string(getpid());
  r->PeriodUs = 1000000 / r->O.Fps;
  SetUpEnvironment(r->O);
  r->Folder = CopyFolder(r->O.Folder, why);
  if (r->Folder.empty() || chdir(r->Folder.c_str()) != 0) {
    err = "quilmara-gsg: " + (why.empty() ? "cannot enter " + r->Folder : why) + "\n";
    return 1;
  }
  std::vector<std::string> words = {"quilmara"};
  words.insert(words.end(), r->O.Arguments.begin(), r->O.Arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  replay = std::move(r);
  PlatformStart(static_cast<int>(words.size()), argv.data());
  Watch.Tick = WatchTick;
  Watch.End = WatchEnd;
  RunProgram();
}
