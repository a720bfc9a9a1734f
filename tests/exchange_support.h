// Shared support of the tests of pictures in and out: pictures of other
// programs made as files (PNG by libpng, the other kinds by ImageMagick), the
// program's own conversion by quilmara-gsg, and a folder of the host beside
// the program's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "format/png.h"
#include "gsgtool_support.h"
#include "install_support.h"
#include "support.h"

// An RGB colour, 0xRRGGBB.
using Rgb = uint32_t;

// The EGA colour of a colour number, as 0xRRGGBB.
inline Rgb EgaRgb(int v) {
  return static_cast<Rgb>(EgaPalette[v][0] << 16 | EgaPalette[v][1] << 8 | EgaPalette[v][2]);
}

// A PNG of W x H opaque pixels of the colours Colour(x, y) gives.
inline std::string RgbPng(int w, int h, const std::function<Rgb(int, int)>& colour) {
  RgbaPicture p;
  p.Width = w;
  p.Height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      p.Pixels.insert(p.Pixels.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c), 255});
    }
  std::vector<uint8_t> png;
  EXPECT_EQ(EncodeRgbaPng(p, png), "");
  return std::string(png.begin(), png.end());
}

// A PNG of W x H pixels of the EGA colours Value(x, y) gives.
inline std::string EgaPng(int w, int h, const std::function<int(int, int)>& value) {
  return RgbPng(w, h, [&](int x, int y) { return EgaRgb(value(x, y)); });
}

// The picture File (a PNG) made into another kind by ImageMagick: "bmp",
// "gif", "jpg"; the path of the new file.
inline std::string ConvertedByImageMagick(const std::string& png, const std::string& kind) {
  const std::string out = png.substr(0, png.rfind('.')) + "." + kind;
  std::string log;
  EXPECT_EQ(Shell("convert " + Quoted(png) + " " + Quoted(out), &log), 0) << log;
  return out;
}

// What `quilmara-gsg from-png IN OUT.gsg --fit window` (with --dither) makes
// of a PNG file: the GSG file's bytes.
inline std::string FromPngFitWindow(const TempDir& dir, const std::string& png, bool dither = false) {
  std::vector<std::string> args = {"from-png", png, dir / "fitted.gsg", "--fit", "window"};
  if (dither) args.push_back("--dither");
  EXPECT_EQ(GsgCommand(args), 0) << png;
  return ReadFile(dir / "fitted.gsg");
}
