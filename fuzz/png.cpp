// Fuzzes ReadPngBytes, the PNG importer of quilmara-gsg, on any bytes; the
// input's size chooses the size limits (none, the GSG width limit, the
// screen's). The checksums of the chunks are made right first, so that the
// changed inputs get past them into the chunks themselves. A picture that
// is read (of at most 64 K pixels) is then scaled down to fit a size its
// last bytes choose, and dithered.
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "fuzz.h"
#include "gsgtool.h"

namespace {

void FixChecksums(std::vector<uint8_t>& b) {
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint32_t length = static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
    if (length > b.size() - at - 12) break;
    const uLong crc = crc32(0, &b[at + 4], static_cast<uInt>(length + 4));
    uint8_t* out = &b[at + 8 + length];
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  FixChecksums(bytes);
  const int maxWidth = size % 3 == 1 ? 4000 : size % 3 == 2 ? 640 : 0;
  const int maxHeight = size % 3 == 2 ? 480 : 0;
  GsgPicture p;
  const std::string why = ReadPngBytes(bytes, p, maxWidth, maxHeight).Why;
  if (!why.empty()) return 0;
  FUZZ_CHECK(p.Width > 0 && p.Height > 0, "an empty picture of %d x %d", p.Width, p.Height);
  FUZZ_CHECK(maxWidth == 0 || p.Width <= maxWidth, "a picture %d wide past the limit %d", p.Width, maxWidth);
  FUZZ_CHECK(maxHeight == 0 || p.Height <= maxHeight, "a picture %d high past the limit %d", p.Height, maxHeight);
  FUZZ_CHECK(p.Pixels.size() == static_cast<size_t>(p.Width) * p.Height, "%zu pixels for %d x %d", p.Pixels.size(),
             p.Width, p.Height);
  for (uint8_t v : p.Pixels) FUZZ_CHECK(v < 16, "a pixel value %d", v);

  RgbaPicture rgba;
  if (!DecodePngBytes(bytes, rgba, maxWidth, maxHeight).Why.empty()) return 0;
  // Scaling takes time by the pixels scaled: a picture of at most 256 x 256
  // pixels (and so at most 64 K) is scaled; all its sizes are reached.
  if (static_cast<int64_t>(rgba.Width) * rgba.Height > 65536) return 0;
  const int fitWidth = 1 + data[size - 1] % 64, fitHeight = 1 + data[size - 2] % 64;
  if (!FitPicture(rgba, fitWidth, fitHeight)) return 0;
  FUZZ_CHECK(rgba.Width <= fitWidth && rgba.Height <= fitHeight && rgba.Width >= 1 && rgba.Height >= 1,
             "scaled to %d x %d for %d x %d", rgba.Width, rgba.Height, fitWidth, fitHeight);
  FUZZ_CHECK(rgba.Pixels.size() == static_cast<size_t>(rgba.Width) * rgba.Height * 4, "%zu bytes for %d x %d",
             rgba.Pixels.size(), rgba.Width, rgba.Height);
  GsgPicture dithered;
  DitheredColours(rgba, dithered);
  FUZZ_CHECK(dithered.Pixels.size() == static_cast<size_t>(rgba.Width) * rgba.Height, "%zu dithered pixels",
             dithered.Pixels.size());
  for (uint8_t v : dithered.Pixels) FUZZ_CHECK(v < 16, "a dithered pixel value %d", v);
  return 0;
}
