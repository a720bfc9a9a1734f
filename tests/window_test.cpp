// The real window backend under a virtual X display (Xvfb): the program opens
// an SDL window of the screen's size, shows what it drew, takes real X mouse
// clicks and keys (sent with xdotool), and ends through its farewell screen.
#include <gtest/gtest.h>
// X11 after GoogleTest: its macros would clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/texts.h"
#include "support.h"

namespace {

using namespace std::chrono_literals;

// A virtual X server for the length of a test.
struct VirtualDisplay {
  VirtualDisplay() {
    for (int n = 70; n < 110 && Name.empty(); ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (Exists(lock)) continue;
      pid_t pid = fork();
      if (pid == 0) {
        std::string d = ":" + std::to_string(n);
        execlp("Xvfb", "Xvfb", d.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      Pid = pid;
      for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(50ms);
        if (Display* d = XOpenDisplay((":" + std::to_string(n)).c_str())) {
          XCloseDisplay(d);
          Name = ":" + std::to_string(n);
          break;
        }
        int status;
        if (waitpid(Pid, &status, WNOHANG) == Pid) {
          Pid = -1;
          break;
        }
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

// Finds the mapped top-level window titled "Quilmara".
Window FindWindow(Display* d) {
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

uint32_t PixelAt(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return 0xFFFFFFFF;
  uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

// Waits until the pixel shows the colour; false after the time is up.
bool WaitForColour(Display* d, Window w, int x, int y, uint32_t rgb) {
  for (int i = 0; i < 200; ++i) {
    if (PixelAt(d, w, x, y) == rgb) return true;
    std::this_thread::sleep_for(25ms);
  }
  return false;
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
    if (chdir(dir.Path.c_str()) != 0) _exit(126);
    setenv("DISPLAY", x.Name.c_str(), 1);
    setenv("QUILMARA_DISPLAY", "window", 1);
    setenv("QUILMARA_SCALE", "1", 1);
    unsetenv("QUILMARA_SCRIPT");
    unsetenv("WAYLAND_DISPLAY");
    execl(QUILMARA_EXE, QUILMARA_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  Window w = 0;
  for (int i = 0; i < 200 && !w; ++i) {
    std::this_thread::sleep_for(25ms);
    w = FindWindow(d);
  }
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
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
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
