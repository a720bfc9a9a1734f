// What the fuzz targets share: a headless platform in graphics mode with drive
// C: at a temporary folder (in memory when fuzz/run starts the target), files
// put there and rewritten in place for each input, and the check that ends a
// run. A target sets up once and resets only what an input touched.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "machine/dos.h"
#include "machine/graph.h"
#include "support.h"

// A script that never runs out while a target runs.
inline constexpr const char* kFuzzScript = "wait 2000000000\n";

// The folder of drive C:, made and the platform started at the first call.
inline const std::string& FuzzDrive() {
  static std::unique_ptr<TempDir> dir;
  if (!dir) {
    dir = std::make_unique<TempDir>();
    StartHeadlessGraphics(kFuzzScript, dir->Path);
  }
  return dir->Path;
}

// A finding: says what is wrong and aborts, which libFuzzer reports with the input.
#define FUZZ_CHECK(cond, ...)                                    \
  do {                                                           \
    if (!(cond)) {                                               \
      std::fprintf(stderr, "check failed: %s: ", #cond);         \
      std::fprintf(stderr, __VA_ARGS__);                         \
      std::fprintf(stderr, "\n");                                \
      std::abort();                                              \
    }                                                            \
  } while (0)

// A file of the drive that each input rewrites: kept open, its bytes written
// in place and the file cut to their length.
struct FuzzFile {
  explicit FuzzFile(const std::string& path) : Path(path), Fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;
  ~FuzzFile() { close(Fd); }
  void Put(const void* data, size_t size) const {
    if (pwrite(Fd, data, size, 0) != static_cast<ssize_t>(size) || ftruncate(Fd, static_cast<off_t>(size)) != 0)
      std::abort();
  }
  std::string Path;
  int Fd;
};

// No DOS file may be left open by a reader.
inline void CheckNoOpenFiles(const char* what) {
  FUZZ_CHECK(DosOpenHandles() == 0, "%s left %d file(s) open", what, DosOpenHandles());
}
