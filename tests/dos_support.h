// Shared support of the DOS tests: a read-only host file, a DOS file read
// whole, and the names a directory search finds.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos.h"

inline void ReadOnly(const std::string& path) { chmod(path.c_str(), 0444); }

// Opens, reads all of and closes a DOS file; false when it cannot be opened.
inline bool DosSlurp(const std::string& name, std::string& out) {
  int16_t h = -1;
  if (DosOpen(name, DosReadOnly, h) != DosOk) return false;
  out.clear();
  char buf[512];
  uint16_t got = 0;
  while (DosRead(h, buf, sizeof buf, got) == DosOk && got > 0) out.append(buf, got);
  DosClose(h);
  return true;
}

// Every name a directory search finds, in order.
inline std::vector<std::string> Search(const std::string& mask, uint8_t attr, uint16_t* first = nullptr) {
  std::vector<std::string> names;
  DosSearch s;
  uint16_t err = DosFindFirst(mask, attr, s);
  if (first) *first = err;
  for (uint16_t e = err; e == DosOk; e = DosFindNext(s)) names.push_back(s.Name);
  return names;
}
