// Whole-file writes through a temporary file, and the clean-up of the
// temporary files a killed save left behind.
#include "files/wholefile.h"

#include <string>
#include <vector>

#include "machine/dos.h"

bool WriteFileWhole(std::string_view name, const std::function<bool(int16_t handle)>& write) {
  RemoveLeftTemporariesBeside(name);
  std::string temp;
  int16_t h = -1;
  if (DosCreateTemp(name, temp, h) != DosOk) return false;
  bool ok = write(h);
  // DosClose stands first in the condition so that it runs even after a failed write; a failed
  // close also keeps the old file.
  ok = DosClose(h) == DosOk && ok;
  if (ok) ok = DosReplace(temp, name) == DosOk;
  if (!ok) DosDelete(temp);
  return ok;
}

void RemoveLeftTemporaries(std::string_view dir) {
  const std::string d(dir);
  std::vector<std::string> left;
  DosSearch search;
  // Names are gathered first and deleted after the search ends, so the directory does not change
  // under it.
  for (uint16_t r = DosFindFirst(d + DosTempMask, 0, search); r == DosOk; r = DosFindNext(search))
    if (DosIsTempName(search.Name)) left.push_back(search.Name);
  for (const std::string& name : left) DosDeleteLeftover(d + name);
}

void RemoveLeftTemporariesBeside(std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  // The separator stays: "C:\SUB\A.GSG" gives "C:\SUB\", "C:A.GSG" gives "C:", and a bare name
  // gives an empty directory.
  RemoveLeftTemporaries(name.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
}
