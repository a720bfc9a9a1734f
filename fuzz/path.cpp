// Fuzzes SplitPath and the file-name services on any name: IsWildcard,
// NameAndExt, FileExists, CanCreate, and the DOS open, search and change of
// directory that the File menu runs with a typed name. What CanCreate does
// to the folders is watched as it happens (inotify): no entry but the
// temporary file of its test may come or go, and that one must be gone
// again; every 256th input the whole tree is compared besides.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>
#include <string>
#include <string_view>

#include "common/path.h"
#include "files/filenames.h"
#include "fuzz.h"
#include "host/settings.h"
#include "machine/config.h"
#include "menus/filemenu.h"

namespace fs = std::filesystem;

namespace {

// Drive C: is the folder C inside the temporary folder; the file OUTSIDE.GSG
// beside it must stay out of every name's reach.
std::string Root() {
  static const std::string root = [] {
    const std::string top = FuzzDrive();
    const std::string c = top + "/C";
    WriteFile(c + "/PIC.GSG", "QZ\x00\x01\x00\x01" + std::string(15, '\0'));
    WriteFile(c + "/hzk16", "font");
    WriteFile(c + "/Mixed.Gsg", "mixed");
    WriteFile(c + "/longfilename.txt", "long");
    WriteFile(c + "/SUB/A.GSG", "a");
    WriteFile(c + "/SUB/DEEP/B.GSG", "b");
    WriteFile(c + "/RO.GSG", "read-only");
    fs::permissions(c + "/RO.GSG", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteFile(top + "/OUTSIDE.GSG", "OUTSIDE");
    Machine.Drives[2] = c;
    return top;
  }();
  return root;
}

// Every entry of the temporary folder's four folders, by name, with the size
// and the permissions of the files: what no file-name service may change.
std::string Tree() {
  static const std::string folders[] = {Root(), Root() + "/C", Root() + "/C/SUB", Root() + "/C/SUB/DEEP"};
  std::string tree;
  for (const std::string& folder : folders) {
    DIR* d = opendir(folder.c_str());
    FUZZ_CHECK(d, "%s cannot be listed", folder.c_str());
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      struct stat st;
      if (fstatat(dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      tree += folder + "/" + n + " " + std::to_string(S_ISREG(st.st_mode) ? st.st_size : 0) + " " +
              std::to_string(st.st_mode) + "\n";
    }
    closedir(d);
  }
  return tree;
}

// The changes of the four folders' entries, as the kernel reports them.
int Watching() {
  static const int fd = [] {
    const int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    FUZZ_CHECK(in >= 0, "no inotify");
    for (const std::string& f : {Root(), Root() + "/C", Root() + "/C/SUB", Root() + "/C/SUB/DEEP"})
      FUZZ_CHECK(inotify_add_watch(in, f.c_str(), IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVE) >= 0,
                 "%s cannot be watched", f.c_str());
    return in;
  }();
  return fd;
}

// Every change since the last call: only temporary files of a save's test
// (DosIsTempName), each made and deleted again.
void CheckChanges(const char* what) {
  alignas(inotify_event) char buffer[16384];
  std::vector<std::string> made;
  for (ssize_t n; (n = read(Watching(), buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = e->len > 0 ? e->name : "";
      FUZZ_CHECK(DosIsTempName(name) && (e->mask & (IN_CREATE | IN_DELETE | IN_MODIFY)) && !(e->mask & IN_ISDIR),
                 "%s changed \"%s\" (inotify mask %x)", what, name.c_str(), e->mask);
      if (e->mask & IN_CREATE) made.push_back(name);
      if (e->mask & IN_DELETE) made.erase(std::remove(made.begin(), made.end(), name), made.end());
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  FUZZ_CHECK(made.empty(), "%s left \"%s\" behind", what, made.empty() ? "" : made[0].c_str());
}

void CheckSplit(std::string_view path) {
  const PathParts p = SplitPath(path);
  FUZZ_CHECK(p.Dir.size() <= 67 && p.Name.size() <= 8 && p.Ext.size() <= 4, "parts of %zu, %zu, %zu bytes",
             p.Dir.size(), p.Name.size(), p.Ext.size());
  FUZZ_CHECK(path.substr(0, p.Dir.size()) == p.Dir, "the directory part is not the path's start");
  FUZZ_CHECK(p.Dir.empty() || p.Dir.back() == '\\' || p.Dir.back() == ':' || p.Dir.size() == 67,
             "the directory part does not end at a backslash or colon");
  FUZZ_CHECK(p.Name.find_first_of("\\:.") == std::string::npos, "the base name holds a separator or a dot");
  FUZZ_CHECK(p.Ext.empty() || p.Ext[0] == '.', "the extension does not start with its dot");
  FUZZ_CHECK(p.Ext.find_first_of("\\:") == std::string::npos, "the extension holds a separator");
  FUZZ_CHECK(NameAndExt(path) == p.Name + p.Ext, "NameAndExt is not the base name and extension");
  FUZZ_CHECK(IsWildcard(path) == (p.Name == "*" || p.Ext == ".*"), "IsWildcard is wrong");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string top = Root();
  // The name is the input itself, so that a read past its end shows.
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  Dos.CurrentDrive = 2;
  for (auto& d : Dos.CurrentDir) d.clear();
  static const std::string before = (Watching(), Tree());
  static uint64_t inputs = 0;

  CheckSplit(name);
  const bool exists = FileExists(name);
  if (name.empty()) FUZZ_CHECK(!exists, "FileExists of the empty name");
  int16_t h = -1;
  if (DosOpen(name, DosReadOnly, h) == DosOk) {
    char head[8] = {};
    uint16_t got = 0;
    DosRead(h, head, 7, got);
    DosClose(h);
    FUZZ_CHECK(std::string_view(head, got) != "OUTSIDE", "a file outside drive C: was opened");
  }
  CanCreate(name);
  CheckNoOpenFiles("CanCreate");
  CheckChanges("CanCreate");
  if (++inputs % 256 == 0) FUZZ_CHECK(Tree() == before, "CanCreate changed the files");

  DosSearch search;
  if (DosFindFirst(name, AttrAnyFile, search) == DosOk) {
    int n = 0;
    do {
      FUZZ_CHECK(!search.Name.empty() && search.Name != "OUTSIDE.GSG", "the search found \"%s\"",
                 search.Name.c_str());
      ++n;
    } while (DosFindNext(search) == DosOk && n < 100);
  }
  if (DosChangeDir(name) == DosOk) {
    FileExists("PIC.GSG");
    FUZZ_CHECK(!FileExists("OUTSIDE.GSG"), "a file outside drive C: is found after a change of directory");
  }
  CheckNoOpenFiles("the file-name services");
  CheckChanges("the file-name services");
  return 0;
}
