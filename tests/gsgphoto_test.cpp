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
#include "gsgtool_support.h"
#include "support.h"

namespace {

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
    ASSERT_EQ(GsgCommand(args, nullptr, &err), 0) << c.Name << ": " << err;
    const std::string gsg = ReadFile(d / "out.gsg");
    EXPECT_EQ(gsg.size(), 20u + static_cast<size_t>(c.W) * c.H) << c.Name;
    EXPECT_EQ(Digest(gsg), c.Want) << c.Name << std::hex << " 0x" << Digest(gsg);
  }
}

// A GSG file's size and its pixel (x, y).
struct Gsg {
  explicit Gsg(const std::string& bytes) : Bytes(bytes) {
    if (bytes.size() >= 20) {
      W = static_cast<uint8_t>(bytes[2]) * 256 + static_cast<uint8_t>(bytes[3]);
      H = static_cast<uint8_t>(bytes[4]) * 256 + static_cast<uint8_t>(bytes[5]);
    }
  }
  int At(int x, int y) const { return static_cast<uint8_t>(Bytes[20 + static_cast<size_t>(y) * W + x]); }
  std::string Bytes;
  int W = 0, H = 0;
};

Rgba16 Colour(int value) {
  const uint8_t* c = EgaPalette[value];
  return Rgba16{static_cast<uint16_t>(c[0] * 257), static_cast<uint16_t>(c[1] * 257), static_cast<uint16_t>(c[2] * 257)};
}

// Four quarters of four colours: red, green above; blue, yellow below.
Rgba16 Quarters(int x, int y, int w, int h) {
  const bool right = 2 * x >= w, low = 2 * y >= h;
  return Colour(low ? (right ? 14 : 1) : (right ? 2 : 4));
}

// --fit window and --fit screen scale a larger picture down to the largest
// of its shape that the window's canvas (597 x 312) or full-screen mode
// (639 x 477) opens; one that fits already is converted as it is.
TEST(GsgPhoto, FitScalesDownToWhatTheWindowOrTheScreenOpens) {
  struct Case {
    const char* Label;
    int W, H;
    PictureSize Window, Screen;
  };
  const Case cases[] = {
      {"larger", 1280, 960, {416, 312}, {636, 477}},
      {"the screen's size", 640, 480, {416, 312}, {636, 477}},
      {"wide", 2000, 100, {597, 30}, {639, 32}},
      {"tall", 100, 2000, {16, 312}, {24, 477}},
      {"wider than the program reads", 5000, 10, {597, 1}, {639, 1}},
      {"a line", 3000, 2, {597, 1}, {639, 1}},
      {"one side too large", 640, 100, {597, 93}, {639, 100}},
      {"exactly the window's", 597, 312, {597, 312}, {597, 312}},
      {"exactly the screen's", 639, 477, {418, 312}, {639, 477}},
      {"smaller", 300, 200, {300, 200}, {300, 200}},
  };
  TempDir d;
  for (const Case& c : cases) {
    WriteFile(d / "in.png", MakePng(c.W, c.H, PNG_COLOR_TYPE_RGB, 8, false,
                                    [&](int x, int y) { return Quarters(x, y, c.W, c.H); }));
    for (const auto& [fit, want] : {std::pair{"window", c.Window}, std::pair{"screen", c.Screen}}) {
      const std::string label = std::string(c.Label) + ", --fit " + fit;
      std::string err;
      ASSERT_EQ(GsgCommand({"from-png", d / "in.png", d / "out.gsg", "--fit", fit}, nullptr, &err), 0) << label << err;
      const Gsg g(ReadFile(d / "out.gsg"));
      EXPECT_EQ((PictureSize{g.W, g.H}), want) << label << ": " << g.W << " x " << g.H;
      ASSERT_EQ(g.Bytes.size(), 20u + static_cast<size_t>(g.W) * g.H) << label;
      if (want == PictureSize{c.W, c.H}) {
        ASSERT_EQ(GsgCommand({"from-png", d / "in.png", d / "plain.gsg", "--force"}), 0);
        EXPECT_EQ(g.Bytes, ReadFile(d / "plain.gsg")) << label << ": a picture that fits is left as it is";
      }
      // The quarters stay where they were, in their colours.
      if (g.W >= 8 && g.H >= 8) {
        EXPECT_EQ(g.At(g.W / 4, g.H / 4), 4) << label;
        EXPECT_EQ(g.At(3 * g.W / 4, g.H / 4), 2) << label;
        EXPECT_EQ(g.At(g.W / 4, 3 * g.H / 4), 1) << label;
        EXPECT_EQ(g.At(3 * g.W / 4, 3 * g.H / 4), 14) << label;
      }
    }
  }
}

