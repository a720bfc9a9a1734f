// Shared support of the window tests: a virtual X display (Xvfb) of its
// own for each test, the program started in a window on it, its window
// found and its pixels read, real input sent with xdotool, and the run
// ended through the window's close button and the farewell screen.
#pragma once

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
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support.h"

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
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A text property of a window (_NET_WM_NAME, WM_NAME) as its bytes; empty
// when the window has none.
inline std::string TextProperty(Display* d, Window w, const char* name) {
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
inline bool ProgramTitle(const std::string& title) {
  const std::string end = " \xE2\x80\x94 Quilmara";
  return title == "Quilmara" || (title.size() > end.size() && title.compare(title.size() - end.size(), end.size(), end) == 0);
}

// Finds the mapped top-level window titled "Quilmara" (after the name of its picture).
inline Window FindWindow(Display* d) {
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
inline constexpr auto kDeadline = 30s;

// Polls until Done() holds; false when the deadline passed first.
template <class F>
inline bool WaitUntil(F done) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Waits for the program's window to be shown; 0 when it is not.
inline Window WaitForWindow(Display* d) {
  Window w = 0;
  WaitUntil([&] { return (w = FindWindow(d)) != 0; });
  return w;
}

inline uint32_t PixelAt(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xFFFFFFFF;
  uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

// Waits until the window shows the colour at (x, y); false when it never does.
inline bool WaitForColour(Display* d, Window w, int x, int y, uint32_t rgb) {
  return WaitUntil([&] { return PixelAt(d, w, x, y) == rgb; });
}

// Waits for a started program to end; false (and the program killed) when it does not.
inline bool WaitForExit(pid_t pid, int& status) {
  if (WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return true;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

// Waits until a snapshot the program writes can be read whole.
inline bool WaitForSnapshot(const std::string& path, Snapshot& shot) {
  return WaitUntil([&] { return ReadSnapshot(path, shot); });
}

// The window's close button, as a window manager passes it on.
inline void AskToClose(Display* d, Window w) {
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

inline int Xdotool(const std::string& display, const std::string& args) {
  return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

// Starts the program in a window on the display, in Dir, with more settings;
// its standard error goes to Dir/stderr.txt.
inline pid_t StartInWindow(const std::string& display, const std::string& dir,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!std::freopen("stderr.txt", "w", stderr)) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QUILMARA_DISPLAY", "window", 1);
    setenv("QUILMARA_SCALE", "1", 1);
    setenv("QUILMARA_UNSAVED", (dir + "/unsaved").c_str(), 1);  // never the user's own folder
    unsetenv("QUILMARA_SCRIPT");
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    execl(QUILMARA_EXE, QUILMARA_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Starts the program on a display of the given size and waits for its window;
// Files (the settings file among them) are put in its folder first.
struct WindowRun {
  WindowRun(const char* screen, const std::vector<std::pair<std::string, std::string>>& env,
            const std::vector<std::pair<std::string, std::string>>& files = {})
      : X(screen) {
    CopyRuntimeFiles(Dir.Path);
    WriteFile(Dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
    for (const auto& [name, bytes] : files) WriteFile(Dir / name, bytes);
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
inline Snapshot TakeSnapshot(WindowRun& run, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "quilmara-%04d.png", n);
  Xdotool(run.X.Name, "key F12");
  Snapshot shot;
  EXPECT_TRUE(WaitForSnapshot(run.Dir / name, shot)) << name;
  return shot;
}

// The program's window is there and shows its main window (the grey frame
// at (5, 300)).
inline ::testing::AssertionResult MainWindowShown(WindowRun& run) {
  if (run.W == 0) return ::testing::AssertionFailure() << "no window of the program";
  if (!WaitForColour(run.D, run.W, 5, 300, 0xAAAAAA)) return ::testing::AssertionFailure() << "no main window";
  return ::testing::AssertionSuccess();
}

// Opens the file-name dialog of Save As with real clicks. The pointer moves
// onto "另存为.." only once the File menu has been drawn with its first item
// lit (light blue on grey), so that the menu took the pointer's place before
// it moved; the dialog's grey button shows that it is open.
inline ::testing::AssertionResult OpenSaveAsDialog(WindowRun& run) {
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --window " + wid + " 55 30 click 1");
  if (!WaitForColour(run.D, run.W, 60, 75, 0x5555FF)) return ::testing::AssertionFailure() << "no File menu";
  Xdotool(run.X.Name, "mousemove --window " + wid + " 50 222");
  if (!WaitForColour(run.D, run.W, 60, 215, 0x5555FF)) return ::testing::AssertionFailure() << "save as not lit";
  Xdotool(run.X.Name, "click 1");
  if (!WaitForColour(run.D, run.W, 175, 186, 0xAAAAAA)) return ::testing::AssertionFailure() << "no file-name dialog";
  return ::testing::AssertionSuccess();
}

// Ends a run through the window's close button and the farewell screen.
inline void CloseAndEnd(WindowRun& run) {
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
