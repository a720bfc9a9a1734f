// Build-time generator of the 16 x 16 GB2312 font file "hzk16" from GNU Unifont.
//
// Usage: mkhzk16 UNIFONT.hex OUT
// The output is 94 x 94 glyph records of 32 bytes in GB2312 row/cell order:
// the glyph of the code (B1, B2), both 0xA1 ... 0xFE, is record
// (B1 - 0xA1) * 94 + (B2 - 0xA1). Each record holds 16 rows of two bytes, the
// most significant bit the leftmost pixel. Codes without a character, and
// characters Unifont has no glyph for, are blank records. Narrow (8 x 16)
// Unifont glyphs are centred in the 16-pixel cell.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Glyph = std::array<uint8_t, 32>;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads "CODEPOINT:HEXBITS" lines; 32 hex digits are an 8 x 16 glyph, 64 a 16 x 16 one.
bool ReadUnifont(const char* path, std::unordered_map<uint32_t, Glyph>& glyphs) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    uint32_t code = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    std::string bits = line.substr(colon + 1);
    while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
    Glyph g{};
    if (bits.size() == 64) {
      for (int i = 0; i < 32; ++i)
        g[i] = static_cast<uint8_t>(HexDigit(bits[2 * i]) * 16 + HexDigit(bits[2 * i + 1]));
    } else if (bits.size() == 32) {
      for (int row = 0; row < 16; ++row) {
        unsigned v = static_cast<unsigned>(HexDigit(bits[2 * row]) * 16 + HexDigit(bits[2 * row + 1]));
        unsigned wide = v << 4;  // centre the 8 columns in 16: columns 4 ... 11
        g[2 * row] = static_cast<uint8_t>(wide >> 8);
        g[2 * row + 1] = static_cast<uint8_t>(wide & 0xFF);
      }
    } else {
      continue;
    }
    glyphs[code] = g;
  }
  return true;
}

// Converts one GB2312 double-byte code to a Unicode code point; 0 when it has none.
uint32_t Gb2312ToUnicode(iconv_t cd, uint8_t b1, uint8_t b2) {
  char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
  uint32_t out = 0;
  char* inp = in;
  size_t inleft = 2;
  char* outp = reinterpret_cast<char*>(&out);
  size_t outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0) return 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkhzk16 UNIFONT.hex OUT\n");
    return 2;
  }
  std::unordered_map<uint32_t, Glyph> glyphs;
  if (!ReadUnifont(argv[1], glyphs)) {
    std::fprintf(stderr, "mkhzk16: cannot read %s\n", argv[1]);
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "mkhzk16: iconv has no GB2312\n");
    return 1;
  }
  std::vector<uint8_t> font(94 * 94 * 32, 0);
  int found = 0;
  for (int b1 = 0xA1; b1 <= 0xFE; ++b1) {
    for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
      uint32_t cp = Gb2312ToUnicode(cd, static_cast<uint8_t>(b1), static_cast<uint8_t>(b2));
      if (cp == 0) continue;
      auto it = glyphs.find(cp);
      if (it == glyphs.end()) continue;
      std::memcpy(&font[((b1 - 0xA1) * 94 + (b2 - 0xA1)) * 32], it->second.data(), 32);
      ++found;
    }
  }
  iconv_close(cd);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  if (!out) {
    std::fprintf(stderr, "mkhzk16: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("mkhzk16: %d glyphs\n", found);
  return 0;
}
