// The real window backend under a virtual X display (Xvfb): the program opens
// an SDL window of the screen's size, shows what it drew, takes real X mouse
// clicks and keys (sent with xdotool), and ends through its farewell screen.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros would clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/texts.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;

// A virtual X server for the length of a test, on a display number it
// picks itself, so that tests running at the same time never share one.
struct VirtualDisplay {
  explicit VirtualDisplay(const char* screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    Pid = pid;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    for (int i = 0; i < 200 && Name.empty(); ++i) {
      if (Display* d = XOpenDisplay((":" + number).c_str())) {
        XCloseDisplay(d);
        Name = ":" + number;
      } else {
        std::this_thread::sleep_for(25ms);
      }
    }
  }
  ~VirtualDisplay() {
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      waitpid(Pid, nullptr, 0);
    }
  }
  std::string Name;
  pid_t Pid = -1;
};

// Ends a started program at the end of a test that failed before it ended.
struct KillAtEnd {
  pid_t Pid;
  ~KillAtEnd() {
    int status;
    if (Pid > 0 && waitpid(Pid, &status, WNOHANG) == 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, &status, 0);
    }
  }
};

// X errors of a window that went away while a test looked at it (the program
// makes and destroys windows as it starts) are not the test's failures.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Finds the mapped top-level window titled "Quilmara".
Window FindWindow(Display* d) {
  XSetErrorHandler(IgnoreXError);
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::string(name) == "Quilmara" && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// Waits up to 5 seconds for the program's window to be shown.
Window WaitForWindow(Display* d) {
  Window w = 0;
  for (int i = 0; i < 200 && !w; ++i) {
    std::this_thread::sleep_for(25ms);
    w = FindWindow(d);
  }
  return w;
}

uint32_t PixelAt(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xFFFFFFFF;
  uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

// Waits until the pixel shows the colour; false after the time is up.
bool WaitForColour(Display* d, Window w, int x, int y, uint32_t rgb) {
  for (int i = 0; i < 600; ++i) {
    if (PixelAt(d, w, x, y) == rgb) return true;
    std::this_thread::sleep_for(25ms);
  }
  return false;
}

// The window's close button, as a window manager passes it on.
void AskToClose(Display* d, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
}

int Xdotool(const std::string& display, const std::string& args) {
  return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

TEST(WindowBackend, ShowsTheScreenTakesRealInputAndEndsThroughTheFarewell) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  TempDir dir;
  CopyRuntimeFiles(dir.Path);
  WriteFile(dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");

  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(dir.Path.c_str()) != 0) _exit(126);
    setenv("DISPLAY", x.Name.c_str(), 1);
    setenv("QUILMARA_DISPLAY", "window", 1);
    setenv("QUILMARA_SCALE", "1", 1);
    unsetenv("QUILMARA_SCRIPT");
    unsetenv("WAYLAND_DISPLAY");
    execl(QUILMARA_EXE, QUILMARA_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  KillAtEnd guard{pid};
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  Window w = WaitForWindow(d);
  ASSERT_NE(w, 0u) << "no window titled Quilmara";
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 480);

  // What the program drew: the grey window, the black canvas, palette cell
  // 4 red, the swatch white.
  EXPECT_TRUE(WaitForColour(d, w, 5, 300, 0xAAAAAA)) << std::hex << PixelAt(d, w, 5, 300);
  EXPECT_EQ(PixelAt(d, w, 300, 240), 0x000000u);
  EXPECT_EQ(PixelAt(d, w, 420, 419), 0xAA0000u);
  EXPECT_EQ(PixelAt(d, w, 100, 436), 0xFFFFFFu);

  // A real right click on the upper palette cell 1 makes the background blue:
  // the canvas shows it.
  std::string wid = std::to_string(w);
  Xdotool(x.Name, "mousemove --window " + wid + " 270 419 click 3");
  EXPECT_TRUE(WaitForColour(d, w, 300, 240, 0x0000AA)) << std::hex << PixelAt(d, w, 300, 240);

  // The window's close button: the program asks whether to leave (a box
  // whose grey face covers the canvas at (160, 200)); "确定" leads to the
  // farewell screen, whose panel is grey at (400, 280).
  AskToClose(d, w);
  EXPECT_TRUE(WaitForColour(d, w, 160, 200, 0xAAAAAA)) << std::hex << PixelAt(d, w, 160, 200);
  Xdotool(x.Name, "mousemove --window " + wid + " 227 235 click 1");
  EXPECT_TRUE(WaitForColour(d, w, 400, 280, 0xAAAAAA)) << std::hex << PixelAt(d, w, 400, 280);

  // A real key ends the farewell wait.
  Xdotool(x.Name, "key space");
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    std::this_thread::sleep_for(25ms);
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  XCloseDisplay(d);
  ASSERT_TRUE(ended) << "the program did not end after the key";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // NOFILE.GSG does not exist, so the picture was untitled.
  EXPECT_EQ(ReadFile(dir / "quilmara.dat"), std::string("larkspen\r\n") + Text::Untitled + "\r\n");
}

}  // namespace

namespace {

// Starts the program in a window on the display, in Dir, with more settings.
pid_t StartInWindow(const std::string& display, const std::string& dir,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QUILMARA_DISPLAY", "window", 1);
    setenv("QUILMARA_SCALE", "1", 1);
    unsetenv("QUILMARA_SCRIPT");
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    execl(QUILMARA_EXE, QUILMARA_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool WaitForExit(pid_t pid, int& status) {
  for (int i = 0; i < 400; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(25ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

TEST(WindowBackend, ARecordedSessionReplaysHeadlessToTheSameEnd) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  TempDir live;
  CopyRuntimeFiles(live.Path);
  WriteFile(live / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
  pid_t pid = StartInWindow(x.Name, live.Path, {{"QUILMARA_RECORD", "session.txt"}, {"QUILMARA_SNAP_AT_EXIT", "end.png"}});
  KillAtEnd guard{pid};
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  Window w = WaitForWindow(d);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForColour(d, w, 5, 300, 0xAAAAAA));
  const std::string wid = std::to_string(w);
  auto step = [&](const std::string& args) {
    Xdotool(x.Name, args);
    std::this_thread::sleep_for(150ms);
  };
  // Green background, red drawing colour, a pen stroke, a click on the swatch
  // (the colour steps to 5), then the window's close button and "确定".
  step("mousemove --window " + wid + " 320 419 click 3");
  step("mousemove --window " + wid + " 420 419 click 1");
  step("mousemove --window " + wid + " 150 150 mousedown 1");
  step("mousemove --window " + wid + " 300 250");
  step("mousemove --window " + wid + " 400 180 mouseup 1");
  step("mousemove --window " + wid + " 100 436 click 1");
  step("mousemove --window " + wid + " 300 150 mousedown 1");
  step("mousemove --window " + wid + " 380 300 mouseup 1");
  // The pointer goes out of the window over its top edge, as to its close button.
  step("mousemove --window " + wid + " 380 -20");
  AskToClose(d, w);
  ASSERT_TRUE(WaitForColour(d, w, 160, 200, 0xAAAAAA));
  step("mousemove --window " + wid + " 227 235 click 1");
  step("key space");
  int status = 0;
  ASSERT_TRUE(WaitForExit(pid, status));
  XCloseDisplay(d);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string script = ReadFile(live / "session.txt");
  EXPECT_NE(script.find("press right"), std::string::npos) << script;
  EXPECT_NE(script.find("close"), std::string::npos) << script;

  // The same files, the recording as the script of a headless run.
  RunOptions o;
  o.Script = script;
  o.Files["quilmara.dat"] = "larkspen\r\nNOFILE.GSG\r\n";
  o.Env["QUILMARA_SNAP_AT_EXIT"] = "end.png";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(r / "quilmara.dat"), ReadFile(live / "quilmara.dat"));
  Snapshot a, b;
  ASSERT_TRUE(ReadSnapshot(live / "end.png", a));
  ASSERT_TRUE(ReadSnapshot(r / "end.png", b));
  EXPECT_EQ(a.Palette, b.Palette);
  EXPECT_TRUE(a.Pixels == b.Pixels);
  // The session did paint: the farewell screen is on a green background.
  EXPECT_EQ(a.Palette[0], 0x00AA00u);
}

}  // namespace

namespace {

// Starts the program on a display of the given size and waits for its window.
struct WindowRun {
  WindowRun(const char* screen, const std::vector<std::pair<std::string, std::string>>& env) : X(screen) {
    CopyRuntimeFiles(Dir.Path);
    WriteFile(Dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
    if (X.Name.empty()) return;
    Pid = StartInWindow(X.Name, Dir.Path, env);
    D = XOpenDisplay(X.Name.c_str());
    if (D) W = WaitForWindow(D);
  }
  ~WindowRun() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (D) XCloseDisplay(D);
  }
  XWindowAttributes Attributes() {
    XWindowAttributes a{};
    XGetWindowAttributes(D, W, &a);
    return a;
  }
  VirtualDisplay X;
  TempDir Dir;
  pid_t Pid = -1;
  Display* D = nullptr;
  Window W = 0;
};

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
}

TEST(WindowBackend, PlatformKeysSwitchToFullScreenAndWriteSnapshots) {
  WindowRun run("1024x768x24", {});
  ASSERT_NE(run.W, 0u);
  ASSERT_TRUE(WaitForColour(run.D, run.W, 5, 300, 0xAAAAAA));
  const std::string wid = std::to_string(run.W);
  // The help box is open while the platform keys are pressed: had Enter of
  // Alt+Enter reached the program, the box would close.
  Xdotool(run.X.Name, "mousemove --window " + wid + " 335 30 click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 480, 265, 0xAAAAAA));
  // F12 twice: two snapshots of the screen, numbered.
  Xdotool(run.X.Name, "key F12");
  std::this_thread::sleep_for(300ms);
  Xdotool(run.X.Name, "key F12");
  for (int i = 0; i < 100 && !Exists(run.Dir / "quilmara-0002.png"); ++i) std::this_thread::sleep_for(25ms);
  Snapshot s;
  ASSERT_TRUE(ReadSnapshot(run.Dir / "quilmara-0001.png", s));
  EXPECT_EQ(s.Width, 640);
  EXPECT_EQ(s.At(5, 300), 7);
  EXPECT_EQ(s.At(480, 265), 7) << "the help box";
  EXPECT_EQ(s.At(300, 350), 0) << "the canvas";
  EXPECT_TRUE(Exists(run.Dir / "quilmara-0002.png"));
  // Alt+Enter asks the window manager for the whole screen, and a second
  // time for the window again (seen as the requests on the root window: the
  // virtual display has no window manager to carry them out).
  Window root = DefaultRootWindow(run.D);
  XSelectInput(run.D, root, SubstructureNotifyMask);
  XFlush(run.D);
  const Atom state = XInternAtom(run.D, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(run.D, "_NET_WM_STATE_FULLSCREEN", False);
  auto request = [&]() -> long {
    for (int i = 0; i < 200; ++i) {
      while (XPending(run.D)) {
        XEvent e;
        XNextEvent(run.D, &e);
        if (e.type == ClientMessage && e.xclient.message_type == state &&
            static_cast<Atom>(e.xclient.data.l[1]) == fullscreen)
          return e.xclient.data.l[0];
      }
      std::this_thread::sleep_for(25ms);
    }
    return -1;
  };
  Xdotool(run.X.Name, "key alt+Return");
  EXPECT_EQ(request(), 1) << "full screen asked for";
  Xdotool(run.X.Name, "key alt+Return");
  EXPECT_EQ(request(), 0) << "the window asked for again";
  // The help box is still open (the program's screen, by F12 again: without a
  // window manager the virtual display does not show the switch back as a
  // desktop would); a plain Enter, which does reach the program, closes it.
  auto snapshot = [&](const std::string& name) {
    Xdotool(run.X.Name, "key F12");
    for (int i = 0; i < 100 && !Exists(run.Dir / name); ++i) std::this_thread::sleep_for(25ms);
    std::this_thread::sleep_for(50ms);
    Snapshot shot;
    EXPECT_TRUE(ReadSnapshot(run.Dir / name, shot)) << name;
    return shot;
  };
  EXPECT_EQ(snapshot("quilmara-0003.png").At(480, 265), 7) << "the help box is open";
  Xdotool(run.X.Name, "key Return");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(snapshot("quilmara-0004.png").At(480, 265), 0) << "the help box is closed";
}

}  // namespace

namespace {

TEST(WindowBackend, NoClickAndNoKeyIsLostHoweverFastTheyCome) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_NE(run.W, 0u);
  ASSERT_TRUE(WaitForColour(run.D, run.W, 5, 300, 0xAAAAAA));
  const std::string wid = std::to_string(run.W);
  auto snapshot = [&](const std::string& name) {
    Xdotool(run.X.Name, "key F12");
    for (int i = 0; i < 200 && !Exists(run.Dir / name); ++i) std::this_thread::sleep_for(25ms);
    std::this_thread::sleep_for(50ms);
    Snapshot shot;
    EXPECT_TRUE(ReadSnapshot(run.Dir / name, shot)) << name;
    return shot;
  };
  // Ten clicks on the swatch as fast as X delivers them, each press and its
  // release together: each steps the drawing colour, 15 round to 9.
  Xdotool(run.X.Name, "mousemove --window " + wid + " 100 436");
  Xdotool(run.X.Name, "click --repeat 10 --delay 1 1");
  std::this_thread::sleep_for(800ms);
  Xdotool(run.X.Name, "mousemove --window " + wid + " 600 20");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(snapshot("quilmara-0001.png").At(100, 436), 9) << "the swatch after ten clicks";

  // A burst of fourteen keys and Enter, as fast as X delivers them, into the
  // file-name dialog of Save As: every key arrives, in order (the dialog
  // starts with "*.GSG", which the five Backspaces take away).
  Xdotool(run.X.Name, "mousemove --window " + wid + " 55 30 click 1");
  std::this_thread::sleep_for(300ms);
  Xdotool(run.X.Name, "mousemove --window " + wid + " 50 222 click 1");
  std::this_thread::sleep_for(500ms);
  Xdotool(run.X.Name,
          "key --delay 0 BackSpace BackSpace BackSpace BackSpace BackSpace A B C D E F period G S Return");
  for (int i = 0; i < 200 && !Exists(run.Dir / "ABCDEF.GS"); ++i) std::this_thread::sleep_for(25ms);
  EXPECT_TRUE(Exists(run.Dir / "ABCDEF.GS")) << "the picture saved under the name the keys typed\n"
                                              << ReadFile(run.Dir / "input.txt");
}

}  // namespace
