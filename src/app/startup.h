// The program's entry and exit: start-up checks, the settings file, the
// farewell screen and shut-down.
#pragma once

#include <string_view>

// Runs the whole program: start-up, the main loop, shut-down. Never returns;
// the process ends with the exit code of its end.
[[noreturn]] void QuilmaraMain(int argc, char** argv);

// The steps of the program after the platform has started, in three parts
// that tests can also run on a headless platform of their own: start-up up to
// the starting values of the main loop, and shut-down after it.
[[noreturn]] void RunProgram();
void StartUp();
[[noreturn]] void ShutDown();

// Enters graphics mode and accepts an EGA, VGA or Hercules adapter; any
// other case ends the program with its console message.
void StartGraphics(std::string_view driverPath);

// Reads the settings file into PictureName; false when the welcome box is due
// (no file, or a first line that is not the marker).
bool ReadSettings();
// Writes the settings file anew: the marker and PictureName.
void WriteSettings();

// Draws the farewell screen and waits for a key, a mouse button or a close of
// the window.
void FarewellScreen();
