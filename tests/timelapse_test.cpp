// quilmara-gsg timelapse, run as the built tool on a recorded session: the
// GIF's frames decoded (giflib) and laid one over the other, each a change
// of the screen, the last one the picture as the session left it (its last
// snapshot in a headless run of the program, before the exit question), the
// canvas alone and scaled when asked, and the session's folder left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation_support.h"
#include "exchange_support.h"
#include "program_support.h"

namespace {

using namespace script;

// A session: strokes of the pen with the time a hand takes, a save, a
// colour picked, the end in the window and on the farewell screen.
std::string Session() {
  std::string s = "wait 500\n";
  for (int i = 0; i < 6; ++i) s += Drag(60 + 40 * i, 120, 100 + 40 * i, 300, 20) + "wait 300\n";
  s += Click(270, 420) + "wait 200\n" + Drag(80, 350, 560, 340, 30);
  s += Move(600, 20) + File(5) + Answer("ART") + CloseMessage() + "wait 1000\n" + Shot("left.png");
  return s + EndInWindow() + "wait 50\nkey x\n";
}

// The folder a session starts in: the run-time files and the settings file.
void MakeStartFolder(const std::string& dir) {
  CopyRuntimeFiles(dir);
  WriteFile(dir + "/quilmara.dat", kSettingsFile);
}

// Runs quilmara-gsg in Dir with a clean environment; its exit status.
int Tool(const std::string& dir, const std::string& args, std::string* out = nullptr) {
  std::string env = "env -i PATH=\"$PATH\"";
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env += std::string(" ") + name + "=" + Quoted(value);
  return Shell("cd " + Quoted(dir) + " && " + env + " " + Quoted(std::string(QUILMARA_BUILD_DIR) + "/quilmara-gsg") +
                   " " + args,
               out);
}

// The snapshot's rectangle (x1, y1)-(x2, y2) in colours, each pixel a square
// of Scale.
std::vector<Rgb> Colours(const Snapshot& s, int x1, int y1, int x2, int y2, int scale) {
  const int w = (x2 - x1 + 1) * scale, h = (y2 - y1 + 1) * scale;
  std::vector<Rgb> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * w + x] = s.Palette[static_cast<size_t>(s.At(x1 + x / scale, y1 + y / scale))];
  return out;
}

TEST(Timelapse, EachFrameIsAChangeOfTheScreenAndTheLastIsThePictureAsTheSessionLeftIt) {
  TempDir start, replay;
  MakeStartFolder(start.Path);
  MakeStartFolder(replay.Path);
  WriteFile(start / "session.txt", Session());
  // The same session played headless, and its screen before it left.
  RunOptions o;
  o.Files = {{"quilmara.dat", kSettingsFile}};
  o.Script = Session();
  const RunResult r = RunQuilmara(o);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Snapshot final;
  ASSERT_TRUE(ReadSnapshot(r / "left.png", final));

  struct Case {
    const char* Label;
    std::string Options;
    Rect16 Shown;
    int Scale;
  };
  const Case cases[] = {
      {"the screen", "", {0, 0, 639, 479}, 1},
      {"the canvas, twice as large", "--canvas --scale 2", {22, 87, 616, 396}, 2},
      {"the canvas at 30 frames a second", "--canvas --fps 30", {22, 87, 616, 396}, 1},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(Tool(start.Path, "timelapse session.txt session.gif " + c.Options, &out), 0) << c.Label << out;
    Animation a;
    ASSERT_TRUE(ReadAnimation(start / "session.gif", a)) << c.Label;
    EXPECT_EQ(a.Width, (c.Shown.X2 - c.Shown.X1 + 1) * c.Scale) << c.Label;
    EXPECT_EQ(a.Height, (c.Shown.Y2 - c.Shown.Y1 + 1) * c.Scale) << c.Label;
    ASSERT_GE(a.Frames.size(), 10u) << c.Label << ": a frame for the strokes as they were drawn";
    for (size_t i = 1; i < a.Frames.size(); ++i)
      EXPECT_NE(a.Frames[i], a.Frames[i - 1]) << c.Label << ": frame " << i << " repeats the one before";
    for (Rgb p : a.Frames.front()) ASSERT_NE(p, 0xFFFFFFFFu) << c.Label << ": the first frame is whole";
    EXPECT_TRUE(a.Frames.back() == Colours(final, c.Shown.X1, c.Shown.Y1, c.Shown.X2, c.Shown.Y2, c.Scale))
        << c.Label << ": the last frame is the picture as it was left";
    EXPECT_EQ(a.Delays.back(), 300) << c.Label;
    const int fps = c.Options.find("--fps 30") != std::string::npos ? 30 : 10;
    EXPECT_EQ(a.Delays.front(), (100 + fps / 2) / fps) << c.Label;
  }
  // The session ran on a copy: its save is not in the folder.
  EXPECT_FALSE(Exists(start / "ART.gsg"));
  EXPECT_EQ(ReadFile(start / "quilmara.dat"), kSettingsFile);
}

TEST(Timelapse, WhatCannotBeReadIsAnsweredWithAMessage) {
  TempDir start;
  MakeStartFolder(start.Path);
  WriteFile(start / "bad.txt", "wait 20\nfly 10 10\n");
  WriteFile(start / "good.txt", "wait 20\n");
  struct Case {
    const char* Label;
    std::string Args;
    int Code;
    const char* Says;
  };
  const Case cases[] = {
      {"no script", "timelapse none.txt out.gif", 1, "cannot read the script none.txt"},
      {"a line it cannot read", "timelapse bad.txt out.gif", 2, "line 2"},
      {"an unknown option", "timelapse good.txt out.gif --speed 3", 2, "timelapse does not know --speed"},
      {"a frame rate out of range", "timelapse good.txt out.gif --fps 0", 2, "--fps takes"},
      {"no folder", "timelapse good.txt out.gif --folder nowhere", 1, "nowhere is no folder"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Tool(start.Path, c.Args, &out), c.Code) << c.Label << ": " << out;
    EXPECT_NE(out.find(c.Says), std::string::npos) << c.Label << ": " << out;
    EXPECT_FALSE(Exists(start / "out.gif")) << c.Label;
  }
}

}  // namespace
