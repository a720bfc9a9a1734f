// PNG decoding to RGBA and indexed PNG encoding with libpng, in memory and
// from any source of bytes.
#include "format/png.h"

#include <png.h>

#include <cstring>

#include "format/gsg.h"

namespace {

// What libpng may take for one chunk of a PNG (its text, its colour profile).
constexpr png_alloc_size_t kPngChunkMax = 1 << 20;

bool ReadFromMemory(void* context, uint8_t* out, size_t n) {
  auto* m = static_cast<MemorySource*>(context);
  if (n > m->Size - m->Pos) return false;
  std::memcpy(out, m->Data + m->Pos, n);
  m->Pos += n;
  return true;
}

void ReadPngData(png_structp png, png_bytep out, png_size_t n) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (!source->Read(source->Context, out, n)) png_error(png, "truncated");
}

void WriteToMemory(png_structp png, png_bytep in, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), in, in + n);
}

void NoFlush(png_structp) {}

void QuietWarning(png_structp, png_const_charp) {}

[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

std::string SizeText(uint64_t w, uint64_t h) {
  return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

// The limit a picture of W x H breaks, with its message; None when it breaks none.
PngResult Refusal(png_uint_32 w, png_uint_32 h, int maxWidth, int maxHeight) {
  if (w > 65535 || h > 65535 || static_cast<uint64_t>(w) * h > MaxConvertPixels)
    return {SizeText(w, h) + ", more than the " + std::to_string(MaxConvertPixels) + " a conversion takes",
            PngLimit::Size};
  if (maxWidth > 0 && static_cast<int>(w) > maxWidth)
    return {SizeText(w, h) + ", wider than " + std::to_string(maxWidth), PngLimit::Width};
  if (maxHeight > 0 && static_cast<int>(h) > maxHeight)
    return {SizeText(w, h) + ", higher than " + std::to_string(maxHeight), PngLimit::Height};
  return {};
}

// True for an indexed PNG of the 16 colours as the program writes them: at
// most 16 entries, the ones after the first the standard colours, no
// transparency (the first, the background colour, may be any colour).
bool ProgramsOwnPalette(png_structp png, png_infop info) {
  png_colorp palette = nullptr;
  int n = 0;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_valid(png, info, PNG_INFO_tRNS) ||
      png_get_PLTE(png, info, &palette, &n) != PNG_INFO_PLTE || n > 16)
    return false;
  for (int i = 1; i < n; ++i)
    if (palette[i].red != EgaPalette[i][0] || palette[i].green != EgaPalette[i][1] || palette[i].blue != EgaPalette[i][2])
      return false;
  return true;
}

// Reads such a picture's values into Values and its colours as they show
// into Rgba, through Rows. Called after png_read_info; libpng's errors jump
// back to the caller's setjmp, so the memory is the caller's, made before it.
void ReadValues(png_structp png, png_infop info, std::vector<uint8_t>& values, std::vector<uint8_t>& rgba,
                std::vector<png_bytep>& rows) {
  png_colorp palette = nullptr;
  int n = 0;
  png_get_PLTE(png, info, &palette, &n);
  png_set_packing(png);
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != w) png_error(png, "an unusual PNG layout");
  values.resize(static_cast<size_t>(w) * h);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = &values[static_cast<size_t>(y) * w];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  rgba.resize(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    const uint8_t v = values[i] < n ? values[i] : 0;
    values[i] = v;
    rgba[i * 4] = palette[v].red;
    rgba[i * 4 + 1] = palette[v].green;
    rgba[i * 4 + 2] = palette[v].blue;
    rgba[i * 4 + 3] = 0xFF;
  }
}

