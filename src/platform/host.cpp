// The platform's settings and start: the QUILMARA_* environment, the DOS
// drives, the choice of backend, and the tick that every poll runs.
#include "platform/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"

HostSettings Host;

namespace {

bool closeRequested = false;

std::unique_ptr<DisplayBackend>& Backend() {
  static std::unique_ptr<DisplayBackend> backend;
  return backend;
}

std::string CurrentHostDirectory() {
  char buf[4096];
  if (getcwd(buf, sizeof buf)) return buf;
  return ".";
}

// A host path from a setting, relative to the start directory.
std::string HostPath(const std::string& p) {
  if (p.empty() || p[0] == '/') return p;
  return Host.StartDirectory + "/" + p;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

[[noreturn]] void SettingError(const std::string& text) {
  std::fprintf(stderr, "quilmara: %s\n", text.c_str());
  std::exit(2);
}

// Resets every piece of platform state, as at the start of a process.
void FreshState() {
  Graph = GraphState{};
  MouseDriver = MouseDriverState{};
  Keyboard = KeyboardState{};
  Dos = DosState{};
  DosCloseAllHandles();
  HeapReset();
  closeRequested = false;
}

}  // namespace

void PlatformStart(int argc, char** argv) {
  FreshState();
  Host = HostSettings{};
  Host.StartDirectory = CurrentHostDirectory();
  for (int i = 1; i < argc; ++i) Host.Arguments.push_back(argv[i]);

  std::string display = Env("QUILMARA_DISPLAY");
  if (display.empty() || display == "window") Host.Headless = false;
  else if (display == "headless") Host.Headless = true;
  else SettingError("QUILMARA_DISPLAY must be window or headless, not " + display);

  std::string adapter = Env("QUILMARA_ADAPTER");
  if (adapter.empty() || adapter == "vga") Host.AdapterDriver = VGA;
  else if (adapter == "ega") Host.AdapterDriver = EGA;
  else if (adapter == "herc") Host.AdapterDriver = HercMono;
  else if (adapter == "cga") Host.AdapterDriver = CGA;
  else SettingError("QUILMARA_ADAPTER must be vga, ega, herc or cga, not " + adapter);

  std::string mouse = Env("QUILMARA_MOUSE");
  if (mouse.empty() || mouse == "yes") Host.MouseInstalled = true;
  else if (mouse == "no") Host.MouseInstalled = false;
  else SettingError("QUILMARA_MOUSE must be yes or no, not " + mouse);

  Host.Drives[2] = Host.StartDirectory;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::string v = Env((std::string("QUILMARA_DRIVE_") + letter).c_str());
    if (!v.empty()) Host.Drives[letter - 'A'] = HostPath(v);
  }
  Host.SnapAtExit = HostPath(Env("QUILMARA_SNAP_AT_EXIT"));
  Host.RecordPath = HostPath(Env("QUILMARA_RECORD"));
  std::string scale = Env("QUILMARA_SCALE");
  if (!scale.empty()) {
    int s = std::atoi(scale.c_str());
    if (s < 1 || s > 8 || std::to_string(s) != scale) SettingError("QUILMARA_SCALE must be 1 ... 8, not " + scale);
    Host.Scale = s;
  }

  if (Host.Headless) {
    std::string text;
    Host.ScriptPath = Env("QUILMARA_SCRIPT");
    if (!Host.ScriptPath.empty()) {
      std::ifstream in(HostPath(Host.ScriptPath), std::ios::binary);
      if (!in) SettingError("cannot read the input script " + Host.ScriptPath);
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
    std::string error;
    DisplayBackend* b = NewHeadlessBackend(text, &error);
    if (!b) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(2);
    }
    Backend().reset(b);
  } else {
    Backend().reset(NewWindowBackend());
  }
}

bool PlatformStartHeadless(std::string_view script, std::string* error) {
  FreshState();
  Host = HostSettings{};
  Host.Headless = true;
  Host.StartDirectory = CurrentHostDirectory();
  Host.Drives[2] = Host.StartDirectory;
  DisplayBackend* b = NewHeadlessBackend(script, error);
  if (!b) return false;
  Backend().reset(b);
  return true;
}

void HostRequestClose() { closeRequested = true; }
bool WindowCloseRequested() { return closeRequested; }
void ClearWindowCloseRequest() { closeRequested = false; }

void PlatformTick() { Display().Tick(); }

int64_t PlatformMicroseconds() { return Display().Microseconds(); }

DisplayBackend& Display() {
  if (!Backend()) Backend().reset(NewHeadlessBackend("", nullptr));
  return *Backend();
}

void AdapterScreenSize(int16_t driver, int& width, int& height) {
  switch (driver) {
    case EGA: width = 640; height = 350; break;
    case HercMono: width = 720; height = 348; break;
    case CGA: width = 640; height = 200; break;
    default: width = 640; height = 480; break;
  }
}

void PointerScreenSize(int& width, int& height) {
  if (Graph.Active) {
    width = Graph.Width;
    height = Graph.Height;
  } else {
    AdapterScreenSize(Host.AdapterDriver, width, height);
  }
}
