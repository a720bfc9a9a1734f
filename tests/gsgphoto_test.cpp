// quilmara-gsg from-png on photographs: --fit scales a picture down to what
// the window or the full screen opens, --dither spreads the error of each
// pixel over its neighbours; without them the conversion is what it always was.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gsgtool.h"
#include "support.h"

namespace {

int Tool(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
  std::string o, e;
  int code = RunGsgTool(args, o, e);
  if (out) *out = o;
  if (err) *err = e;
  return code;
}

// An RGBA colour of 16 bits a channel.
struct Rgba16 {
  uint16_t R = 0, G = 0, B = 0, A = 65535;
};
using PixelFn = std::function<Rgba16(int, int)>;

// A PNG of W x H pixels of the colour type and bit depth given (8 or 16;
// the grey types take the green channel), interlaced or not.
std::string MakePng(int w, int h, int colourType, int depth, bool interlaced, const PixelFn& pixel) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "cannot make the PNG";
    return "";
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const bool grey = !(colourType & PNG_COLOR_MASK_COLOR), alpha = colourType & PNG_COLOR_MASK_ALPHA;
  const int channels = (grey ? 1 : 3) + (alpha ? 1 : 0), bytes = depth / 8;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h), std::vector<uint8_t>(static_cast<size_t>(w) * channels * bytes));
  for (int y = 0; y < h; ++y) {
    uint8_t* at = rows[static_cast<size_t>(y)].data();
    for (int x = 0; x < w; ++x) {
      const Rgba16 c = pixel(x, y);
      std::vector<uint16_t> v = grey ? std::vector<uint16_t>{c.G} : std::vector<uint16_t>{c.R, c.G, c.B};
      if (alpha) v.push_back(c.A);
      for (uint16_t s : v) {
        if (bytes == 2) *at++ = static_cast<uint8_t>(s >> 8);
        *at++ = static_cast<uint8_t>(bytes == 2 ? s & 0xFF : s >> 8);
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A busy picture: colours all over the cube, some of them see-through.
Rgba16 Busy(int x, int y) {
  auto ch = [](int v) { return static_cast<uint16_t>((v & 0xFF) * 257 + (v >> 8) % 251); };
  return Rgba16{ch(x * 37 + y * 11), ch(x * 5 + y * 29 + 90), ch((x ^ y) * 13), ch(x * 7 + y * 3 + 200)};
}

// A 64-bit FNV-1a digest.
uint64_t Digest(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Without options from-png writes what it wrote before it had any: these
// are the digests of its output then, for PNGs of each kind.
TEST(GsgPhoto, WithoutOptionsTheConversionIsUnchanged) {
  struct Case {
    const char* Name;
    int W, H, Type, Depth;
    bool Interlaced;
    std::vector<std::string> More;
    uint64_t Want;
  };
  const Case cases[] = {
      {"rgba8", 97, 61, PNG_COLOR_TYPE_RGBA, 8, false, {}, 0x61e886c0f8bc7ca5ull},
      {"rgb16-interlaced", 120, 33, PNG_COLOR_TYPE_RGB, 16, true, {}, 0x912ce9136494dc6bull},
      {"grey-alpha8", 40, 40, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, 0x222e73acc23736c5ull},
      {"grey16", 31, 7, PNG_COLOR_TYPE_GRAY, 16, false, {}, 0x567801eab05c19baull},
      {"rgb8-1x1", 1, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, 0x8930d26f97008fdaull},
      {"rgb8-wide-forced", 700, 20, PNG_COLOR_TYPE_RGB, 8, false, {"--force"}, 0xb15ff7eeda617f4cull},
  };
  TempDir d;
  for (const Case& c : cases) {
    WriteFile(d / "in.png", MakePng(c.W, c.H, c.Type, c.Depth, c.Interlaced, Busy));
    std::vector<std::string> args{"from-png", d / "in.png", d / "out.gsg"};
    args.insert(args.end(), c.More.begin(), c.More.end());
    std::string err;
    ASSERT_EQ(Tool(args, nullptr, &err), 0) << c.Name << ": " << err;
    const std::string gsg = ReadFile(d / "out.gsg");
    EXPECT_EQ(gsg.size(), 20u + static_cast<size_t>(c.W) * c.H) << c.Name;
    EXPECT_EQ(Digest(gsg), c.Want) << c.Name << std::hex << " 0x" << Digest(gsg);
  }
}

}  // namespace
