// The BMP reader: its headers, its palette and bit fields, and its pixels
// row by row, every read checked against the bytes there are.
#include "format/bmp.h"

#include <algorithm>

#include "format/png.h"

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// The bytes of the file, read little-endian; reads past their end give 0
// and are caught by the checks of the caller.
struct Bytes {
  const std::vector<uint8_t>& B;
  bool Has(uint64_t at, uint64_t n) const { return at <= B.size() && n <= B.size() - at; }
  uint32_t U8(uint64_t at) const { return Has(at, 1) ? B[at] : 0; }
  uint32_t U16(uint64_t at) const { return U8(at) | U8(at + 1) << 8; }
  uint32_t U32(uint64_t at) const { return U16(at) | U16(at + 2) << 16; }
};

// One colour of a pixel by its bit field: where the field begins and how
// many bits it has; none (Bits 0) for a field that is not there.
struct Field {
  int Shift = 0;
  int Bits = 0;
};

Field FieldOf(uint32_t mask) {
  Field f;
  if (mask == 0) return f;
  while (!(mask & 1)) {
    mask >>= 1;
    ++f.Shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++f.Bits;
  }
  return f;
}

uint8_t Value(uint32_t pixel, const Field& f, uint8_t none) {
  if (f.Bits == 0) return none;
  const uint64_t top = (uint64_t{1} << f.Bits) - 1, v = (pixel >> f.Shift) & top;
  return static_cast<uint8_t>((v * 255 + top / 2) / top);
}

struct Header {
  uint32_t Offset = 0, Size = 0, Compression = kRgb, Colours = 0;
  int64_t Width = 0, Height = 0;
  bool TopDown = false;
  int Bpp = 0;
  Field Red, Green, Blue, Alpha;
  uint64_t PaletteAt = 0;
  int PaletteEntry = 4;  // bytes a palette entry takes: 3 in the OS/2 header of 12 bytes
};

