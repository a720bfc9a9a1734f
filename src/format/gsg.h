// The GSG picture format, on its own with no dependency: a 20-byte header
// ('Q', 'Z', the width and the height big-endian, the transparent colour, 13
// zero bytes) and then one byte per pixel, rows top to bottom; the limits of
// the pictures the program opens; and the 16 colours the pixel values show.
// The program and quilmara-gsg both build on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t GsgHeaderSize = 20;
// The first bytes of the header, enough to tell a GSG file and its size:
// the signature, the width and the height.
inline constexpr size_t GsgSizeBytes = 6;

// The largest picture the drawing area of the window takes.
inline constexpr uint16_t GsgMaxWidth = 597;
inline constexpr uint16_t GsgMaxHeight = 312;

struct GsgHeader {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Transparent = 0;  // pixels of this value are not drawn
};

// The 20 header bytes of a picture.
std::array<uint8_t, GsgHeaderSize> EncodeGsgHeader(const GsgHeader& header);
// Reads the header from the first Count bytes of a file; false when they are
// fewer than GsgSizeBytes or do not start with the signature. The
// transparent colour is the seventh byte (0 when there is none).
bool DecodeGsgHeader(const uint8_t* bytes, size_t count, GsgHeader& header);

// A GSG picture: the size its header gives, its transparent colour and its
// pixel bytes, fewer than Width x Height when it was read from a file that
// ends early.
struct GsgPicture {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Transparent = 0;
  std::vector<uint8_t> Pixels;
};

// The colours of the pixel values 0 ... 15 on an EGA or VGA screen: red,
// green and blue, 0 ... 255 each.
extern const uint8_t EgaPalette[16][3];
