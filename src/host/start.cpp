// The platform's start: the QUILMARA_* environment read into the settings,
// every service reset, and the backend chosen.
#include "host/start.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "format/unsaved.h"
#include "host/backend.h"
#include "host/keyspanel.h"
#include "host/magnifier.h"
#include "script/script.h"
#include "host/settings.h"
#include "host/unsaved.h"
#include "machine/clipboard.h"
#include "machine/config.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/mousedrv.h"
#include "machine/requests.h"
#include "machine/timer.h"
#include "machine/title.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The window's folder of unsaved pictures under the user's state folder;
// the page's browser has none.
std::string DefaultUnsavedFolder() {
#if defined(__EMSCRIPTEN__)
  return "";
#else
  std::string state = Env("XDG_STATE_HOME");
  if (!state.empty() && state[0] != '/') state.clear();  // a relative one is not to be used
  return UnsavedFolder("", state, Env("HOME"));
#endif
}

[[noreturn]] void SettingError(const std::string& text) {
  std::fprintf(stderr, "quilmara: %s\n", text.c_str());
  std::exit(2);
}

// Resets every piece of platform state, as at the start of a process. A
// file-size limit of the host makes a write fail (EFBIG), as a full disk does,
// instead of ending the process.
void FreshState() {
  std::signal(SIGXFSZ, SIG_IGN);
  Graph = GraphState{};
  MouseDriver = MouseDriverState{};
  Keyboard = KeyboardState{};
  Dos = DosState{};
  DosCloseAllHandles();
  HeapReset();
  WindowRequests = WindowRequestState{};
  Timer = TimerState{};
  WindowTitle = WindowTitleState{};
  Clipboard = ClipboardState{};
  Magnifier = MagnifierState{};
  KeysPanel = KeysPanelState{};
  ResetUnsavedKeeping();
}

// The settings of a process started in the current directory, with drive C: there.
void FreshSettings(bool headless) {
  Host = HostSettings{};
  Machine = MachineConfig{};
  Host.Headless = headless;
  Host.StartDirectory = CurrentHostDirectory();
  Machine.Drives[2] = Host.StartDirectory;
}

// Reads the QUILMARA_* environment into Host; a value that cannot be read ends the process.
void ReadEnvironment() {
  std::string display = Env("QUILMARA_DISPLAY");
  if (display.empty() || display == "window") Host.Headless = false;
  else if (display == "headless") Host.Headless = true;
  else SettingError("QUILMARA_DISPLAY must be window or headless, not " + display);

  std::string adapter = Env("QUILMARA_ADAPTER");
  if (adapter.empty() || adapter == "vga") Machine.AdapterDriver = VGA;
  else if (adapter == "ega") Machine.AdapterDriver = EGA;
  else if (adapter == "herc") Machine.AdapterDriver = HercMono;
  else if (adapter == "cga") Machine.AdapterDriver = CGA;
  else SettingError("QUILMARA_ADAPTER must be vga, ega, herc or cga, not " + adapter);

  std::string mouse = Env("QUILMARA_MOUSE");
  if (mouse.empty() || mouse == "yes") Machine.MouseInstalled = true;
  else if (mouse == "no") Machine.MouseInstalled = false;
  else SettingError("QUILMARA_MOUSE must be yes or no, not " + mouse);

  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::string v = Env((std::string("QUILMARA_DRIVE_") + letter).c_str());
    if (!v.empty()) Machine.Drives[letter - 'A'] = HostPath(v);
  }
  Host.SnapAtExit = HostPath(Env("QUILMARA_SNAP_AT_EXIT"));
  Host.UnsavedDir = HostPath(Env("QUILMARA_UNSAVED"));
  if (Host.UnsavedDir.empty() && !Host.Headless) Host.UnsavedDir = DefaultUnsavedFolder();
  Host.RecordPath = HostPath(Env("QUILMARA_RECORD"));
  Host.StatsPath = HostPath(Env("QUILMARA_STATS"));
  std::string renderer = Env("QUILMARA_RENDERER");
  if (renderer.empty() || renderer == "auto") Host.Rendering = HostSettings::Renderer::Auto;
  else if (renderer == "surface") Host.Rendering = HostSettings::Renderer::Surface;
  else if (renderer == "accelerated") Host.Rendering = HostSettings::Renderer::Accelerated;
  else SettingError("QUILMARA_RENDERER must be auto, surface or accelerated, not " + renderer);
  std::string scale = Env("QUILMARA_SCALE");
  if (!scale.empty()) {
    int s = std::atoi(scale.c_str());
    if (s < 1 || s > 8 || std::to_string(s) != scale) SettingError("QUILMARA_SCALE must be 1 ... 8, not " + scale);
    Host.Scale = s;
  }
  Host.ScriptPath = Env("QUILMARA_SCRIPT");
  Host.ClipboardPath = HostPath(Env("QUILMARA_CLIPBOARD"));
  std::string dither = Env("QUILMARA_DITHER");
  if (dither.empty() || dither == "no") Host.Dither = false;
  else if (dither == "yes") Host.Dither = true;
  else SettingError("QUILMARA_DITHER must be yes or no, not " + dither);

  std::string language = Env("QUILMARA_LANG");
  if (language.empty() || language == "zh") Machine.Lang = Language::Chinese;
  else if (language == "en") Machine.Lang = Language::English;
  else SettingError("QUILMARA_LANG must be zh or en, not " + language);
}

