// The display backend behind the graphics library, the mouse driver and the
// keyboard (a window or the headless screen), the tick that every poll runs,
// and the platform's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A display backend presents the screen and feeds the mouse driver and the
// keyboard. Tick runs at every mouse poll and every keyboard test or read.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Called by InitGraph; false when no display can be opened.
  virtual bool Open(int width, int height) = 0;
  // Called by CloseGraph and at the end of the process.
  virtual void Close() = 0;
  virtual void Tick() = 0;
  // Microseconds since the start: virtual in a headless run, real in a window.
  virtual int64_t Microseconds() = 0;
};

// The backend the platform was started with (named so as not to be taken for
// X11's Display in a file that sees both). Using the platform before
// PlatformStart or PlatformStartHeadless is a mistake of the caller: it ends
// the process at once with a message on standard error.
DisplayBackend& Backend();
// Called by the start-up: the backend from now on; the one before is gone.
void UseBackend(std::unique_ptr<DisplayBackend> backend);
// Closes the backend's display, if a platform was started: at the end of the process.
void CloseBackend();

// A tool that runs the program in its own process (quilmara-gsg timelapse)
// watches a headless run: Tick at every poll with the virtual time, End when
// the process is about to end with its exit code, after the exit snapshot.
// End may end the process itself.
struct HeadlessWatch {
  void (*Tick)(int64_t us) = nullptr;
  void (*End)(int code) = nullptr;
};
extern HeadlessWatch Watch;

// The machine's calls into the host (machine/hostcalls.h) go to the backend:
// the tick through it in the native build (native.cpp), straight to the page
// in the browser build (page.cpp), so that the wait there is reached by
// direct calls only.

// The two backends, which the start-up chooses between. The headless one
// plays a script; nullptr (with the reason) when the script cannot be read.
// The window is an SDL2 window in the native build (window_sdl.cpp) and the
// page's canvas in the browser build (page.cpp).
std::unique_ptr<DisplayBackend> NewHeadlessBackend(std::string_view script, std::string* error);
std::unique_ptr<DisplayBackend> NewWindowBackend();
