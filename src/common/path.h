// The file presence test and the DOS path split.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
  std::string Dir;   // up to and including the last backslash or colon; at most 67 characters
  std::string Name;  // the base name; at most 8 characters
  std::string Ext;   // from the first dot after the directory, the dot included; at most 4
};

PathParts SplitPath(std::string_view path);

// True when a file (not a directory or volume label) of Name's base name and
// extension is in the current directory or in Name's directory part.
bool FileExists(std::string_view name);