// Scaling mixes the light of the pixels it takes together: one white
// column in four on black is a quarter of white's light, which is nearer
// light grey (170) than dark grey (85); averaged as sRGB numbers (64) it
// would be dark grey.
TEST(GsgPhoto, FitMixesColoursInLinearLight) {
  TempDir d;
  WriteFile(d / "in.png", MakePng(597 * 4, 48, PNG_COLOR_TYPE_RGB, 8, false,
                                  [](int x, int) { return Colour(x % 4 == 0 ? 15 : 0); }));
  ASSERT_EQ(GsgCommand({"from-png", d / "in.png", d / "out.gsg", "--fit", "window"}), 0);
  const Gsg g(ReadFile(d / "out.gsg"));
  ASSERT_EQ((PictureSize{g.W, g.H}), (PictureSize{597, 12}));
  for (int x = 2; x < g.W - 2; ++x) EXPECT_EQ(g.At(x, 6), 7) << x;
}

// The light of a colour, 0 ... 1 for each channel.
double Linear(double srgb) {
  const double s = srgb / 255;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// Error diffusion keeps the colour of a region on average far better than
// the nearest colour does, on ramps between colours of the 16 and on one
// through colours outside them, and gives only the 16 colours.
TEST(GsgPhoto, DitherKeepsTheMeanColourOfEachRegion) {
  struct Ramp {
    const char* Label;
    uint8_t From[3], To[3];
  };
  const Ramp ramps[] = {{"black to white", {0, 0, 0}, {255, 255, 255}},
                        {"blue to yellow", {0, 0, 170}, {255, 255, 85}},
                        {"dark teal to pink", {10, 60, 70}, {240, 150, 170}}};
  constexpr int kW = 512, kH = 64, kBlock = 32;
  TempDir d;
  for (const Ramp& r : ramps) {
    auto ramp = [&](int x, int) {
      Rgba16 c;
      uint16_t* ch[3] = {&c.R, &c.G, &c.B};
      for (int k = 0; k < 3; ++k) *ch[k] = static_cast<uint16_t>(257 * (r.From[k] + (r.To[k] - r.From[k]) * x / (kW - 1)));
      return c;
    };
    WriteFile(d / "ramp.png", MakePng(kW, kH, PNG_COLOR_TYPE_RGB, 8, false, ramp));
    ASSERT_EQ(GsgCommand({"from-png", d / "ramp.png", d / "dither.gsg", "--dither"}), 0) << r.Label;
    ASSERT_EQ(GsgCommand({"from-png", d / "ramp.png", d / "nearest.gsg"}), 0) << r.Label;
    const Gsg dither(ReadFile(d / "dither.gsg")), nearest(ReadFile(d / "nearest.gsg"));
    ASSERT_EQ(dither.Bytes.size(), 20u + kW * kH) << r.Label;
    for (size_t i = 20; i < dither.Bytes.size(); ++i) ASSERT_LT(static_cast<uint8_t>(dither.Bytes[i]), 16) << r.Label;
    // The largest difference of a block's mean light, in any channel, from
    // the ramp's there.
    auto worst = [&](const Gsg& g) {
      double most = 0;
      for (int bx = 0; bx < kW / kBlock; ++bx)
        for (int by = 0; by < kH / kBlock; ++by)
          for (int k = 0; k < 3; ++k) {
            double want = 0, got = 0;
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
              for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                const Rgba16 c = ramp(x, y);
                want += Linear((k == 0 ? c.R : k == 1 ? c.G : c.B) / 257.0);
                got += Linear(EgaPalette[g.At(x, y)][k]);
              }
            most = std::max(most, std::abs(want - got) / (kBlock * kBlock));
          }
      return most;
    };
    const double dithered = worst(dither), plain = worst(nearest);
    EXPECT_LT(dithered, 0.015) << r.Label;
    EXPECT_LT(dithered * 10, plain) << r.Label << ": dithered " << dithered << ", nearest " << plain;
  }
}

