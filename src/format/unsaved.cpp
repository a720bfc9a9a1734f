// The names of the kept unsaved pictures and their folder.
#include "format/unsaved.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Makes and reads back the names of kept pictures, and groups a folder's file names into one entry
// per picture. UnsavedStem cleans a name for use as the stem, UnsavedBase joins stem, time and
// serial, and ParseUnsavedName takes them apart from the end, so a stem may itself hold dashes.
// UnsavedEntries parses each name, builds it again and keeps it only when both agree.
bool Digits(const std::string& s, size_t from, size_t n) {
  if (from + n > s.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string UnsavedFolder(const std::string& setting, const std::string& xdgStateHome, const std::string& home) {
  if (!setting.empty()) return setting;
  if (!xdgStateHome.empty()) return xdgStateHome + "/quilmara/unsaved";
  if (!home.empty()) return home + "/.local/state/quilmara/unsaved";
  return "";
}

std::string UnsavedBase(const UnsavedName& n) {
  return n.Stem + "-" + n.Time + (n.Serial > 1 ? "-" + std::to_string(n.Serial) : "");
}

bool ParseUnsavedName(const std::string& file, UnsavedName& n) {
  std::string base = file;
  if (EndsWith(base, ".gsg") || EndsWith(base, ".png")) base.resize(base.size() - 4);
  n.Serial = 1;
  // A serial after the time: "-N", N of 2 and up without a leading 0.
  const size_t dash = base.rfind('-');
  // In "PIC-YYYYMMDD-HHMMSS-2" the last dash is at 19 and the one before the time at 12, which is
  // dash - 7. Without a serial, six digits follow the last dash, too many for the limit of 4.
  if (dash != std::string::npos && dash + 1 < base.size() && base.size() - dash - 1 <= 4 &&
      Digits(base, dash + 1, base.size() - dash - 1) && base[dash + 1] != '0' && dash >= 16 && base[dash - 7] == '-') {
    n.Serial = 0;
    for (size_t i = dash + 1; i < base.size(); ++i) n.Serial = n.Serial * 10 + (base[i] - '0');
    // Only "-1" gets here, a serial UnsavedBase never writes.
    if (n.Serial < 2) return false;
    base.resize(dash);
  }
  // "-YYYYMMDD-HHMMSS" at the end, after a NAME of one byte or more.
  const size_t at = base.size() >= 17 ? base.size() - 16 : 0;
  // A base under 17 bytes has at = 0 and stops here, before base[at + 9] is read.
  if (at < 1 || base[at] != '-' || !Digits(base, at + 1, 8) || base[at + 9] != '-' || !Digits(base, at + 10, 6))
    return false;
  n.Stem = base.substr(0, at);
  n.Time = base.substr(at + 1);
  return true;
}

std::string UnsavedStem(const std::string& name) {
  // Without a separator, npos + 1 wraps to 0 and the whole name stays.
  std::string s = name.substr(name.find_last_of("\\/:") + 1);
  // The extension: after the last dot, or after the last full-width dot "．".
  const size_t dot = s.rfind('.'), wide = s.rfind("\xEF\xBC\x8E");
  if (dot != std::string::npos && (wide == std::string::npos || dot > wide)) s.resize(dot);
  else if (wide != std::string::npos) s.resize(wide);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\x7f') c = '_';
  if (!s.empty() && s[0] == '.') s[0] = '_';
  return s.empty() ? "picture" : s;
}

std::vector<UnsavedEntry> UnsavedEntries(const std::vector<std::string>& names) {
  std::map<std::string, UnsavedEntry> byBase;
  for (const std::string& file : names) {
    UnsavedName n;
    if (file.size() < 5 || !ParseUnsavedName(file, n)) continue;
    // A name without extension parses too, but fails here.
    if (UnsavedBase(n) + file.substr(file.size() - 4) != file) continue;  // ".gsg" or ".png" after the base
    UnsavedEntry& e = byBase[UnsavedBase(n)];
    e.Name = n;
    e.Files.push_back(file);
  }
  std::vector<UnsavedEntry> entries;
  for (auto& [base, e] : byBase) entries.push_back(std::move(e));
  std::sort(entries.begin(), entries.end(), [](const UnsavedEntry& a, const UnsavedEntry& b) {
    // Times have a fixed width, so text order is time order; serials compare as numbers, 10 before
    // 9.
    return a.Name.Time != b.Name.Time ? a.Name.Time > b.Name.Time : a.Name.Serial > b.Name.Serial;
  });
  return entries;
}
