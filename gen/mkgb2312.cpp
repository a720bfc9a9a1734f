// Build-time generator of the table from GB2312 to Unicode that the window's
// title is converted with: each of the 94 x 94 two-byte codes of EUC-CN
// (first and second byte 0xA1 ... 0xFE) as the C library's iconv converts
// it, 0 where GB2312 has no character. The program then needs no iconv of
// its own at run time, in the window as in the page.
//   mkgb2312 OUT.cpp
#include <iconv.h>

#include <cstdint>
#include <cstdio>

namespace {

// The character of the code Lead, Trail; 0 when there is none.
uint32_t CharacterOf(iconv_t cd, int lead, int trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  uint32_t out = 0;
  char* inp = in;
  size_t inleft = sizeof in;
  char* outp = reinterpret_cast<char*>(&out);
  size_t outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0 || outleft != 0) return 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkgb2312 OUT.cpp\n");
    return 2;
  }
  iconv_t cd = iconv_open("UTF-32LE", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "mkgb2312: iconv has no GB2312\n");
    return 1;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::fprintf(stderr, "mkgb2312: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out, "// Generated at build time from the C library's iconv: GB2312 to Unicode.\n");
  std::fprintf(out, "#include <cstdint>\n\nextern const uint16_t Gb2312Unicode[94][94];\n");
  std::fprintf(out, "const uint16_t Gb2312Unicode[94][94] = {\n");
  int characters = 0;
  for (int lead = 0xA1; lead <= 0xFE; ++lead) {
    std::fprintf(out, "  {");
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const uint32_t c = CharacterOf(cd, lead, trail);
      if (c > 0xFFFF) {
        std::fprintf(stderr, "mkgb2312: %02X%02X is U+%X, outside the 16-bit table\n", lead, trail, c);
        return 1;
      }
      if (c) ++characters;
      std::fprintf(out, "%s0x%04X", trail == 0xA1 ? "" : (trail - 0xA1) % 12 == 0 ? ",\n   " : ", ", c);
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
  iconv_close(cd);
  if (std::fclose(out) != 0 || characters < 7000) {
    std::fprintf(stderr, "mkgb2312: %d characters; a GB2312 table has 7445\n", characters);
    return 1;
  }
  return 0;
}
