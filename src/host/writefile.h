// Host files written whole and never through a link: the bytes go to a
// temporary file beside the file, made anew, which takes the file's place
// only once it is complete, so that neither a failure nor a kill leaves a
// file half written; and new files made under a name that must be free.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Fills an open file; false when it could not.
using FillFile = std::function<bool(std::FILE* file)>;

// Writes the host file Path anew through a temporary file beside it. An
// entry of that name that is not a regular file (a link, a FIFO, a device, a
// folder) is refused and left as it is; so is any of the program's own
// files (ProgramsOwnFile). False with the reason in Why when nothing was
// written; Path is then as it was and no temporary file is left. Durable
// files reach the disk before they take the name: a power cut leaves the old
// file or the new one.
bool WriteHostFileWhole(const std::string& path, const FillFile& fill, std::string& why, bool durable = false);

// Makes the host file Path, which must not be there: not as a file, not as a
// link (dangling or not); nothing is ever made through a link. Taken is set
// when the name was not free (nothing was made). False with the reason in
// Why otherwise; no part of a file is left.
bool WriteNewHostFile(const std::string& path, const FillFile& fill, bool& taken, std::string& why);

// True for the files the program must never write over: the run-time files
// and the settings file in the folder the process started in (in any case of
// their names), the input script and the program itself.
bool ProgramsOwnFile(const std::string& path);
