// SplitPath and FileExists over the DOS file services.
#include "common/path.h"

#include "machine/dos.h"

// Cuts DOS paths into directory, base name and extension, and tests whether a plain file is there.
// FileExists takes its parts from SplitPath, so C:\ART\LONGNAME1.GSG is looked for as
// LONGNAME.GSG, first in the current directory and then in C:\ART\.
PathParts SplitPath(std::string_view path) {
  PathParts p;
  size_t cut = path.find_last_of("\\:");
  size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  std::string_view dir = path.substr(0, nameStart), rest = path.substr(nameStart);
  size_t dot = rest.find('.');
  std::string_view name = rest.substr(0, dot);
  // Without a dot, substr(npos) would throw, so the extension stays empty.
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot);
  p.Dir = std::string(dir.substr(0, 67));
  p.Name = std::string(name.substr(0, 8));
  p.Ext = std::string(ext.substr(0, 4));
  return p;
}

namespace {

bool IsPlainFile(const std::string& path) {
  uint8_t attr = 0;
  if (DosGetAttributes(path, attr) != DosOk) return false;
  return (attr & (AttrDirectory | AttrVolumeLabel)) == 0;
}

}  // namespace

bool FileExists(std::string_view name) {
  PathParts p = SplitPath(name);
  std::string file = p.Name + p.Ext;
  if (file.empty()) return false;
  if (IsPlainFile(file)) return true;
  return !p.Dir.empty() && IsPlainFile(p.Dir + file);
}
