// The platform's own settings and the display backend behind the graphics
// library, the mouse driver and the keyboard: a window or the headless screen.
// Only the platform's services include this header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Settings read once when the process starts (the QUILMARA_* environment).
struct HostSettings {
  bool Headless = false;
  std::string ScriptPath;             // the input script of a headless run
  int16_t AdapterDriver = 9;          // what detection finds: 9 VGA, 3 EGA, 7 Hercules, 1 CGA
  bool MouseInstalled = true;
  std::string Drives[26];             // host directory of each DOS drive; empty: no such drive
  std::string StartDirectory;         // the host directory the process started in
  std::string SnapAtExit;             // snapshot written at every end of the process
  int Scale = 0;                      // window pixels per screen pixel; 0: the largest that fits
  std::string RecordPath;             // window sessions are recorded there as a script
  std::vector<std::string> Arguments; // the program's command line, without the program name
};

extern HostSettings Host;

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

// Reads the settings and chooses the backend; a headless script that cannot be
// read ends the process with exit code 2. Called first thing in the program.
void PlatformStart(int argc, char** argv);

// Starts a fresh headless platform that plays the given script text, with the
// drive C: at the process's current directory: the tests' way in. Returns false
// (with the reason) when the script cannot be read.
bool PlatformStartHeadless(std::string_view script, std::string* error = nullptr);

// Advances the platform: input, time, presenting the screen.
void PlatformTick();

DisplayBackend& Display();

// The size of the screen the mouse pointer moves on: the current graphics
// mode's, or before graphics mode the one the adapter will give.
void PointerScreenSize(int& width, int& height);
void AdapterScreenSize(int16_t driver, int& width, int& height);

int64_t PlatformMicroseconds();

// The window backend reports the user's request to close the window.
void HostRequestClose();

// Backends create themselves through these.
DisplayBackend* NewHeadlessBackend(std::string_view script, std::string* error);
DisplayBackend* NewWindowBackend();
