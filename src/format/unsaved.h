// The folder of unsaved pictures and the names of what it holds, which the
// program writes and quilmara-gsg lists: a picture kept when the program
// ended with unsaved changes (or while it had them) is NAME-YYYYMMDD-HHMMSS.gsg
// with NAME-YYYYMMDD-HHMMSS.png beside it (NAME-YYYYMMDD-HHMMSS-N when two
// fall in one second), the newest UnsavedKept of them kept.
#pragma once

#include <string>
#include <vector>

inline constexpr int UnsavedKept = 20;

// The folder: the setting QUILMARA_UNSAVED when it is given, else
// XDG_STATE_HOME/quilmara/unsaved, else HOME/.local/state/quilmara/unsaved;
// empty when none of the three is set. Empty arguments count as unset.
std::string UnsavedFolder(const std::string& setting, const std::string& xdgStateHome, const std::string& home);

// One kept picture's name, without its extension.
struct UnsavedName {
  std::string Stem;  // NAME: the picture's name without its extension, in UTF-8
  std::string Time;  // YYYYMMDD-HHMMSS, the local time it was kept
  int Serial = 1;    // N: 2 and up for a second picture kept in the same second
};

// The base of the files (no folder, no extension) and the other way round;
// false when a file name (with ".gsg" or ".png", or without) is none of them.
std::string UnsavedBase(const UnsavedName& name);
bool ParseUnsavedName(const std::string& file, UnsavedName& name);

// The kept pictures among the names of a folder, newest first (by the time
// in their names, then their serial): each with the names of its files.
struct UnsavedEntry {
  UnsavedName Name;
  std::vector<std::string> Files;  // "NAME-YYYYMMDD-HHMMSS.gsg" and ".png", those there are
};
std::vector<UnsavedEntry> UnsavedEntries(const std::vector<std::string>& names);

// The NAME for a picture named Utf8Name as the name field shows it: its last
// part after any drive or folder, without its extension ("PIC" for
// "C:\SUB\PIC.GSG", "未命名" for "未命名．ＧＳＧ"), with what a file name cannot
// hold replaced by "_"; "picture" when nothing is left.
std::string UnsavedStem(const std::string& utf8Name);
