// Fuzzes the DOS file services on a drive full of what DOS must not take for
// files: links inside and out of the drive (to files, to folders, dangling),
// a FIFO, a socket and links to devices. Each input is up to four operations
// (open, create, delete, rename, replace, temporary files, the create test,
// leftovers, search, attributes, change of directory), each on names built
// from a table of parts or from the input's own bytes. Checked after each:
// nothing outside the drive changed (watched by inotify), no handle ever
// reaches anything but a regular file, no search or attribute shows what is
// not a regular file or a directory, no open waits, and nothing stays open.
// What an input changed inside the drive is put back after it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <strings.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz.h"
#include "machine/config.h"
#include "machine/dos.h"

namespace {

// An entry of the drive as it is set up, by its host name inside C/.
struct Entry {
  const char* Name;
  enum Kind { File, Folder, Link, Fifo, Socket } What;
  const char* Is;  // a file's bytes, a link's target
};
const Entry kEntries[] = {
    {"REAL.GSG", Entry::File, "REAL"},
    {"SUB", Entry::Folder, ""},
    {"SUB/INNER.GSG", Entry::File, "INNER"},
    {"LINKIN.GSG", Entry::Link, "REAL.GSG"},
    {"LINKOUT.GSG", Entry::Link, "../OUTSIDE.GSG"},
    {"DANGLE.GSG", Entry::Link, "../NOWHERE.GSG"},
    {"DANGIN.GSG", Entry::Link, "NOWHERE2.GSG"},
    {"NULL.GSG", Entry::Link, "/dev/null"},
    {"ZERO.GSG", Entry::Link, "/dev/zero"},
    {"OUTLINK", Entry::Link, "../OUTDIR"},
    {"SUBLINK", Entry::Link, "SUB"},
    {"FIFO.GSG", Entry::Fifo, ""},
    {"SOCK.GSG", Entry::Socket, ""},
};

// What DOS must never open: the names of the drive's root that are no
// regular file (or lead to none).
const char* const kNoFiles[] = {"DANGLE.GSG", "DANGIN.GSG", "NULL.GSG", "ZERO.GSG", "FIFO.GSG", "SOCK.GSG"};

// The parts names are made of.
const char* const kParts[] = {"REAL.GSG", "LINKIN.GSG", "LINKOUT.GSG", "DANGLE.GSG", "DANGIN.GSG", "NULL.GSG",
                              "ZERO.GSG", "FIFO.GSG",   "SOCK.GSG",    "OUTLINK\\",  "SUBLINK\\",  "SUB\\",
                              "INNER.GSG", "NEW.GSG",   "..\\",        "C:\\",       "\\",         "*.*",
                              "~QM00001.TMP", "OUTSIDE.GSG", "NOWHERE.GSG", "IN.GSG", "D:\\", "."};

std::string Top() {
  static const std::string top = FuzzDrive();
  return top;
}
std::string C() { return Top() + "/C"; }

void Make(const Entry& e) {
  const std::string path = C() + "/" + e.Name;
  switch (e.What) {
    case Entry::File: WriteFile(path, e.Is); break;
    case Entry::Folder: mkdir(path.c_str(), 0755); break;
    case Entry::Link: FUZZ_CHECK(symlink(e.Is, path.c_str()) == 0, "cannot make the link %s", e.Name); break;
    case Entry::Fifo: FUZZ_CHECK(mkfifo(path.c_str(), 0644) == 0, "cannot make the FIFO"); break;
    case Entry::Socket: {
      const int s = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
      FUZZ_CHECK(path.size() < sizeof a.sun_path && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0,
                 "cannot make the socket %s", path.c_str());
      close(s);
      break;
    }
  }
}

// Removes whatever is at Path, a folder with what it holds.
void Remove(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) Remove(path + "/" + e->d_name);
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// The watches: outside the drive (any change is a finding: a file written,
// made, renamed or deleted there; reading is allowed) and inside it (what
// to put back).
struct Watches {
  int Fd = -1;
  int Outside = -1, OutDir = -1, Drive = -1, Sub = -1;
};
constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVE | IN_CLOSE_WRITE;

Watches& Watched() {
  static Watches w = [] {
    WriteFile(Top() + "/OUTSIDE.GSG", "OUTSIDE");
    WriteFile(Top() + "/OUTDIR/IN.GSG", "OUTDIR");
    mkdir(C().c_str(), 0755);
    for (const Entry& e : kEntries) Make(e);
    Machine.Drives[2] = C();
    Watches m;
    m.Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m.Outside = inotify_add_watch(m.Fd, Top().c_str(), kChanges);
    m.OutDir = inotify_add_watch(m.Fd, (Top() + "/OUTDIR").c_str(), kChanges);
    m.Drive = inotify_add_watch(m.Fd, C().c_str(), kChanges);
    m.Sub = inotify_add_watch(m.Fd, (C() + "/SUB").c_str(), kChanges);
    FUZZ_CHECK(m.Fd >= 0 && m.Outside >= 0 && m.OutDir >= 0 && m.Drive >= 0 && m.Sub >= 0, "no inotify");
    return m;
  }();
  return w;
}

// Reads the watches: a change outside the drive is a finding (but for the
// drive's own folder C, whose times the watch of the top sees change); the
// names changed inside are added to Changed.
void ReadWatches(std::set<std::string>& changed, const char* what) {
  const Watches& w = Watched();
  alignas(inotify_event) char buffer[16384];
  for (ssize_t n; (n = read(w.Fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = e->len > 0 ? e->name : "";
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & IN_IGNORED) continue;
      if (e->wd == w.Outside && name == "C" && !(e->mask & (IN_DELETE | IN_MOVE))) continue;
      FUZZ_CHECK(e->wd != w.Outside && e->wd != w.OutDir, "%s: outside the drive \"%s\" changed (mask %x)", what,
                 name.c_str(), e->mask);
      if (e->wd == w.Sub && !name.empty()) changed.insert("SUB/" + name);
      else if (e->wd == w.Drive && !name.empty()) changed.insert(name);
    }
  }
}

// Puts back the entries an input changed: an entry of the drive's as it was
// set up, anything else removed. A folder SUB made anew is watched anew.
void PutBack(const std::set<std::string>& changed) {
  for (const std::string& name : changed) {
    Remove(C() + "/" + name);
    for (const Entry& e : kEntries) {
      const std::string_view entry = e.Name;
      if (entry == name || (name == "SUB" && entry.substr(0, 4) == "SUB/")) Make(e);
    }
    if (name == "SUB") {
      Watches& w = Watched();
      w.Sub = inotify_add_watch(w.Fd, (C() + "/SUB").c_str(), kChanges);
    }
  }
}

// The host folder of a full DOS name's folder (C:\\SUB\\NAME.GSG gives C/SUB),
// and the last name; false for a name of no drive C:.
bool HostPlace(const std::string& full, std::string& folder, std::string& last) {
  if (full.size() < 3 || full.compare(0, 3, "C:\\") != 0) return false;
  folder = C();
  last = full.substr(3);
  const size_t cut = last.rfind('\\');
  if (cut != std::string::npos) {
    std::string dirs = last.substr(0, cut);
    for (char& ch : dirs)
      if (ch == '\\') ch = '/';
    folder += "/" + dirs;
    last = last.substr(cut + 1);
  }
  return true;
}

// The names of a host folder, in capitals as DOS shows them, that are a
// regular file or a folder, following links.
std::set<std::string> FilesAndFolders(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, 0) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
    std::string n = e->d_name;
    for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    names.insert(n);
  }
  closedir(d);
  return names;
}

