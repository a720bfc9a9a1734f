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
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/texts.h"
#include "support.h"

// The keys by their names in scripts, to read the keys a recording names.
#include "host/keys.h"
// The window backend itself, opened in a child of a test.
#include "host/backend.h"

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

// A text property of a window (_NET_WM_NAME, WM_NAME) as its bytes; empty
// when the window has none.
std::string TextProperty(Display* d, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return text;
}

// The program's window title: its name alone, or a picture's name before it.
bool ProgramTitle(const std::string& title) {
  const std::string end = " \xE2\x80\x94 Quilmara";
  return title == "Quilmara" || (title.size() > end.size() && title.compare(title.size() - end.size(), end.size(), end) == 0);
}

// Finds the mapped top-level window titled "Quilmara" (after the name of its picture).
Window FindWindow(Display* d) {
  XSetErrorHandler(IgnoreXError);
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (ProgramTitle(TextProperty(d, children[i], "_NET_WM_NAME")) && XGetWindowAttributes(d, children[i], &a) &&
        a.map_state == IsViewable)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// How long a test waits for the program to show what it expects: long enough
// for a loaded machine and the sanitized build, reached only when a test fails.
constexpr auto kDeadline = 30s;

// Polls until Done() holds; false when the deadline passed first.
template <class F>
bool WaitUntil(F done) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Waits for the program's window to be shown; 0 when it is not.
Window WaitForWindow(Display* d) {
  Window w = 0;
  WaitUntil([&] { return (w = FindWindow(d)) != 0; });
  return w;
}

uint32_t PixelAt(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xFFFFFFFF;
  uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

// Waits until the window shows the colour at (x, y); false when it never does.
bool WaitForColour(Display* d, Window w, int x, int y, uint32_t rgb) {
  return WaitUntil([&] { return PixelAt(d, w, x, y) == rgb; });
}

// Waits for a started program to end; false (and the program killed) when it does not.
bool WaitForExit(pid_t pid, int& status) {
  if (WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return true;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

// Waits until a snapshot the program writes can be read whole.
bool WaitForSnapshot(const std::string& path, Snapshot& shot) {
  return WaitUntil([&] { return ReadSnapshot(path, shot); });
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
  const bool ended = WaitForExit(pid, status);
  XCloseDisplay(d);
  ASSERT_TRUE(ended) << "the program did not end after the key";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // NOFILE.GSG does not exist, so the picture was untitled.
  EXPECT_EQ(ReadFile(dir / "quilmara.dat"), std::string("larkspen\r\n") + Text::Untitled.Chinese + "\r\n");
}

}  // namespace

namespace {

// Starts the program in a window on the display, in Dir, with more settings;
// its standard error goes to Dir/stderr.txt.
pid_t StartInWindow(const std::string& display, const std::string& dir,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!std::freopen("stderr.txt", "w", stderr)) _exit(126);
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

// SDL wakes its wait with messages sent to its window over a connection of
// its own; when the window is gone before the X server takes one, the server
// answers BadWindow. That must not end the program: it did, now and then,
// when the window closed at the exit, before the settings were written. Any
// other X error still ends it as X's default handler does.
TEST(WindowBackend, OnlyAMessageToAWindowThatIsGoneIsAnXErrorThatPasses) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  struct Case {
    bool Send;  // a message to the window that is gone, or a map of it
    int Exit;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    EXPECT_EXIT(
        {
          setenv("DISPLAY", x.Name.c_str(), 1);
          unsetenv("WAYLAND_DISPLAY");
          XSetErrorHandler(nullptr);  // X's own, as the program starts with
          std::unique_ptr<DisplayBackend> window = NewWindowBackend();
          if (!window->Open(640, 480)) _exit(2);
          Display* d = XOpenDisplay(x.Name.c_str());
          if (!d) _exit(3);
          const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
          XDestroyWindow(d, gone);
          if (c.Send) {
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = gone;
            message.xclient.format = 8;
            XSendEvent(d, gone, False, NoEventMask, &message);
          } else {
            XMapWindow(d, gone);
          }
          XSync(d, False);
          XCloseDisplay(d);
          window->Close();
          _exit(0);
        },
        ::testing::ExitedWithCode(c.Exit), c.Send ? "" : "BadWindow")
        << (c.Send ? "a message" : "a map");
  }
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
  // Each step waits until the window shows what the step did, so that the
  // next input comes to the program in the state the replay will meet it in.
  auto step = [&](const std::string& args, int px, int py, uint32_t rgb) {
    Xdotool(x.Name, args);
    EXPECT_TRUE(WaitForColour(d, w, px, py, rgb)) << args << ": " << std::hex << PixelAt(d, w, px, py);
  };
  // Green background, red drawing colour (the swatch left of the pointer), a
  // pen stroke in two segments (their middles), a click on the swatch (the
  // colour steps to 5, magenta) and a second stroke; then the pointer leaves
  // over the window's top edge, as to its close button, and the window's
  // close button and "确定" lead to the farewell screen.
  step("mousemove --window " + wid + " 320 419 click 3", 300, 240, 0x00AA00);
  step("mousemove --window " + wid + " 420 419 click 1", 90, 430, 0xAA0000);
  Xdotool(x.Name, "mousemove --window " + wid + " 150 150 mousedown 1");
  step("mousemove --window " + wid + " 300 250", 225, 200, 0xAA0000);
  step("mousemove --window " + wid + " 400 180 mouseup 1", 350, 215, 0xAA0000);
  step("mousemove --window " + wid + " 100 436 click 1", 90, 430, 0xAA00AA);
  Xdotool(x.Name, "mousemove --window " + wid + " 300 150 mousedown 1");
  step("mousemove --window " + wid + " 380 300 mouseup 1", 340, 225, 0xAA00AA);
  Xdotool(x.Name, "mousemove --sync --window " + wid + " 380 -20");
  AskToClose(d, w);
  ASSERT_TRUE(WaitForColour(d, w, 160, 200, 0xAAAAAA));
  step("mousemove --window " + wid + " 227 235 click 1", 400, 280, 0xAAAAAA);
  Xdotool(x.Name, "key space");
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

// F12: the screen written as the n-th numbered snapshot in the run's folder,
// read back once the program has written it whole.
Snapshot TakeSnapshot(WindowRun& run, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "quilmara-%04d.png", n);
  Xdotool(run.X.Name, "key F12");
  Snapshot shot;
  EXPECT_TRUE(WaitForSnapshot(run.Dir / name, shot)) << name;
  return shot;
}

// The program's window is there and shows its main window (the grey frame
// at (5, 300)).
::testing::AssertionResult MainWindowShown(WindowRun& run) {
  if (run.W == 0) return ::testing::AssertionFailure() << "no window of the program";
  if (!WaitForColour(run.D, run.W, 5, 300, 0xAAAAAA)) return ::testing::AssertionFailure() << "no main window";
  return ::testing::AssertionSuccess();
}

// Opens the file-name dialog of Save As with real clicks. The pointer moves
// onto "另存为.." only once the File menu has been drawn with its first item
// lit (light blue on grey), so that the menu took the pointer's place before
// it moved; the dialog's grey button shows that it is open.
::testing::AssertionResult OpenSaveAsDialog(WindowRun& run) {
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --window " + wid + " 55 30 click 1");
  if (!WaitForColour(run.D, run.W, 60, 75, 0x5555FF)) return ::testing::AssertionFailure() << "no File menu";
  Xdotool(run.X.Name, "mousemove --window " + wid + " 50 222");
  if (!WaitForColour(run.D, run.W, 60, 215, 0x5555FF)) return ::testing::AssertionFailure() << "save as not lit";
  Xdotool(run.X.Name, "click 1");
  if (!WaitForColour(run.D, run.W, 175, 186, 0xAAAAAA)) return ::testing::AssertionFailure() << "no file-name dialog";
  return ::testing::AssertionSuccess();
}

// The desktop is shown one window, the program's, and no other for a moment
// while the window gets its renderer.
TEST(WindowBackend, OnlyTheProgramsWindowIsEverShown) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  TempDir dir;
  CopyRuntimeFiles(dir.Path);
  WriteFile(dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
  KillAtEnd guard{StartInWindow(x.Name, dir.Path, {})};
  const Window w = WaitForWindow(d);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForColour(d, w, 5, 300, 0xAAAAAA));
  std::vector<Window> shown;
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) shown.push_back(e.xmap.window);
  }
  XCloseDisplay(d);
  EXPECT_EQ(shown, std::vector<Window>{w});
}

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

}  // namespace

