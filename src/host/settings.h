// The host's settings: the QUILMARA_* environment and the command line, read
// once when the process starts. What they say of the machine (the adapter,
// the mouse, the drives, the language, the program's arguments) goes into the
// machine's fitting-out (machine/config.h); the rest stays here, for the host.
#pragma once

#include <string>

struct HostSettings {
  bool Headless = false;
  std::string ScriptPath;             // the input script of a headless run
  std::string StartDirectory;         // the host directory the process started in
  std::string SnapAtExit;             // snapshot written at every end of the process
  std::string UnsavedDir;             // where a picture with unsaved changes is kept; none when empty
  int Scale = 0;                      // window pixels per screen pixel; 0: the largest that fits
  std::string RecordPath;             // window sessions are recorded there as a script
  std::string StatsPath;              // the window's figures are written there at its end
  std::string ClipboardPath;          // headless: the file that stands for the system clipboard
  bool Dither = false;                // pictures converted on paste and drop are dithered
  // How the window is drawn: SDL's window surface (scaled by the backend) or
  // an accelerated renderer; Auto takes the renderer only when it reports a GPU.
  enum class Renderer { Auto, Surface, Accelerated } Rendering = Renderer::Auto;
};

extern HostSettings Host;

// A host path from a setting or a script: relative paths are taken from the
// directory the process started in. An empty path stays empty.
std::string HostPath(const std::string& path);

// The host directory the process runs in now.
std::string CurrentHostDirectory();
