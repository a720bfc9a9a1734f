// The names of DOS files: 8.3 names and their checks, the short names
// host files with long names go by, path components, and the DOS names of
// host files outside every drive (a drive mapped for their folder).
#include "machine/dos.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "machine/config.h"
#include "machine/hostfiles.h"

namespace dosnames {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool ValidNameChar(unsigned char c) {
  if (c < 0x21) return false;
  return std::strchr("\"*+,/:;<=>?[\\]|", c) == nullptr || c >= 0x80;
}

// Splits an 8.3 component into name and extension and checks it; DOS cuts a
// longer name to 8 and an extension to 3 characters.
bool ToDosName(std::string_view comp, std::string& out) {
  const size_t dot = comp.find('.');
  const std::string_view name = comp.substr(0, dot), ext = dot == std::string_view::npos ? "" : comp.substr(dot + 1);
  if (name.empty() || ext.find('.') != std::string_view::npos) return false;
  for (std::string_view part : {name, ext})
    for (unsigned char c : part)
      if (!ValidNameChar(c)) return false;
  out.assign(name.substr(0, 8));
  if (!ext.empty()) out.append(".").append(ext.substr(0, 3));
  return true;
}

// A host name that DOS can show: a valid 8.3 name, not cut.
bool IsDosName(const std::string& host) {
  std::string dos;
  return host != "." && host != ".." && ToDosName(host, dos) && dos == host;
}

// The host name of the file that has the short name Dos (in capitals) in the
// host folder Dir; false when none has.
bool FindAlias(const std::string& dir, const std::string& dos, std::string& found) {
  if (Dos.Aliases.empty()) return false;
  const std::string real = HostRealPath(dir);
  for (const DosAlias& a : Dos.Aliases) {
    if (a.HostDir != real || a.DosName != dos) continue;
    if (HostFileInfo(dir + "/" + a.HostName, false).Kind == HostKind::Missing) continue;
    found = a.HostName;
    return true;
  }
  return false;
}

void SplitComponents(std::string_view s, std::vector<std::string_view>& parts) {
  for (size_t from = 0;;) {
    const size_t cut = s.find_first_of("\\/", from);
    parts.push_back(s.substr(from, cut == std::string_view::npos ? std::string_view::npos : cut - from));
    if (cut == std::string_view::npos) return;
    from = cut + 1;
  }
}

bool Within(const std::string& real, const std::string& root) {
  if (real.empty() || root.empty()) return false;
  if (root == "/") return true;
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          real[root.size()] == '/');
}

}  // namespace dosnames

using namespace dosnames;

namespace {

// The letters (in capitals), digits, "_" and "-" of a name, the rest left out.
std::string DosCharacters(std::string_view name) {
  std::string kept;
  for (char c : name) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-') kept += u;
  }
  return kept;
}

// The name Base.Ext, or with "~N" at the end of the base when that one is
// taken in the host folder Dir (by a file or by another short name); "" when
// every one is taken.
std::string FreeShortName(const std::string& dir, const std::string& base, const std::string& ext) {
  for (int n = 0; n < 100; ++n) {
    std::string b = base;
    if (n > 0) {
      const std::string tail = "~" + std::to_string(n);
      b = base.substr(0, 8 - tail.size()) + tail;
    }
    const std::string name = ext.empty() ? b : b + "." + ext;
    std::string found;
    if (!HostFindName(dir, name, found) && !FindAlias(dir, name, found)) return name;
  }
  return "";
}

// The short name of the file Name in the host folder Dir: its own when it is
// an 8.3 name that finds it, one given before, or a new one.
std::string ShortNameIn(const std::string& dir, const std::string& name) {
  std::string found;
  if (IsDosName(name) && HostFindName(dir, name, found) && found == name) return name;
  const std::string real = HostRealPath(dir);
  for (const DosAlias& a : Dos.Aliases)
    if (a.HostDir == real && a.HostName == name) return a.DosName;
  const size_t dot = name.rfind('.');
  std::string base = DosBaseOfHostName(name);
  if (base.empty()) base = "FILE";
  const std::string ext = dot == std::string::npos ? "" : DosCharacters(name.substr(dot + 1)).substr(0, 3);
  const std::string dos = FreeShortName(dir, base, ext);
  if (!dos.empty()) Dos.Aliases.push_back({real, dos, name});
  return dos;
}

// The drive whose host folder holds Dir through folders of 8.3 names, the
// most nested one, with the DOS folders from its root; false when none does.
bool DriveHolding(const std::string& dir, uint8_t& drive, std::vector<std::string>& folders) {
  size_t best = 0;
  bool any = false;
  for (uint8_t d = 0; d < 26; ++d) {
    if (Machine.Drives[d].empty()) continue;
    const std::string root = HostRealPath(Machine.Drives[d]);
    if (!Within(dir, root) || (any && root.size() <= best)) continue;
    const std::string inside = dir.substr(root.size() == 1 ? 0 : root.size());
    std::vector<std::string_view> parts;
    SplitComponents(inside, parts);
    std::vector<std::string> names;
    std::string host = root, found;
    bool reachable = true;
    for (const std::string_view part : parts) {
      const std::string p(part);
      if (p.empty()) continue;
      if (!IsDosName(p) || !HostFindName(host, p, found) || found != p) reachable = false;
      host += (host == "/" ? "" : "/") + p;
      names.push_back(Upper(p));
    }
    if (!reachable) continue;
    drive = d;
    folders = names;
    best = root.size();
    any = true;
  }
  return any;
}

}  // namespace

std::string DosBaseOfHostName(std::string_view hostName) {
  return DosCharacters(hostName.substr(0, hostName.rfind('.'))).substr(0, 8);
}

uint16_t DosNameOfHostFile(const std::string& hostPath, std::string& dosPath) {
  const std::string real = HostRealPath(hostPath);
  if (real.empty() || HostFileInfo(real, true).Kind != HostKind::Regular) return DosFileNotFound;
  const std::string dir = real.substr(0, std::max<size_t>(real.rfind('/'), 1)), name = real.substr(real.rfind('/') + 1);
  uint8_t drive = 0;
  std::vector<std::string> folders;
  if (!DriveHolding(dir, drive, folders)) {
    int free = -1;
    for (int d = 25; d >= 3 && free < 0; --d)
      if (Machine.Drives[d].empty()) free = d;
    if (free < 0) return DosInvalidDrive;
    Machine.Drives[free] = dir;
    drive = static_cast<uint8_t>(free);
    folders.clear();
  }
  const std::string shortName = ShortNameIn(dir, name);
  if (shortName.empty()) return DosFileNotFound;
  std::string path;
  for (const std::string& f : folders) path += (path.empty() ? "" : "\\") + f;
  if (drive == Dos.CurrentDrive && path == Dos.CurrentDir[drive]) {
    dosPath = shortName;
  } else {
    dosPath = std::string(1, static_cast<char>('A' + drive)) + ":\\" + path + (path.empty() ? "" : "\\") + shortName;
  }
  return DosOk;
}