namespace {

TEST(WindowBackend, NoClickAndNoKeyIsLostHoweverFastTheyCome) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  // Ten clicks on the swatch as fast as X delivers them, each press and its
  // release together: each steps the drawing colour, 15 round to 9 (light
  // blue, seen left of the pointer).
  Xdotool(run.X.Name, "mousemove --window " + wid + " 100 436");
  Xdotool(run.X.Name, "click --repeat 10 --delay 1 1");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 90, 430, 0x5555FF)) << std::hex << PixelAt(run.D, run.W, 90, 430);
  EXPECT_EQ(TakeSnapshot(run, 1).At(100, 436), 9) << "the swatch after ten clicks";

  // A burst of fourteen keys and Enter, as fast as X delivers them, into the
  // file-name dialog of Save As: every key arrives, in order (the dialog
  // starts with "*.GSG", which the five Backspaces take away).
  ASSERT_TRUE(OpenSaveAsDialog(run));
  Xdotool(run.X.Name,
          "key --delay 0 BackSpace BackSpace BackSpace BackSpace BackSpace A B C D E F period G S Return");
  WaitUntil([&] { return Exists(run.Dir / "ABCDEF.GS"); });
  EXPECT_TRUE(Exists(run.Dir / "ABCDEF.GS")) << "the picture saved under the name the keys typed\n"
                                              << ReadFile(run.Dir / "input.txt");
}

}  // namespace

