// The GSG header and the EGA palette.
#include "format/gsg.h"

// Packs a picture's size and transparent colour into header bytes and unpacks them again; both
// functions rely on the same byte positions, so they must change together.
std::array<uint8_t, GsgHeaderSize> EncodeGsgHeader(const GsgHeader& header) {
  std::array<uint8_t, GsgHeaderSize> head{};
  head[0] = 'Q';
  head[1] = 'Z';
  // High byte first: a width of 597 is stored as 2, then 85.
  head[2] = static_cast<uint8_t>(header.Width >> 8);
  head[3] = static_cast<uint8_t>(header.Width & 0xFF);
  head[4] = static_cast<uint8_t>(header.Height >> 8);
  head[5] = static_cast<uint8_t>(header.Height & 0xFF);
  head[6] = header.Transparent;
  return head;
}

bool DecodeGsgHeader(const uint8_t* bytes, size_t count, GsgHeader& header) {
  // The count is tested first, so short input is never indexed; on false the header keeps its old
  // values.
  if (count < GsgSizeBytes || bytes[0] != 'Q' || bytes[1] != 'Z') return false;
  header.Width = static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
  header.Height = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  header.Transparent = count > 6 ? bytes[6] : 0;
  return true;
}

// Entry 6 has green 85, not 170, which makes it brown instead of dark yellow.
const uint8_t EgaPalette[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                   {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                   {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                   {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