// What is transparent stays value 0 and takes no error from its neighbours;
// what is opaque beside it is dithered as on its own. Dithering and fitting
// go together.
TEST(GsgPhoto, DitherLeavesTransparentPixelsBlankAndWorksWithFit) {
  TempDir d;
  auto half = [](int x, int) { return x < 50 ? Rgba16{65535, 0, 0, 0} : Rgba16{30000, 30000, 30000, 65535}; };
  WriteFile(d / "half.png", MakePng(100, 40, PNG_COLOR_TYPE_RGBA, 16, false, half));
  ASSERT_EQ(GsgCommand({"from-png", d / "half.png", d / "half.gsg", "--dither"}), 0);
  const Gsg g(ReadFile(d / "half.gsg"));
  int grey = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      if (x < 50) EXPECT_EQ(g.At(x, y), 0) << x << "," << y;
      else grey += g.At(x, y) == 8 || g.At(x, y) == 7;
    }
  EXPECT_GT(grey, 50 * 40 / 2) << "the grey half in the greys";

  WriteFile(d / "big.png", MakePng(1280, 960, PNG_COLOR_TYPE_RGB, 8, false, Busy));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--fit", "screen", "--dither"}, std::vector<std::string>{"--dither", "--fit", "screen"}}) {
    std::vector<std::string> args{"from-png", d / "big.png", d / "big.gsg"};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_EQ(GsgCommand(args), 0) << options[0];
    const Gsg b(ReadFile(d / "big.gsg"));
    EXPECT_EQ((PictureSize{b.W, b.H}), (PictureSize{636, 477})) << options[0];
  }
}

TEST(GsgPhoto, OptionsThatCannotBeReadAreRefusedWithTheUsage) {
  TempDir d;
  WriteFile(d / "in.png", MakePng(8, 8, PNG_COLOR_TYPE_RGB, 8, false, Busy));
  struct Case {
    std::vector<std::string> Options;
    const char* Says;
  };
  const Case cases[] = {
      {{"--fit"}, "--fit takes window or screen"},
      {{"--fit", "page"}, "--fit takes window or screen"},
      {{"--fit", "--dither"}, "--fit takes window or screen"},
      {{"--fit", "window", "--fit", "screen"}, "--fit is given twice"},
      {{"--dither", "--dither"}, "--dither is given twice"},
      {{"--force", "--force"}, "--force is given twice"},
      {{"--scale"}, "from-png does not know --scale"},
      {{"window"}, "from-png does not know window"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"from-png", d / "in.png", d / "out.gsg"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    std::string err;
    EXPECT_EQ(GsgCommand(args, nullptr, &err), 2) << c.Says;
    EXPECT_NE(err.find(c.Says), std::string::npos) << err;
    EXPECT_NE(err.find("usage: "), std::string::npos) << err;
  }
  std::string err;
  EXPECT_EQ(GsgCommand({"from-png", d / "in.png"}, nullptr, &err), 2);
  EXPECT_NE(err.find("usage: "), std::string::npos) << err;
  EXPECT_FALSE(Exists(d / "out.gsg"));

  // Without --fit the screen's limit holds, also with --dither; the
  // message names both ways round it.
  WriteFile(d / "wide.png", MakePng(641, 10, PNG_COLOR_TYPE_RGB, 8, false, Busy));
  EXPECT_EQ(GsgCommand({"from-png", d / "wide.png", d / "out.gsg", "--dither"}, nullptr, &err), 1);
  EXPECT_NE(err.find("larger than the program's screen of 640 x 480 (--fit scales it down, --force"), std::string::npos)
      << err;
  EXPECT_FALSE(Exists(d / "out.gsg"));
}

TEST(GsgPhoto, HelpTellsTheOptions) {
  std::string out;
  EXPECT_EQ(GsgCommand({"--help"}, &out), 0);
  for (const char* says : {"[--fit window|screen] [--dither] [--force]", "--fit window", "597 x 312", "--fit screen",
                           "639 x 477", "--dither", "linear light"})
    EXPECT_NE(out.find(says), std::string::npos) << says;
}

}  // namespace