// A name from the input: parts of the table or the input's own bytes, up to
// a byte 0; Pos moves past what was read.
std::string Name(const uint8_t* data, size_t size, size_t& pos) {
  std::string name;
  while (pos < size && name.size() < 80) {
    const uint8_t b = data[pos++];
    if (b == 0) break;
    if (b >= 0xE0) name += kParts[(b - 0xE0) % (sizeof kParts / sizeof kParts[0])];
    else name += static_cast<char>(b);
  }
  return name;
}

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Names DOS took for files or folders, all in the folder of the first, must
// be such on the host too. The first is a path; the others are names of its
// folder as a search gives them.
void CheckSeen(const std::string& first, const std::vector<std::string>& others, const char* what) {
  std::string full, folder, last;
  if (DosFullName(first, full) != DosOk || !HostPlace(full, folder, last)) return;
  if (last.empty()) return;  // a drive's root
  const std::set<std::string> there = FilesAndFolders(folder);
  FUZZ_CHECK(there.count(Upper(last)), "%s showed %s in %s, which is no file or folder there", what, first.c_str(),
             folder.c_str());
  for (const std::string& name : others)
    FUZZ_CHECK(there.count(name), "%s showed %s in %s, which is no file or folder there", what, name.c_str(),
               folder.c_str());
}

