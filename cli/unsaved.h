// quilmara-gsg unsaved: the pictures the program kept when it ended with
// unsaved changes, listed newest first, and one of them copied out.
#pragma once

#include <string>
#include <vector>

// The folder the program keeps them in, from the environment as the program
// reads it (QUILMARA_UNSAVED, XDG_STATE_HOME, HOME).
std::string UnsavedFolderOfEnvironment();

// Runs "unsaved" (Args[0]) with its arguments: lists the folder, or with
// "--restore N DEST" copies the N-th of the list to DEST, a new file (the
// PNG when DEST ends in .png, else the GSG picture). Returns the exit code.
int RunUnsaved(const std::vector<std::string>& args, std::string& out, std::string& err);
