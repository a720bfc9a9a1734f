// Fuzzes the decoders of the pictures of other programs that a paste or a
// drop hands the program (PNG with libpng, JPEG, BMP and GIF with
// stb_image) on any bytes, and the conversion for the window's canvas that
// follows: a picture that is decoded has the pixels its size says, and one
// made for the canvas fits it, in values 0 ... 15.
#include <cstdint>
#include <string>
#include <vector>

#include "format/image.h"
#include "format/png.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  RgbaPicture rgba;
  if (!DecodeImage(bytes, rgba).empty()) return 0;
  FUZZ_CHECK(SniffImage(data, size) != ImageKind::None, "a picture decoded from bytes of no kind");
  FUZZ_CHECK(rgba.Width >= 1 && rgba.Height >= 1, "an empty picture of %d x %d", rgba.Width, rgba.Height);
  FUZZ_CHECK(static_cast<uint64_t>(rgba.Width) * static_cast<uint64_t>(rgba.Height) <= MaxConvertPixels,
             "a picture of %d x %d past the limit", rgba.Width, rgba.Height);
  FUZZ_CHECK(rgba.Pixels.size() == static_cast<size_t>(rgba.Width) * rgba.Height * 4, "%zu bytes for %d x %d",
             rgba.Pixels.size(), rgba.Width, rgba.Height);
  GsgPicture p;
  if (!FitToWindow(rgba, size % 2 ? ColourMatch::Dithered : ColourMatch::Nearest, p)) return 0;
  FUZZ_CHECK(p.Width >= 1 && p.Width <= GsgMaxWidth && p.Height >= 1 && p.Height <= GsgMaxHeight,
             "made %d x %d for the canvas", p.Width, p.Height);
  FUZZ_CHECK(p.Pixels.size() == static_cast<size_t>(p.Width) * p.Height, "%zu pixels for %d x %d", p.Pixels.size(),
             p.Width, p.Height);
  for (uint8_t v : p.Pixels) FUZZ_CHECK(v < 16, "a pixel value %d", v);
  return 0;
}
