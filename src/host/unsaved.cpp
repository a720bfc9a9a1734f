// The picture with unsaved changes kept in the folder of unsaved pictures.
#include "host/unsaved.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <vector>

#include "format/gsg.h"
#include "format/png.h"
#include "format/unsaved.h"
#include "host/settings.h"
#include "host/writefile.h"
#include "machine/hostcalls.h"
#include "machine/requests.h"
#include "machine/title.h"
#include "machine/unsaved.h"

namespace {

struct Keeping {
  uint64_t Written = 0;                                         // the Unsaved.Changes written last
  int64_t WrittenUs = std::numeric_limits<int64_t>::min() / 2;  // when
  std::map<uint32_t, std::string> Copies;                       // each drawing's copy of this run, by its base
  std::string Last;                                             // the base written last
  std::string Failed;                                           // why the last write failed, or ""
} keeping;

#if defined(__EMSCRIPTEN__)
// The page keeps its unsaved picture in the browser's storage itself and
// has no such folder: there, nothing is written.
bool Keep() { return false; }
#else
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Makes the folder and the folders above it, private to the user.
bool MakeFolder(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &t);
  return text;
}

// The base for a new copy of the drawing: its name and the time, with a
// serial when another picture took that second already (its own earlier copy
// may be replaced).
std::string NewBase(const std::string& dir, const std::string& stem, const std::string& mine) {
  UnsavedName n{stem, LocalTime(), 1};
  for (;; ++n.Serial) {
    const std::string base = dir + "/" + UnsavedBase(n);
    if (base == mine || (!Exists(base + ".gsg") && !Exists(base + ".png"))) return base;
  }
}

bool WriteGsg(std::FILE* f, const UnsavedPicture& p) {
  const auto head = EncodeGsgHeader(GsgHeader{p.Width, p.Height, p.Background});
  return std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
         std::fwrite(p.Pixels.data(), 1, p.Pixels.size(), f) == p.Pixels.size();
}

bool WritePng(std::FILE* f, const UnsavedPicture& p) {
  uint8_t palette[16][3];
  ShownPalette(p.Background, palette);
  std::vector<uint8_t> png;
  return EncodeIndexedPng(p.Pixels.data(), p.Width, p.Height, palette, png).empty() &&
         std::fwrite(png.data(), 1, png.size(), f) == png.size();
}

// Removes the oldest kept pictures beyond the newest UnsavedKept, with both
// their files; no other file of the folder.
void KeepNewest(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) names.push_back(e->d_name);
  closedir(d);
  const std::vector<UnsavedEntry> entries = UnsavedEntries(names);
  for (size_t i = UnsavedKept; i < entries.size(); ++i)
    for (const std::string& file : entries[i].Files) unlink((dir + "/" + file).c_str());
}

// Writes the picture handed over last; false (with the reason kept) when it
// could not be written.
bool Keep() {
  const UnsavedPicture& p = Unsaved.Picture;
  const std::string& dir = Host.UnsavedDir;
  keeping.WrittenUs = HostMicroseconds();
  if (!MakeFolder(dir)) {
    keeping.Failed = dir + ": " + std::strerror(errno);
    return false;
  }
  const std::string mine = keeping.Copies.count(p.Drawing) ? keeping.Copies[p.Drawing] : "";
  const std::string base = NewBase(dir, UnsavedStem(Gb2312ToUtf8(p.Name)), mine);
  std::string why;
  const auto gsg = [](std::FILE* f) { return WriteGsg(f, Unsaved.Picture); };
  const auto png = [](std::FILE* f) { return WritePng(f, Unsaved.Picture); };
  const bool ok =
      WriteHostFileWhole(base + ".gsg", gsg, why, true) && WriteHostFileWhole(base + ".png", png, why, true);
  if (!ok) {
    keeping.Failed = why;
    return false;
  }
  if (!mine.empty() && mine != base) {
    unlink((mine + ".gsg").c_str());
    unlink((mine + ".png").c_str());
  }
  keeping.Copies[p.Drawing] = base;
  keeping.Last = base;
  keeping.Failed.clear();
  keeping.Written = Unsaved.Changes;
  KeepNewest(dir);
  return true;
}
#endif

}  // namespace

void ResetUnsavedKeeping() {
  keeping = Keeping{};
  Unsaved = UnsavedState{};
}

void KeepUnsavedWhenDue() {
  if (Host.UnsavedDir.empty() || !Unsaved.Unsaved || Unsaved.Changes == keeping.Written) return;
  // Unsaved for the interval, and written no sooner than the interval ago;
  // at once when the window is asked to close (the session may be ending).
  // A failed write is tried again after the interval, or a second later
  // for a close.
  const int64_t now = HostMicroseconds(), since = std::max(Unsaved.SinceUs, keeping.WrittenUs);
  const bool closing = WindowRequestPending(WindowRequest::Close) && now - keeping.WrittenUs >= 1'000'000;
  if (now - since < KeepIntervalUs && !closing) return;
  Keep();
}

int64_t UnsavedKeepDueUs() {
  if (Host.UnsavedDir.empty() || !Unsaved.Unsaved || Unsaved.Changes == keeping.Written) return -1;
  return std::max(Unsaved.SinceUs, keeping.WrittenUs) + KeepIntervalUs;
}

void HostKeepUnsavedNow() {
  if (!Host.UnsavedDir.empty() && Unsaved.Unsaved && Unsaved.Changes != keeping.Written) Keep();
}

void KeepUnsavedAtEnd() {
  if (Host.UnsavedDir.empty() || !Unsaved.Unsaved) return;
  if (Unsaved.Changes != keeping.Written) Keep();
  if (keeping.Written == Unsaved.Changes)
    std::fprintf(stderr,
                 "quilmara: the picture's unsaved changes are kept in %s.gsg (quilmara-gsg unsaved lists them)\n",
                 keeping.Last.c_str());
  else
    std::fprintf(stderr, "quilmara: the picture's unsaved changes could not be kept: %s\n", keeping.Failed.c_str());
}

std::string LastUnsavedCopy() { return keeping.Last; }
