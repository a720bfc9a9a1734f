// quilmara-gsg timelapse: a recorded session replayed headless by the
// program's own core in this process, its screen written as an animated GIF
// of one frame for each change, as the replay goes.
#pragma once

#include <string>
#include <vector>

// Runs `timelapse SCRIPT OUT.gif [options] [-- ARGUMENTS]`. Returns the exit
// code when the command line or the script cannot be read (the message in
// Err); otherwise the replay runs and the process ends with it: 0 once the
// GIF is written, 1 (with a message) when it could not be.
int RunTimelapse(const std::vector<std::string>& args, std::string& err);
