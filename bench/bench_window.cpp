// The benchmark of the start of the program in a real window: the time from
// the start of the process to the first frame of the main window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench.h"

namespace {

using Clock = BenchClock;

}  // namespace

// The first frame is there when the window shows its grey at (5, 300).
void FirstFrame(const char* display) {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window that went away meanwhile
  Display* d = XOpenDisplay(display);
  if (!d) {
    std::printf("first frame: no display %s\n", display);
    return;
  }
  const std::string dir = TempFolder();
  std::filesystem::copy_file(QUILMARA_HZK16, dir + "/hzk16");
  std::filesystem::copy_file(QUILMARA_DRIVER, dir + "/egavga.bgi");
  std::ofstream(dir + "/quilmara.dat", std::ios::binary) << "larkspen\r\nNOFILE.GSG\r\n";
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("DISPLAY", display, 1);
      setenv("QUILMARA_DISPLAY", "window", 1);
      setenv("QUILMARA_SCALE", "1", 1);
      execl(QUILMARA_EXE, QUILMARA_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
    double took = -1;
    while (took < 0 && Seconds(start, Clock::now()) < 10) {
      Window root = DefaultRootWindow(d), parent, *children = nullptr;
      unsigned n = 0;
      if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && took < 0; ++i) {
          char* name = nullptr;
          if (!XFetchName(d, children[i], &name) || !name) continue;
          // The program's name, alone or after its picture's.
          const std::string title = name;
          bool ours = title.size() >= 8 && title.compare(title.size() - 8, 8, "Quilmara") == 0;
          XFree(name);
          XWindowAttributes a;
          if (!ours || !XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
          if (XImage* img = XGetImage(d, children[i], 5, 300, 1, 1, AllPlanes, ZPixmap)) {
            if ((XGetPixel(img, 0, 0) & 0xFFFFFF) == 0xAAAAAA) took = Seconds(start, Clock::now());
            XDestroyImage(img);
          }
        }
        if (children) XFree(children);
      }
      if (took < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (took >= 0 && took < best) best = took;
  }
  std::printf("start to the first frame of the main window: %.0f ms, best of 5 (goal under 200 ms)\n", best * 1e3);
  std::filesystem::remove_all(dir);
  XCloseDisplay(d);
}

