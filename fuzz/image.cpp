// Fuzzes the decoders of the pictures of other programs that a paste or a
// drop hands the program (PNG with libpng, JPEG, BMP and GIF with
// stb_image) on any bytes, and the conversion for the window's canvas that
// follows: a picture that is decoded has the pixels its size says, and one
// made for the canvas fits it, in values 0 ... 15. A few bytes can claim a
// picture of millions of pixels, whose decoding and scaling take time by
// its size: a picture its header gives more than 64 K pixels is decoded
// only when it claims more than the decoders take (which refuse it before
// its pixels), and one of more than 1024 pixels, more than 640 across or
// more than 400 down is not made for the canvas (the scaler's cost grows
// with the size it scales from, and those are past the canvas's 597 x 312).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "format/image.h"
#include "format/png.h"
#include "fuzz.h"

namespace {

uint32_t Big16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Big32(const uint8_t* p) { return Big16(p) << 16 | Big16(p + 2); }
uint32_t Little16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Little32(const uint8_t* p) { return Little16(p) | Little16(p + 2) << 16; }

// The pixels a picture's header claims (its first frame's size for a GIF,
// the first frame header's for a JPEG); 0 when none is found.
uint64_t ClaimedPixels(const uint8_t* d, size_t n) {
  switch (SniffImage(d, n)) {
    case ImageKind::Png: return n >= 24 ? uint64_t{Big32(d + 16)} * Big32(d + 20) : 0;
    case ImageKind::Gif: return n >= 10 ? uint64_t{Little16(d + 6)} * Little16(d + 8) : 0;
    case ImageKind::Bmp: {
      if (n < 26) return 0;
      const auto h = static_cast<int32_t>(Little32(d + 22));
      return uint64_t{Little32(d + 18)} * static_cast<uint32_t>(h < 0 ? -static_cast<int64_t>(h) : h);
    }
    case ImageKind::Jpeg:
      for (size_t at = 2; at + 9 <= n; ++at)
        if (d[at] == 0xFF && d[at + 1] >= 0xC0 && d[at + 1] <= 0xCF && d[at + 1] != 0xC4 && d[at + 1] != 0xC8 &&
            d[at + 1] != 0xCC)
          return uint64_t{Big16(d + at + 5)} * Big16(d + at + 7);
      return 0;
    case ImageKind::None: return 0;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t claimed = ClaimedPixels(data, size);
  if (claimed > 65536 && claimed <= MaxConvertPixels) return 0;
  const std::vector<uint8_t> bytes(data, data + size);
  RgbaPicture rgba;
  if (!DecodeImage(bytes, rgba).empty()) return 0;
  FUZZ_CHECK(SniffImage(data, size) != ImageKind::None, "a picture decoded from bytes of no kind");
  FUZZ_CHECK(rgba.Width >= 1 && rgba.Height >= 1, "an empty picture of %d x %d", rgba.Width, rgba.Height);
  FUZZ_CHECK(static_cast<uint64_t>(rgba.Width) * static_cast<uint64_t>(rgba.Height) <= MaxConvertPixels,
             "a picture of %d x %d past the limit", rgba.Width, rgba.Height);
  FUZZ_CHECK(rgba.Pixels.size() == static_cast<size_t>(rgba.Width) * rgba.Height * 4, "%zu bytes for %d x %d",
             rgba.Pixels.size(), rgba.Width, rgba.Height);
  if (static_cast<uint64_t>(rgba.Width) * static_cast<uint64_t>(rgba.Height) > 1024 || rgba.Width > 640 ||
      rgba.Height > 400)
    return 0;
  GsgPicture p;
  if (!FitToWindow(rgba, size % 2 ? ColourMatch::Dithered : ColourMatch::Nearest, p)) return 0;
  FUZZ_CHECK(p.Width >= 1 && p.Width <= GsgMaxWidth && p.Height >= 1 && p.Height <= GsgMaxHeight,
             "made %d x %d for the canvas", p.Width, p.Height);
  FUZZ_CHECK(p.Pixels.size() == static_cast<size_t>(p.Width) * p.Height, "%zu pixels for %d x %d", p.Pixels.size(),
             p.Width, p.Height);
  for (uint8_t v : p.Pixels) FUZZ_CHECK(v < 16, "a pixel value %d", v);
  return 0;
}