// The text of the input script at Path, of at most MaxScriptBytes: a longer
// one (or an endless one, a device) ends the process as a script that
// cannot be read does, before more of it is read.
std::string ReadScriptText(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(HostPath(path).c_str(), "rb"), std::fclose);
  if (!in) SettingError("cannot read the input script " + path);
  std::string text;
  char chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) {
    text.append(chunk, n);
    if (text.size() > MaxScriptBytes)
      SettingError("the input script " + path + " is longer than " + std::to_string(MaxScriptBytes >> 20) +
                   " MB; a script is read whole before the run, and a longer one is refused");
  }
  if (std::ferror(in.get())) SettingError("cannot read the input script " + path);
  return text;
}

// --help and --version, the first argument: what they print, before any
// window; the process ends.
void AnswerInformation(const std::string& first) {
  if (first == "--version") {
    std::printf("quilmara %s\n", QUILMARA_VERSION);
    std::exit(0);
  }
  if (first != "--help") return;
  std::printf(
      "usage: quilmara [/s] [PICTURE]\n"
      "       quilmara --help | --version\n"
      "\n"
      "A 16-colour paint program in the style of the DOS days.\n"
      "  /s        the background colour's disc is left unfilled (the first argument only)\n"
      "  PICTURE   a picture to open at the start: a GSG picture (Save writes it back\n"
      "            there), or a PNG, JPEG, BMP or GIF picture, which becomes a GSG\n"
      "            picture of its name in the program's folder\n"
      "The QUILMARA_* environment variables are its settings; see quilmara(6).\n");
  std::exit(0);
}

}  // namespace

void PlatformStart(int argc, char** argv) {
  if (argc > 1) AnswerInformation(argv[1]);
  FreshState();
  FreshSettings(false);
  for (int i = 1; i < argc; ++i) Machine.Arguments.push_back(argv[i]);
  ReadEnvironment();
  if (!Host.Headless) {
    UseBackend(NewWindowBackend());
    return;
  }
  std::string text;
  if (!Host.ScriptPath.empty()) text = ReadScriptText(Host.ScriptPath);
  std::string error;
  std::unique_ptr<DisplayBackend> b = NewHeadlessBackend(text, &error);
  if (!b) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  UseBackend(std::move(b));
}

bool PlatformStartHeadless(std::string_view script, std::string* error) {
  FreshState();
  FreshSettings(true);
  std::unique_ptr<DisplayBackend> b = NewHeadlessBackend(script, error);
  if (!b) return false;
  UseBackend(std::move(b));
  return true;
}