// Reads the file and bitmap headers; the message when they are no BMP's
// this reader takes.
std::string ReadHeader(const Bytes& b, Header& h) {
  if (!b.Has(0, 26) || b.U8(0) != 'B' || b.U8(1) != 'M') return "not a BMP picture";
  h.Offset = b.U32(10);
  h.Size = b.U32(14);
  if (h.Size == 12) {
    h.Width = b.U16(18);
    h.Height = b.U16(20);
    h.Bpp = static_cast<int>(b.U16(24));
    h.PaletteEntry = 3;
  } else if (h.Size >= 40 && b.Has(14, h.Size)) {
    h.Width = static_cast<int32_t>(b.U32(18));
    h.Height = static_cast<int32_t>(b.U32(22));
    h.Bpp = static_cast<int>(b.U16(28));
    h.Compression = b.U32(30);
    h.Colours = b.U32(46);
  } else {
    return "a BMP picture of a header this reader does not know";
  }
  h.TopDown = h.Height < 0;
  h.Height = h.Height < 0 ? -h.Height : h.Height;
  if (h.Width < 1 || h.Height < 1) return "a BMP picture of no size";
  if (h.Width > 65535 || h.Height > 65535 || static_cast<uint64_t>(h.Width * h.Height) > MaxConvertPixels)
    return "the picture is " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
           " pixels, more than a conversion takes";
  const bool fields = h.Compression == kBitFields || h.Compression == kAlphaBitFields;
  const bool rle = (h.Compression == kRle8 && h.Bpp == 8) || (h.Compression == kRle4 && h.Bpp == 4);
  const bool known = h.Bpp == 1 || h.Bpp == 4 || h.Bpp == 8 || h.Bpp == 16 || h.Bpp == 24 || h.Bpp == 32;
  if (!known || !(h.Compression == kRgb || rle || (fields && (h.Bpp == 16 || h.Bpp == 32))) || (rle && h.TopDown))
    return "a kind of BMP picture this reader does not read";
  // The bit fields: the header's own, or after a header of 40 bytes, or the defaults.
  uint64_t after = 14 + uint64_t{h.Size};
  uint32_t masks[4] = {0, 0, 0, 0};
  if (fields) {
    const uint64_t at = h.Size >= 52 ? 54 : after;
    const int n = h.Compression == kAlphaBitFields || h.Size >= 56 ? 4 : 3;
    for (int i = 0; i < n; ++i) masks[i] = b.U32(at + 4 * static_cast<uint64_t>(i));
    if (h.Size < 52) after += 4 * static_cast<uint64_t>(n);
  } else if (h.Bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (h.Bpp == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  h.Red = FieldOf(masks[0]);
  h.Green = FieldOf(masks[1]);
  h.Blue = FieldOf(masks[2]);
  h.Alpha = FieldOf(masks[3]);
  h.PaletteAt = after;
  return "";
}

// The palette of a picture of 1, 4 or 8 bits a pixel, 256 entries, those
// the file does not give black.
std::vector<uint32_t> ReadPalette(const Bytes& b, const Header& h) {
  std::vector<uint32_t> palette(256, 0);
  if (h.Bpp > 8) return palette;
  const uint32_t n = std::min<uint32_t>(h.Colours == 0 ? 1u << h.Bpp : h.Colours, 256);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t at = h.PaletteAt + uint64_t{i} * static_cast<uint64_t>(h.PaletteEntry);
    if (!b.Has(at, 3)) break;
    palette[i] = b.U8(at + 2) << 16 | b.U8(at + 1) << 8 | b.U8(at);  // stored blue, green, red
  }
  return palette;
}

void PutColour(RgbaPicture& p, int64_t x, int64_t y, uint32_t rgb) {
  uint8_t* c = &p.Pixels[static_cast<size_t>((y * p.Width + x) * 4)];
  c[0] = static_cast<uint8_t>(rgb >> 16);
  c[1] = static_cast<uint8_t>(rgb >> 8);
  c[2] = static_cast<uint8_t>(rgb);
  c[3] = 255;
}

// The rows of an uncompressed picture.
std::string ReadRows(const Bytes& b, const Header& h, const std::vector<uint32_t>& palette, RgbaPicture& p) {
  const uint64_t stride = (static_cast<uint64_t>(h.Width) * static_cast<uint64_t>(h.Bpp) + 31) / 32 * 4;
  if (!b.Has(h.Offset, stride * static_cast<uint64_t>(h.Height))) return "a truncated BMP picture";
  for (int64_t row = 0; row < h.Height; ++row) {
    const int64_t y = h.TopDown ? row : h.Height - 1 - row;
    const uint64_t at = h.Offset + stride * static_cast<uint64_t>(row);
    for (int64_t x = 0; x < h.Width; ++x) {
      if (h.Bpp <= 8) {
        const uint64_t bit = static_cast<uint64_t>(x) * static_cast<uint64_t>(h.Bpp);
        const uint32_t byte = b.U8(at + bit / 8);
        const uint32_t index = (byte >> (8 - h.Bpp - bit % 8)) & ((1u << h.Bpp) - 1);
        PutColour(p, x, y, palette[index]);
      } else if (h.Bpp == 24) {
        const uint64_t o = at + static_cast<uint64_t>(x) * 3;
        PutColour(p, x, y, b.U8(o + 2) << 16 | b.U8(o + 1) << 8 | b.U8(o));
      } else {
        const uint64_t o = at + static_cast<uint64_t>(x) * static_cast<uint64_t>(h.Bpp / 8);
        const uint32_t v = h.Bpp == 16 ? b.U16(o) : b.U32(o);
        uint8_t* c = &p.Pixels[static_cast<size_t>((y * p.Width + x) * 4)];
        c[0] = Value(v, h.Red, 0);
        c[1] = Value(v, h.Green, 0);
        c[2] = Value(v, h.Blue, 0);
        c[3] = Value(v, h.Alpha, 255);
      }
    }
  }
  return "";
}

// The rows of a run-length coded picture (8 or 4 bits a pixel), from the
// bottom; what the runs leave out stays transparent.
std::string ReadRuns(const Bytes& b, const Header& h, const std::vector<uint32_t>& palette, RgbaPicture& p) {
  int64_t x = 0, y = h.Height - 1;
  auto put = [&](uint32_t index) {
    if (x < h.Width && y >= 0) PutColour(p, x, y, palette[index & 0xFF]);
    ++x;
  };
  for (uint64_t at = h.Offset; y >= 0;) {
    if (!b.Has(at, 2)) return "a truncated BMP picture";
    const uint32_t n = b.U8(at), v = b.U8(at + 1);
    at += 2;
    if (n > 0) {
      for (uint32_t i = 0; i < n; ++i) put(h.Bpp == 8 ? v : (i % 2 == 0 ? v >> 4 : v & 15));
    } else if (v == 0) {
      x = 0;
      --y;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      if (!b.Has(at, 2)) return "a truncated BMP picture";
      x += b.U8(at);
      y -= b.U8(at + 1);
      at += 2;
    } else {
      const uint64_t bytes = h.Bpp == 8 ? v : (v + 1) / 2;
      if (!b.Has(at, bytes)) return "a truncated BMP picture";
      for (uint32_t i = 0; i < v; ++i) {
        const uint32_t byte = b.U8(at + (h.Bpp == 8 ? i : i / 2));
        put(h.Bpp == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 15));
      }
      at += (bytes + 1) / 2 * 2;  // runs end on a word
    }
    if (x > h.Width + 255) return "a damaged BMP picture";
  }
  return "";
}

}  // namespace

std::string DecodeBmp(const std::vector<uint8_t>& bytes, RgbaPicture& picture) {
  const Bytes b{bytes};
  Header h;
  if (std::string why = ReadHeader(b, h); !why.empty()) return why;
  const std::vector<uint32_t> palette = ReadPalette(b, h);
  RgbaPicture p;
  p.Width = static_cast<int>(h.Width);
  p.Height = static_cast<int>(h.Height);
  p.Pixels.assign(static_cast<size_t>(h.Width * h.Height * 4), 0);
  const bool rle = h.Compression == kRle8 || h.Compression == kRle4;
  if (std::string why = rle ? ReadRuns(b, h, palette, p) : ReadRows(b, h, palette, p); !why.empty()) return why;
  picture = std::move(p);
  return "";
}
