// The real window's frames under a virtual X display (Xvfb): the scale, by
// the setting or the largest that fits, sharp and centred; the pointer drawn
// where it is after the window changes size; the platform keys of full
// screen and snapshots; and no frame presented whose pixels did not change.
#include "window_support.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

TEST(WindowBackend, ScalesByTheSettingOrTheLargestThatFitsSharpAndCentred) {
  {
    WindowRun run("1600x1200x24", {{"QUILMARA_SCALE", "2"}});
    ASSERT_NE(run.W, 0u);
    EXPECT_EQ(run.Attributes().width, 1280);
    EXPECT_EQ(run.Attributes().height, 960);
    // Sharp: each screen pixel is a 2 x 2 square of one colour; the bevel's
    // white and dark lines stay one colour each, with no blend between.
    ASSERT_TRUE(WaitForColour(run.D, run.W, 10, 600, 0xAAAAAA));
    for (int y = 0; y < 120; ++y) {
      uint32_t p = PixelAt(run.D, run.W, 2 * 40, 2 * y);
      EXPECT_EQ(PixelAt(run.D, run.W, 2 * 40 + 1, 2 * y + 1), p) << y;
      EXPECT_TRUE(p == 0xAAAAAA || p == 0xFFFFFF || p == 0x555555 || p == 0x000000) << std::hex << p;
    }
  }
  {
    // Without the setting: the largest integer scale that fits the screen.
    WindowRun run("2048x1600x24", {{"QUILMARA_SCALE", ""}});
    ASSERT_NE(run.W, 0u);
    EXPECT_EQ(run.Attributes().width, 640 * 3);
    EXPECT_EQ(run.Attributes().height, 480 * 3);
  }
  {
    // A setting larger than fits is lowered to the largest that fits, and
    // says so in one line.
    WindowRun run("1600x1200x24", {{"QUILMARA_SCALE", "3"}});
    ASSERT_NE(run.W, 0u);
    EXPECT_EQ(run.Attributes().width, 1280);
    EXPECT_EQ(run.Attributes().height, 960);
    const std::string err = ReadFile(run.Dir / "stderr.txt");
    EXPECT_EQ(err, "quilmara: QUILMARA_SCALE 3 does not fit the screen; the window takes scale 2\n");
  }
}

// When the frame moves under a pointer that stays (the window takes a new
// size, or full screen and back), the pointer is drawn where the host's
// pointer now is over the picture, not where it was.
TEST(WindowBackend, ThePointerIsDrawnWhereItIsAfterTheWindowChangesSize) {
  WindowRun run("1600x1200x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  // On the canvas at (320, 240), where the program put the host's pointer,
  // the pointer is the white arrow, its tip at the hot spot.
  Xdotool(run.X.Name, "mousemove --window " + wid + " 320 240");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 320, 240, 0xFFFFFF));
  Xdotool(run.X.Name, "windowsize " + wid + " 1280 960");
  // At scale 2 the host pointer, still at (320, 240) of the window, points
  // at (160, 120) of the screen: the arrow is drawn there, at the window's
  // (320, 240) again, and not at the screen's (320, 240), the window's (640, 480).
  ASSERT_TRUE(WaitForColour(run.D, run.W, 20, 600, 0xAAAAAA)) << "the picture at scale 2";
  EXPECT_TRUE(WaitForColour(run.D, run.W, 321, 241, 0xFFFFFF)) << "the arrow's tip";
  EXPECT_EQ(PixelAt(run.D, run.W, 641, 481), 0x000000u) << "no arrow where the pointer was";
}

