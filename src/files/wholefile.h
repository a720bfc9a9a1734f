// Writing a file whole: the bytes go to a temporary file beside it, which
// takes the file's place only once it is complete, so that a failure (a full
// disk, a file-size limit, a killed process) never leaves a file half written.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Writes the file Name anew: Write fills a new temporary file in Name's
// directory through the open handle it is given and says whether it could;
// the temporary file then replaces Name. False when anything failed: Name is
// then as it was and no temporary file is left (the leftovers of killed saves
// in that directory are gone too). Called by every save of the program
// (pictures, blocks, the settings file).
bool WriteFileWhole(std::string_view name, const std::function<bool(int16_t handle)>& write);

// Removes the temporary files of the saves that never ended (the process was
// killed while it wrote) from the directory Dir ("C:\" or "C:\SUB\"), but
// none that a save still writes. Called by start-up for the folder the
// program starts in.
void RemoveLeftTemporaries(std::string_view dir);
// The same for the directory the file Name is in (the current one when Name
// names none). Called by every save (WriteFileWhole), by the file list, and
// by the commands that read a picture (Open, the block read, the start-up
// reload), so that no leftover outlives the next run that saves into, lists
// or opens a picture from that directory.
void RemoveLeftTemporariesBeside(std::string_view name);
