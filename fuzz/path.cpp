// Fuzzes SplitPath and the file-name services on any name: IsWildcard,
// NameAndExt, FileExists, CanCreate, and the DOS open, search and change of
// directory that the File menu runs with a typed name.
#include <cstdint>
#include <filesystem>
#include <map>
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

// Every entry under the temporary folder with its size and permissions.
std::map<std::string, std::string> Tree() {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(Root())) {
    std::error_code ec;
    const auto size = e.is_regular_file() ? e.file_size(ec) : 0;
    tree[e.path().string()] = std::to_string(size) + " " + std::to_string(static_cast<int>(e.status().permissions()));
  }
  return tree;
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
  static const std::map<std::string, std::string> before = Tree();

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
  FUZZ_CHECK(Tree() == before, "CanCreate changed the files");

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
  return 0;
}
