// The pictures of other programs a paste or a drop hands the program, told
// by their first bytes and decoded: BMP of every kind ImageMagick writes and
// of the kinds it does not (from the top, bit fields with alpha, RLE4), GIF
// (interlaced, transparent, a frame smaller than its screen), JPEG
// (progressive too; one that ends early is shown as far as it goes, as
// viewers show it); damaged and oversized pictures are refused before any
// pixel is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange_support.h"
#include "format/image.h"

namespace {

// The pixels of a decoded picture as the nearest of the 16 colours.
std::vector<int> Values(const RgbaPicture& p) {
  std::vector<int> v;
  for (size_t i = 0; i + 4 <= p.Pixels.size(); i += 4) v.push_back(NearestValue(&p.Pixels[i]));
  return v;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void Le16(std::string& s, uint32_t v) { s += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// A BMP of a header of 40 bytes (and bit fields when Masks are given), the
// pixel bytes given as they are.
std::string Bmp(int w, int h, int bpp, uint32_t compression, const std::vector<uint32_t>& masks,
                const std::vector<uint32_t>& palette, const std::string& pixels) {
  std::string s = "BM";
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(masks.size() + palette.size());
  Le32(s, offset + static_cast<uint32_t>(pixels.size()));
  Le32(s, 0);
  Le32(s, offset);
  Le32(s, 40);
  Le32(s, static_cast<uint32_t>(w));
  Le32(s, static_cast<uint32_t>(h));
  Le16(s, 1);
  Le16(s, static_cast<uint32_t>(bpp));
  Le32(s, compression);
  Le32(s, static_cast<uint32_t>(pixels.size()));
  Le32(s, 2835);
  Le32(s, 2835);
  Le32(s, static_cast<uint32_t>(palette.size()));
  Le32(s, 0);
  for (uint32_t m : masks) Le32(s, m);
  for (uint32_t c : palette) Le32(s, c);
  return s + pixels;
}

TEST(ImageFormats, TheKindsImageMagickWritesDecodeToThePicturesColours) {
  TempDir d;
  auto value = [](int x, int y) { return (x * 3 + y * 5) % 16; };
  WriteFile(d / "in.png", EgaPng(37, 23, value));
  struct Case {
    const char* Label;
    std::vector<std::string> Options;  // of convert
    const char* Out;
  };
  const Case cases[] = {
      {"BMP, 24 bits", {"-type", "TrueColor"}, "BMP3:a.bmp"},
      {"BMP, 8 bits, run-length coded", {"-colors", "16", "-compress", "RLE"}, "BMP3:b.bmp"},
      {"BMP, 32 bits, bit fields, version 5", {"-type", "TrueColorAlpha"}, "BMP:c.bmp"},
      {"BMP, 16 bits 5-6-5", {"-type", "TrueColor", "-define", "bmp:subtype=RGB565"}, "BMP:d.bmp"},
      {"BMP, 4 bits", {"-colors", "16"}, "BMP:h.bmp"},
      {"BMP, OS/2", {"-type", "TrueColor"}, "BMP2:e.bmp"},
      {"GIF, interlaced", {"-interlace", "GIF"}, "f.gif"},
      {"JPEG, progressive, best quality", {"-interlace", "JPEG", "-quality", "100", "-sampling-factor", "1x1"},
       "g.jpg"},
  };
  for (const Case& c : cases) {
    std::string command = "cd " + Quoted(d.Path) + " && convert in.png";
    for (const std::string& o : c.Options) command += " " + Quoted(o);
    std::string log;
    ASSERT_EQ(Shell(command + " " + Quoted(c.Out), &log), 0) << c.Label << log;
    const std::string file = d / std::string(c.Out).substr(std::string(c.Out).find(':') + 1);
    RgbaPicture p;
    ASSERT_EQ(DecodeImage(Bytes(ReadFile(file)), p), "") << c.Label;
    ASSERT_EQ(p.Width, 37) << c.Label;
    ASSERT_EQ(p.Height, 23) << c.Label;
    const std::vector<int> got = Values(p);
    int wrong = 0;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) wrong += got[static_cast<size_t>(y) * 37 + x] != value(x, y);
    // A JPEG may blur a pixel here and there at the edges of its colours.
    EXPECT_LE(wrong, std::string(c.Out).find(".jpg") == std::string::npos ? 0 : 37 * 23 / 10) << c.Label;
  }
}

TEST(ImageFormats, BmpFromTheTopWithAnAlphaFieldAndRunsOfFourBits) {
  // 2 x 2 from the top (a negative height), 32 bits by bit fields with
  // alpha: blue opaque, red opaque, then a transparent pixel and white.
  std::string px;
  for (uint32_t v : {0xFF0000AAu, 0xFFAA0000u, 0x00FFFFFFu, 0xFFFFFFFFu}) Le32(px, v);
  RgbaPicture p;
  ASSERT_EQ(DecodeImage(Bytes(Bmp(2, -2, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, px)), p), "");
  EXPECT_EQ(Values(p), (std::vector<int>{1, 4, 0, 15}));
  EXPECT_EQ(p.Pixels[2 * 4 + 3], 0) << "the alpha field";
  // RLE4 from the bottom: a run of 3 pixels of colours 1 and 2 in turn on
  // the bottom row, an absolute run of 3 (9, 10, 11) on the row above, the end.
  const std::string runs = std::string("\x03\x12\x00\x00\x00\x03\x9A\xB0\x00\x01", 10);
  ASSERT_EQ(DecodeImage(Bytes(Bmp(3, 2, 4, 2, {}, {0, 0x0000AA, 0x00AA00, 0, 0, 0, 0, 0, 0, 0x5555FF, 0x55FF55, 0x55FFFF},
                                  runs)),
                        p),
            "");
  EXPECT_EQ(Values(p), (std::vector<int>{9, 10, 11, 1, 2, 1}));
}

TEST(ImageFormats, AGifsFirstFrameIsDrawnOnItsScreenWithItsTransparency) {
  TempDir d;
  WriteFile(d / "in.png", EgaPng(12, 8, [](int x, int) { return x < 6 ? 2 : 14; }));
  std::string log;
  // A frame of 8 x 4 at (2, 2) on a screen of 12 x 8, its green transparent.
  ASSERT_EQ(Shell("cd " + Quoted(d.Path) + " && convert in.png -crop 8x4+2+2 -transparent '#00AA00' a.gif", &log), 0)
      << log;
  RgbaPicture p;
  ASSERT_EQ(DecodeImage(Bytes(ReadFile(d / "a.gif")), p), "");
  ASSERT_EQ(p.Width, 12);
  ASSERT_EQ(p.Height, 8);
  const std::vector<int> v = Values(p);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inFrame = x >= 2 && x < 10 && y >= 2 && y < 6;
      EXPECT_EQ(v[static_cast<size_t>(y) * 12 + x], inFrame && x >= 6 ? 14 : 0) << x << "," << y;
    }
}

TEST(ImageFormats, DamagedAndOversizedPicturesAreRefused) {
  TempDir d;
  WriteFile(d / "in.png", EgaPng(40, 30, [](int x, int y) { return (x + y) % 16; }));
  std::string log;
  ASSERT_EQ(Shell("cd " + Quoted(d.Path) + " && convert in.png a.jpg && convert in.png a.gif && convert in.png "
                  "BMP3:a.bmp",
                  &log),
            0)
      << log;
  std::string huge = Bmp(8, 8, 24, 0, {}, {}, std::string(8 * 24, '\0'));
  huge[18] = huge[19] = huge[22] = huge[23] = '\x50';  // 20560 x 20560 pixels, in a file of 250 bytes
  struct Case {
    const char* Label;
    std::string Bytes;
  };
  const Case cases[] = {
      {"a JPEG of its header alone", ReadFile(d / "a.jpg").substr(0, 100)},
      {"a GIF cut short", ReadFile(d / "a.gif").substr(0, 40)},
      {"a BMP cut short", ReadFile(d / "a.bmp").substr(0, 200)},
      {"a BMP of more pixels than a conversion takes", huge},
      {"a BMP of a compression it does not read", Bmp(2, 2, 8, 4, {}, {0}, std::string(8, '\0'))},
      {"just the signature of a BMP", std::string("BM") + std::string(30, '\xFF')},
      {"no picture at all", "words"},
  };
  for (const Case& c : cases) {
    RgbaPicture p;
    p.Width = 7;
    EXPECT_NE(DecodeImage(Bytes(c.Bytes), p), "") << c.Label;
    EXPECT_EQ(p.Width, 7) << c.Label << ": the picture is left as it was";
  }
}

}  // namespace
