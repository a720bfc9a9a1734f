// PNG pictures in memory and from any source of bytes: an indexed PNG of
// pixel values 0 ... 15 in the 16 colours, and any PNG decoded to 8-bit RGBA
// with limits on its size that are checked before its pixels are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/photo.h"

// The largest picture a conversion takes, in pixels (4096 x 4096): a larger
// one is refused before its pixels are read, so that what is held in memory
// is bounded by the picture made from it.
inline constexpr uint64_t MaxConvertPixels = uint64_t{1} << 24;

// Where a decoder reads its bytes from: Read gives exactly N bytes, or false
// when the source has fewer or cannot be read.
struct ByteSource {
  void* Context = nullptr;
  bool (*Read)(void* context, uint8_t* out, size_t n) = nullptr;
};
// Bytes in memory as a source; reads past their end fail.
struct MemorySource {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
  ByteSource Source();
};

// True when the bytes begin with the PNG signature (8 bytes).
bool IsPngSignature(const uint8_t* bytes, size_t count);

// The size limit a PNG was refused for.
enum class PngLimit {
  None,
  Size,    // more pixels than MaxConvertPixels, or a side beyond 65535
  Width,   // wider than MaxWidth
  Height,  // higher than MaxHeight
};
// What reading a PNG gave: an empty Why, or the message that says what is
// wrong and, when it was its size, the limit it broke.
struct PngResult {
  std::string Why;
  PngLimit Broke = PngLimit::None;
};

// Reads a whole PNG from Source, its signature first, as 8-bit RGBA rows of
// any of its kinds (palette, grey, 16-bit, interlaced, with transparency).
// With MaxWidth and MaxHeight above 0 a larger picture is refused, and one of
// more than MaxConvertPixels always is, after its header. libpng takes at
// most 1 MB for a chunk. On failure the picture is left as it was.
PngResult DecodePng(ByteSource source, RgbaPicture& picture, int maxWidth, int maxHeight);
// The same for a source whose 8 bytes of signature the caller has read and checked.
PngResult DecodePngAfterSignature(ByteSource source, RgbaPicture& picture, int maxWidth, int maxHeight);
// Only the header: the picture's size; false when Source holds no PNG header.
bool ReadPngSize(ByteSource source, int& width, int& height);

// The PNG of Width x Height pixel values 0 ... 15 (row by row) as an 8-bit
// indexed picture with a palette of 16 entries, entry i the colour Palette[i].
// An empty text when made, else what went wrong.
std::string EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t (&palette)[16][3],
                             std::vector<uint8_t>& png);
// The PNG of an RGBA picture (8-bit red, green, blue and alpha).
std::string EncodeRgbaPng(const RgbaPicture& picture, std::vector<uint8_t>& png);
// The palette of the 16 colours with value 0 shown in colour Background, as
// the screen shows the pixel values.
void ShownPalette(int background, uint8_t (&palette)[16][3]);