// Reads a PNG whose signature has been read and checked already.
PngResult DecodeAfterSignature(ByteSource& source, RgbaPicture& p, int maxWidth, int maxHeight) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {"not enough memory"};
  }
  // A damaged picture makes libpng jump back to the setjmp below, past the
  // frames in between: everything that holds memory is made before it, so that
  // it is freed as usual after the jump.
  PngResult refused;
  std::vector<uint8_t> rgba, values;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {"a damaged or truncated PNG picture"};
  }
  png_set_read_fn(png, &source, ReadPngData);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, 65535, 65535);
  png_set_chunk_malloc_max(png, kPngChunkMax);
  png_set_chunk_cache_max(png, 128);
  // The texts are skipped as they are read: libpng would take a text
  // chunk's whole length for it, whatever the limit above says.
  static const png_byte kTexts[] = {'t', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0', 'i', 'T', 'X', 't', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTexts, 3);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  refused = Refusal(w, h, maxWidth, maxHeight);
  if (refused.Broke != PngLimit::None) {
    png_destroy_read_struct(&png, &info, nullptr);
    return refused;
  }
  if (ProgramsOwnPalette(png, info)) {
    ReadValues(png, info, values, rgba, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    p.Width = static_cast<int>(w);
    p.Height = static_cast<int>(h);
    p.Pixels = std::move(rgba);
    p.Values = std::move(values);
    return {};
  }
  // Every kind of PNG becomes 8-bit RGBA rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {"an unusual PNG layout"};
  }
  rgba.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = &rgba[static_cast<size_t>(y) * w * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  p.Width = static_cast<int>(w);
  p.Height = static_cast<int>(h);
  p.Pixels = std::move(rgba);
  p.Values.clear();
  return {};
}

}  // namespace

ByteSource MemorySource::Source() { return ByteSource{this, ReadFromMemory}; }

bool IsPngSignature(const uint8_t* bytes, size_t count) {
  return count >= 8 && png_sig_cmp(const_cast<png_bytep>(bytes), 0, 8) == 0;
}

PngResult DecodePng(ByteSource source, RgbaPicture& p, int maxWidth, int maxHeight) {
  uint8_t sig[8];
  if (!source.Read(source.Context, sig, sizeof sig) || !IsPngSignature(sig, sizeof sig)) return {"not a PNG picture"};
  return DecodeAfterSignature(source, p, maxWidth, maxHeight);
}

PngResult DecodePngAfterSignature(ByteSource source, RgbaPicture& p, int maxWidth, int maxHeight) {
  return DecodeAfterSignature(source, p, maxWidth, maxHeight);
}

bool ReadPngSize(ByteSource source, int& width, int& height) {
  // The signature, then the IHDR chunk: its length (13), its type, the width
  // and the height, big-endian.
  uint8_t head[24];
  if (!source.Read(source.Context, head, sizeof head) || !IsPngSignature(head, 8)) return false;
  if (std::memcmp(head + 8, "\0\0\0\15IHDR", 8) != 0) return false;
  const auto be = [&](int at) {
    return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 | head[at + 3];
  };
  const uint32_t w = be(16), h = be(20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::string EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t (&palette)[16][3],
                             std::vector<uint8_t>& out) {
  out.clear();
  if (width < 1 || height < 1) return "cannot make a PNG of an empty picture";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return "cannot make a PNG of this picture";
  }
  png_set_write_fn(png, &out, WriteToMemory, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * static_cast<size_t>(width)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return "";
}

std::string EncodeRgbaPng(const RgbaPicture& p, std::vector<uint8_t>& out) {
  out.clear();
  if (p.Width < 1 || p.Height < 1 || p.Pixels.size() != static_cast<size_t>(p.Width) * p.Height * 4)
    return "cannot make a PNG of an empty picture";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return "cannot make a PNG of this picture";
  }
  png_set_write_fn(png, &out, WriteToMemory, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.Width), static_cast<png_uint_32>(p.Height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.Height; ++y)
    png_write_row(png, const_cast<png_bytep>(&p.Pixels[static_cast<size_t>(y) * static_cast<size_t>(p.Width) * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return "";
}

void ShownPalette(int background, uint8_t (&palette)[16][3]) {
  for (int i = 0; i < 16; ++i) std::memcpy(palette[i], EgaPalette[i == 0 ? (background & 15) : i], 3);
}