TEST(WindowBackend, PlatformKeysSwitchToFullScreenAndWriteSnapshots) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  // The help box is open while the platform keys are pressed: had Enter of
  // Alt+Enter reached the program, the box would close.
  Xdotool(run.X.Name, "mousemove --window " + wid + " 335 30 click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 480, 265, 0xAAAAAA));
  // F12 twice: two snapshots of the screen, numbered.
  const Snapshot s = TakeSnapshot(run, 1);
  EXPECT_EQ(s.Width, 640);
  EXPECT_EQ(s.At(5, 300), 7);
  EXPECT_EQ(s.At(480, 265), 7) << "the help box";
  EXPECT_EQ(s.At(300, 350), 0) << "the canvas";
  EXPECT_EQ(TakeSnapshot(run, 2).Pixels, s.Pixels);
  // Alt+Enter asks the window manager for the whole screen, and a second
  // time for the window again (seen as the requests on the root window: the
  // virtual display has no window manager to carry them out).
  Window root = DefaultRootWindow(run.D);
  XSelectInput(run.D, root, SubstructureNotifyMask);
  XFlush(run.D);
  const Atom state = XInternAtom(run.D, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(run.D, "_NET_WM_STATE_FULLSCREEN", False);
  auto request = [&]() -> long {
    long asked = -1;
    WaitUntil([&] {
      while (XPending(run.D)) {
        XEvent e;
        XNextEvent(run.D, &e);
        if (e.type == ClientMessage && e.xclient.message_type == state &&
            static_cast<Atom>(e.xclient.data.l[1]) == fullscreen) {
          asked = e.xclient.data.l[0];
          return true;
        }
      }
      return false;
    });
    return asked;
  };
  Xdotool(run.X.Name, "key alt+Return");
  EXPECT_EQ(request(), 1) << "full screen asked for";
  Xdotool(run.X.Name, "key alt+Return");
  EXPECT_EQ(request(), 0) << "the window asked for again";
  // The help box is still open (the program's screen, by F12 again: without a
  // window manager the virtual display does not show the switch back as a
  // desktop would); a plain Enter, which does reach the program, closes it.
  EXPECT_EQ(TakeSnapshot(run, 3).At(480, 265), 7) << "the help box is open";
  Xdotool(run.X.Name, "key Return");
  int n = 4;
  EXPECT_TRUE(WaitUntil([&] { return TakeSnapshot(run, n++).At(480, 265) == 0; })) << "the help box is closed";
}

// F12 makes its snapshot as a new file under the first free name, never
// through a link: not through one that leads nowhere (which a test of the
// name alone takes for free), nor through one to a file elsewhere. The
// title names the file for a moment.
TEST(WindowBackend, F12MakesANewFileUnderAFreeNameNeverThroughALink) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  TempDir outside;
  WriteFile(outside / "there.png", "there");
  std::filesystem::create_symlink(outside / "made.png", run.Dir / "quilmara-0001.png");
  std::filesystem::create_symlink(outside / "there.png", run.Dir / "quilmara-0002.png");
  WriteFile(run.Dir / "quilmara-0003.png", "mine");
  const Snapshot s = TakeSnapshot(run, 4);
  EXPECT_EQ(s.Width, 640);
  EXPECT_EQ(s.At(5, 300), 7);
  EXPECT_FALSE(Exists(outside / "made.png")) << "written through the dangling link";
  EXPECT_EQ(ReadFile(outside / "there.png"), "there");
  EXPECT_EQ(ReadFile(run.Dir / "quilmara-0003.png"), "mine");
  EXPECT_TRUE(std::filesystem::is_symlink(run.Dir / "quilmara-0001.png"));
  EXPECT_TRUE(WaitUntil([&] {
    return TextProperty(run.D, run.W, "_NET_WM_NAME") == "Screenshot quilmara-0004.png saved \xE2\x80\x94 Quilmara";
  })) << TextProperty(run.D, run.W, "_NET_WM_NAME");
  // After its moment the title names the picture again, with no input to
  // wake the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME") == "未命名．ＧＳＧ — Quilmara"; }))
      << TextProperty(run.D, run.W, "_NET_WM_NAME");
  EXPECT_NE(ReadFile(run.Dir / "stderr.txt").find("quilmara: the screen is in " + run.Dir.Path + "/quilmara-0004.png"),
            std::string::npos)
      << ReadFile(run.Dir / "stderr.txt");
}

// The figures QUILMARA_STATS writes when the window closes, by name.
std::map<std::string, long> Stats(const std::string& path) {
  std::map<std::string, long> figures;
  std::istringstream in(ReadFile(path));
  std::string name;
  std::string value;
  while (in >> name >> value) figures[name] = std::atol(value.c_str());
  return figures;
}

// The pen held still on the canvas draws its dot again at every pass, and
// the text dialog's caret is drawn and taken away: none of that changes a
// pixel, so no frame is presented for it, however long it lasts. A frame
// comes for each change the user sees: the main window, the dot, the press
// feedback and the dialog, the question and the farewell screen.
TEST(WindowBackend, AFrameWhosePixelsDidNotChangeIsNotPresented) {
  WindowRun run("1024x768x24", {{"QUILMARA_STATS", "stats.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --sync --window " + wid + " 300 250 mousedown 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 300, 250, 0xFFFFFF)) << "the dot";
  // Held still for as long as 30 frames of a 60 Hz display would take.
  std::this_thread::sleep_for(500ms);
  Xdotool(run.X.Name, "mouseup 1");
  CloseAndEnd(run);
  const auto stats = Stats(run.Dir / "stats.txt");
  ASSERT_TRUE(stats.count("frames")) << ReadFile(run.Dir / "stats.txt");
  EXPECT_LE(stats.at("frames"), 16) << ReadFile(run.Dir / "stats.txt");
  EXPECT_GE(stats.at("frames"), 4) << ReadFile(run.Dir / "stats.txt");
}

}  // namespace
