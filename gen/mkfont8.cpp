// Build-time generator of the fonts 8 pixels wide: the graphics library's
// built-in 8 x 8 font, and the 8 x 16 font of the English texts.
//
// Usage: mkfont8 CONSOLEFONT.psf.gz OUT.cpp [ROWS]
// Reads a PSF1 console font with a cell ROWS pixels high (8 when not given)
// and a Unicode table (the Debian *-VGA8 and *-VGA16 fonts) and writes a C++
// source file defining `const uint8_t Font8xROWS[256][ROWS]`: the IBM PC
// character set (code page 437), one byte per row, the most significant bit
// the leftmost pixel. Characters the console font does not have are blank.
#include <iconv.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The graphic symbols of the IBM PC character set at the control codes 1 ... 31 and 127.
const uint32_t kLowSymbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

uint32_t Cp437ToUnicode(iconv_t cd, int code) {
  if (code < 32) return kLowSymbols[code];
  if (code == 127) return 0x2302;
  if (code < 127) return static_cast<uint32_t>(code);
  char in = static_cast<char>(code);
  uint32_t out = 0;
  char* inp = &in;
  size_t inleft = 1;
  char* outp = reinterpret_cast<char*>(&out);
  size_t outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mkfont8 FONT.psf.gz OUT.cpp [ROWS]\n");
    return 2;
  }
  const int height = argc == 4 ? std::atoi(argv[3]) : 8;
  if (height != 8 && height != 16) {
    std::fprintf(stderr, "mkfont8: ROWS is 8 or 16\n");
    return 2;
  }
  gzFile gz = gzopen(argv[1], "rb");
  if (!gz) {
    std::fprintf(stderr, "mkfont8: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> data;
  uint8_t chunk[4096];
  int got;
  while ((got = gzread(gz, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  gzclose(gz);
  // PSF1: magic 36 04, mode (bit 0: 512 glyphs, bit 1: Unicode table), bytes per glyph.
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04 || data[3] != height || !(data[2] & 0x02)) {
    std::fprintf(stderr, "mkfont8: %s is not a %d-row PSF1 font with a Unicode table\n", argv[1], height);
    return 1;
  }
  const size_t rows = static_cast<size_t>(height);
  size_t glyphCount = (data[2] & 0x01) ? 512 : 256;
  size_t table = 4 + glyphCount * rows;
  if (data.size() < table) {
    std::fprintf(stderr, "mkfont8: %s is truncated\n", argv[1]);
    return 1;
  }
  // The Unicode table: for each glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts sequences.
  std::map<uint32_t, size_t> glyphOf;
  size_t pos = table;
  for (size_t g = 0; g < glyphCount && pos + 1 < data.size(); ++g) {
    bool sequence = false;
    while (pos + 1 < data.size()) {
      uint32_t u = data[pos] | (data[pos + 1] << 8);
      pos += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) sequence = true;
      if (!sequence && !glyphOf.count(u)) glyphOf[u] = g;
    }
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "mkfont8: iconv has no CP437\n");
    return 1;
  }
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "mkfont8: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated at build time from %s: the 8 x %d font.\n", argv[1], height);
  std::fprintf(out, "#include <cstdint>\n\nextern const uint8_t Font8x%d[256][%d];\n", height, height);
  std::fprintf(out, "const uint8_t Font8x%d[256][%d] = {\n", height, height);
  int missing = 0;
  for (int c = 0; c < 256; ++c) {
    uint32_t u = Cp437ToUnicode(cd, c);
    auto it = glyphOf.find(u);
    const uint8_t* glyph = nullptr;
    if (c != 0 && c != 32 && c != 255 && it != glyphOf.end()) glyph = &data[4 + it->second * rows];
    if (!glyph && c != 0 && c != 32 && c != 255) ++missing;
    std::fprintf(out, "    {");
    for (int r = 0; r < height; ++r) std::fprintf(out, "0x%02X%s", glyph ? glyph[r] : 0, r < height - 1 ? ", " : "");
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
  std::fclose(out);
  iconv_close(cd);
  std::printf("mkfont8: 256 characters, %d without a glyph\n", missing);
  return 0;
}
