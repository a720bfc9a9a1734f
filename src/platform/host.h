// The platform's settings: the QUILMARA_* environment and the command line,
// read once when the process starts. Only the platform's services, its
// start-up and the tests include this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/language.h"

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
  Language Lang = Language::Chinese;  // the language of the program's texts
  std::string StatsPath;              // the window's figures are written there at its end
  // How the window is drawn: SDL's window surface (scaled by the backend) or
  // an accelerated renderer; Auto takes the renderer only when it reports a GPU.
  enum class Renderer { Auto, Surface, Accelerated } Rendering = Renderer::Auto;
  std::vector<std::string> Arguments; // the program's command line, without the program name
};

extern HostSettings Host;

// A host path from a setting or a script: relative paths are taken from the
// directory the process started in. An empty path stays empty.
std::string HostPath(const std::string& path);

// The host directory the process runs in now.
std::string CurrentHostDirectory();
