// Build-time generator of the graphics driver file "egavga.bgi": our driver's
// signature, which InitGraph checks when it enters graphics mode.
//
// Usage: mkdriver OUT
#include <cstdio>

#include "machine/driver_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkdriver OUT\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(kDriverSignature, 1, kDriverSignatureLength, out) != kDriverSignatureLength ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "mkdriver: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