namespace {

// The key lines of a recording, each the name after "key".
std::vector<std::string> RecordedKeys(const std::string& script) {
  std::vector<std::string> keys;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("key ", 0) == 0) keys.push_back(line.substr(4));
  return keys;
}

// Every key the window turns into a DOS key, pressed on the real window: the
// recording names each as the DOS key it is, the same codes as its name in a
// script. The help box is open meanwhile; it reads every key and closes on
// Enter, so that Ctrl+M (Enter's code) and the two Enter keys come last.
// Ctrl+Y and Ctrl+Z are the window's keys of undo and redo, not DOS keys.
TEST(WindowBackend, EachKeyOfTheWindowReachesTheProgramAsItsDosKey) {
  struct Sent {
    std::string X;    // the key as xdotool names it
    std::string Key;  // the key as a script names it
  };
  std::vector<Sent> keys = {{"Escape", "Esc"},     {"BackSpace", "Backspace"}, {"Tab", "Tab"},
                            {"shift+Tab", "Shift+Tab"}, {"space", "Space"},   {"Up", "Up"},
                            {"Down", "Down"},      {"Left", "Left"},           {"Right", "Right"},
                            {"Home", "Home"},      {"End", "End"},             {"Prior", "PgUp"},
                            {"Next", "PgDn"},      {"Insert", "Ins"},          {"Delete", "Del"}};
  for (int f = 1; f <= 10; ++f) keys.push_back({"F" + std::to_string(f), "F" + std::to_string(f)});
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::string upper(1, static_cast<char>(c - 'a' + 'A'));
    if (c != 'm' && c != 'y' && c != 'z') keys.push_back({std::string("ctrl+") + c, "Ctrl+" + upper});
    keys.push_back({std::string("alt+") + c, "Alt+" + upper});
  }
  keys.push_back({"ctrl+m", "Ctrl+M"});
  keys.push_back({"KP_Enter", "Enter"});
  keys.push_back({"Return", "Enter"});

  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "keys.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  Xdotool(run.X.Name, "mousemove --window " + std::to_string(run.W) + " 335 30 click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 480, 265, 0xAAAAAA)) << "the help box";
  std::string args = "key";
  for (const Sent& k : keys) args += " " + k.X;
  Xdotool(run.X.Name, args);
  WaitUntil([&] { return RecordedKeys(ReadFile(run.Dir / "keys.txt")).size() >= keys.size(); });
  const std::string script = ReadFile(run.Dir / "keys.txt");
  const std::vector<std::string> recorded = RecordedKeys(script);
  ASSERT_EQ(recorded.size(), keys.size()) << script;
  for (size_t i = 0; i < keys.size(); ++i) {
    uint8_t ascii, scan, gotAscii, gotScan;
    ASSERT_TRUE(ParseKeyName(keys[i].Key, ascii, scan)) << keys[i].Key;
    ASSERT_TRUE(ParseKeyName(recorded[i], gotAscii, gotScan)) << recorded[i];
    // A character key is its character; an extended key is its scan code.
    EXPECT_EQ(gotAscii, ascii) << keys[i].X << " was recorded as " << recorded[i];
    if (ascii == 0) {
      EXPECT_EQ(gotScan, scan) << keys[i].X << " was recorded as " << recorded[i];
    }
  }
  EXPECT_TRUE(WaitForColour(run.D, run.W, 480, 265, 0x000000)) << "Ctrl+M closed the help box";
}

}  // namespace