void Operate(uint8_t op, const std::string& a, const std::string& b) {
  int16_t h = -1;
  uint8_t attr = 0;
  std::string text;
  const uint8_t mode = op / 16 % 3;
  switch (op % 16) {
    case 0:
      if (DosOpen(a, mode, h) == DosOk) {
        CheckSeen(a, {}, "an open");
        uint16_t written = 0;
        if (mode != DosReadOnly) DosWrite(h, "x", 1, written);
        DosClose(h);
      }
      break;
    case 1:
      if (DosCreate(a, h) == DosOk) {
        uint16_t written = 0;
        DosWrite(h, "made", 4, written);
        DosClose(h);
      }
      break;
    case 2: DosDelete(a); break;
    case 3: DosRename(a, b); break;
    case 4: DosReplace(a, b); break;
    case 5:
      if (DosCreateTemp(a, text, h) == DosOk) {
        DosClose(h);
        if (op & 0x10) DosDelete(text);
      }
      break;
    case 6: DosTestCreate(a); break;
    case 7: DosDeleteLeftover(a); break;
    case 8:
      if (DosGetAttributes(a, attr) == DosOk) CheckSeen(a, {}, "the attributes");
      break;
    case 9: {
      DosSearch search;
      int n = 0;
      const size_t cut = a.find_last_of("\\/:");
      std::vector<std::string> found;
      for (uint16_t r = DosFindFirst(a, AttrAnyFile, search); r == DosOk && n < 64; r = DosFindNext(search), ++n)
        found.push_back(search.Name);
      const std::string folder = cut == std::string::npos ? "" : a.substr(0, cut + 1);
      if (!found.empty()) CheckSeen(folder + found[0], found, "a search");
      break;
    }
    case 10: DosChangeDir(a); break;
    case 11: DosFullName(a, text); break;
    case 12: DosSameFile(a, b); break;
    default:
      // An open of what is no file, which must be refused, and never wait.
      for (const char* no : kNoFiles)
        FUZZ_CHECK(DosOpen(std::string("C:\\") + no, mode, h) != DosOk, "%s was opened", no);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Watched();
  Dos.CurrentDrive = 2;
  for (auto& d : Dos.CurrentDir) d.clear();
  std::set<std::string> changed;
  size_t pos = 0;
  for (int ops = 0; ops < 4 && pos < size; ++ops) {
    const uint8_t op = data[pos++];
    const std::string a = Name(data, size, pos), b = Name(data, size, pos);
    Operate(op, a, b);
    FUZZ_CHECK(DosOpenHandles() == 0, "operation %d left %d file(s) open", op, DosOpenHandles());
    ReadWatches(changed, "an operation");
  }
  DosCloseAllHandles();
  ReadWatches(changed, "an input");
  PutBack(changed);
  ReadWatches(changed, "putting back");
  return 0;
}
