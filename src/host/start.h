// Starting the platform: the settings, a fresh state of every service and
// the display backend, a window or the headless screen.
#pragma once

#include <string>
#include <string_view>

// Reads the settings and chooses the backend; a setting or a headless script
// that cannot be read ends the process with a message and exit code 2.
// Called first thing in the program.
void PlatformStart(int argc, char** argv);

// Starts a fresh headless platform that plays the given script text, with the
// drive C: at the process's current directory: the tests' way in. Returns false
// (with the reason) when the script cannot be read.
bool PlatformStartHeadless(std::string_view script, std::string* error = nullptr);