namespace {

// The figures QUILMARA_STATS writes when the window closes, by name.
std::map<std::string, long> Stats(const std::string& path) {
  std::map<std::string, long> figures;
  std::istringstream in(ReadFile(path));
  std::string name;
  std::string value;
  while (in >> name >> value) figures[name] = std::atol(value.c_str());
  return figures;
}

// Ends a run through the window's close button and the farewell screen.
void CloseAndEnd(WindowRun& run) {
  AskToClose(run.D, run.W);
  ASSERT_TRUE(WaitForColour(run.D, run.W, 160, 200, 0xAAAAAA)) << "the exit question";
  Xdotool(run.X.Name, "mousemove --window " + std::to_string(run.W) + " 227 235 click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 400, 280, 0xAAAAAA)) << "the farewell screen";
  Xdotool(run.X.Name, "key space");
  int status = 0;
  ASSERT_TRUE(WaitForExit(run.Pid, status));
  run.Pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << ", the program said: " << ReadFile(run.Dir / "stderr.txt");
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

// The window keys of the history: Ctrl+Z takes a pen stroke away, Ctrl+Y
// and Ctrl+Shift+Z bring it back; the recording writes them as "undo" and
// "redo", and the program's keyboard never sees them.
TEST(WindowBackend, CtrlZUndoesAndCtrlYOrCtrlShiftZRedo) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --sync --window " + wid + " 200 200 mousedown 1");
  Xdotool(run.X.Name, "mousemove --sync --window " + wid + " 300 200 mouseup 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0xFFFFFF)) << "the stroke";
  // The pointer rests on the canvas, the pen tool has control.
  Xdotool(run.X.Name, "key ctrl+z");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0x000000)) << "undone";
  Xdotool(run.X.Name, "key ctrl+y");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0xFFFFFF)) << "redone by Ctrl+Y";
  Xdotool(run.X.Name, "key ctrl+z");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0x000000)) << "undone again";
  Xdotool(run.X.Name, "key ctrl+shift+z");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0xFFFFFF)) << "redone by Ctrl+Shift+Z";
  CloseAndEnd(run);
  const std::string script = ReadFile(run.Dir / "input.txt");
  std::vector<std::string> history;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line == "undo" || line == "redo") history.push_back(line);
    EXPECT_NE(line.rfind("key Ctrl+", 0), 0u) << "a window key reached the keyboard: " << line;
  }
  EXPECT_EQ(history, (std::vector<std::string>{"undo", "redo", "undo", "redo"})) << script;
}

// A hundred clicks on the swatch as fast as X delivers them: each steps the
// drawing colour, none is lost, and none waits behind the others for long:
// after them the window's close button is answered with the question.
TEST(WindowBackend, ABurstOfAHundredClicksLosesNoneAndLeavesNoBacklog) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  Xdotool(run.X.Name, "mousemove --sync --window " + std::to_string(run.W) + " 100 436");
  Xdotool(run.X.Name, "click --repeat 100 --delay 0 1");
  // Each press the program saw is in the recording.
  const auto presses = [&] {
    int n = 0;
    std::istringstream in(ReadFile(run.Dir / "input.txt"));
    for (std::string line; std::getline(in, line);)
      if (line == "press left") ++n;
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return presses() >= 100; })) << ReadFile(run.Dir / "input.txt");
  EXPECT_EQ(presses(), 100);
  // 15 and a hundred steps: 3, cyan, left of the pointer.
  EXPECT_TRUE(WaitForColour(run.D, run.W, 90, 430, 0x00AAAA)) << std::hex << PixelAt(run.D, run.W, 90, 430);
  CloseAndEnd(run);
}

}  // namespace

namespace {

// The window's title names the picture as the name field does, in UTF-8, in
// _NET_WM_NAME and WM_NAME alike; the title is set when the name changes
// and not while it stays.
TEST(WindowBackend, TheTitleNamesThePictureInUtf8) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string untitled = "未命名．ＧＳＧ — Quilmara";
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME") == untitled; }))
      << TextProperty(run.D, run.W, "_NET_WM_NAME");
  EXPECT_EQ(TextProperty(run.D, run.W, "WM_NAME"), untitled);

  // While the name stays, the title is not set again.
  XSelectInput(run.D, run.W, PropertyChangeMask);
  XSync(run.D, False);
  std::this_thread::sleep_for(300ms);
  const Atom netName = XInternAtom(run.D, "_NET_WM_NAME", False);
  int sets = 0;
  while (XPending(run.D)) {
    XEvent e;
    XNextEvent(run.D, &e);
    if (e.type == PropertyNotify && e.xproperty.atom == netName) ++sets;
  }
  EXPECT_EQ(sets, 0);

  // Save As under a new name: the title follows.
  ASSERT_TRUE(OpenSaveAsDialog(run));
  Xdotool(run.X.Name, "key --delay 0 BackSpace BackSpace BackSpace BackSpace BackSpace P I C 1 Return");
  const std::string named = "PIC1.gsg — Quilmara";
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME") == named; }))
      << TextProperty(run.D, run.W, "_NET_WM_NAME");
  EXPECT_EQ(TextProperty(run.D, run.W, "WM_NAME"), named);
}

}  // namespace
