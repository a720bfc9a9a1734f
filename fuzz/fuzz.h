// What the fuzz targets share: a headless platform in graphics mode with drive
// C: at a temporary folder, files put there, and the check that ends a run.
#pragma once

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

// No DOS file may be left open by a reader.
inline void CheckNoOpenFiles(const char* what) {
  FUZZ_CHECK(DosOpenHandles() == 0, "%s left %d file(s) open", what, DosOpenHandles());
}
