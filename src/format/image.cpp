// Telling and decoding the pictures of other programs from memory: PNG with
// libpng, JPEG with libjpeg-turbo and GIF (its first frame) with giflib, each
// refused by its size before its pixels are decoded, and BMP by a reader of
// its own (uncompressed or bit fields, 1 to 32 bits a pixel). The page's
// build, which has neither library, reads PNG and BMP.
#include "format/image.h"

#include <csetjmp>
#include <cstring>

#include "format/bmp.h"
#include "format/png.h"

#if defined(QUILMARA_JPEG_GIF)
#include <gif_lib.h>
#include <jpeglib.h>
#endif

namespace {

bool Begins(const uint8_t* bytes, size_t count, const char* with, size_t n) {
  return count >= n && std::memcmp(bytes, with, n) == 0;
}

#if defined(QUILMARA_JPEG_GIF)
std::string TooLarge(uint64_t w, uint64_t h) {
  return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
         std::to_string(MaxConvertPixels) + " a conversion takes";
}

// libjpeg's errors end the decoding by a jump back, never the process.
struct JpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Back;
};

[[noreturn]] void JpegFails(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->Back, 1); }
void JpegQuiet(j_common_ptr, int) {}

std::string DecodeJpeg(const std::vector<uint8_t>& bytes, RgbaPicture& picture) {
  jpeg_decompress_struct c{};
  JpegError e{};
  c.err = jpeg_std_error(&e.Manager);
  e.Manager.error_exit = JpegFails;
  e.Manager.emit_message = JpegQuiet;
  // Everything that holds memory is made before the jump back can come.
  std::vector<uint8_t> rgb, rgba;
  std::string why;
  if (setjmp(e.Back)) {
    jpeg_destroy_decompress(&c);
    return why.empty() ? "a damaged JPEG picture" : why;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&c, TRUE);
  if (static_cast<uint64_t>(c.image_width) * c.image_height > MaxConvertPixels) {
    why = TooLarge(c.image_width, c.image_height);
    jpeg_destroy_decompress(&c);
    return why;
  }
  c.out_color_space = JCS_RGB;
  jpeg_start_decompress(&c);
  const size_t w = c.output_width, h = c.output_height;
  rgb.resize(w * 3);
  rgba.resize(w * h * 4);
  while (c.output_scanline < c.output_height) {
    const size_t y = c.output_scanline;
    JSAMPROW row = rgb.data();
    jpeg_read_scanlines(&c, &row, 1);
    for (size_t x = 0; x < w; ++x) {
      std::memcpy(&rgba[(y * w + x) * 4], &rgb[x * 3], 3);
      rgba[(y * w + x) * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  picture.Width = static_cast<int>(w);
  picture.Height = static_cast<int>(h);
  picture.Pixels = std::move(rgba);
  return "";
}

int ReadGifBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* m = static_cast<MemorySource*>(gif->UserData);
  const size_t take = std::min<size_t>(static_cast<size_t>(n), m->Size - m->Pos);
  std::memcpy(out, m->Data + m->Pos, take);
  m->Pos += take;
  return static_cast<int>(take);
}

// The first frame of a GIF on its logical screen: the frame's own colours
// (or the screen's), its transparent colour left transparent, the rest of
// the screen transparent.
std::string DecodeGif(const std::vector<uint8_t>& bytes, RgbaPicture& picture) {
  MemorySource m{bytes.data(), bytes.size()};
  int error = 0;
  GifFileType* gif = DGifOpen(&m, ReadGifBytes, &error);
  if (!gif) return "a damaged GIF picture";
  const int w = gif->SWidth, h = gif->SHeight;
  std::string why = w < 1 || h < 1 ? "a damaged GIF picture" : "";
  if (why.empty() && static_cast<uint64_t>(w) * h > MaxConvertPixels) why = TooLarge(w, h);
  std::vector<uint8_t> rgba;
  int transparent = -1;
  bool drawn = false;
  GifRecordType record = TERMINATE_RECORD_TYPE;
  while (why.empty() && !drawn && DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
      while (block && DGifGetExtensionNext(gif, &block) == GIF_OK) {
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width < 1 || d.Height < 1 || d.Left + d.Width > w || d.Top + d.Height > h) break;
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Interlaced frames come in four passes of rows.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    bool ok = true;
    for (int p = 0; ok && p < passes; ++p)
      for (int y = d.Interlace ? kStart[p] : 0; ok && y < d.Height; y += d.Interlace ? kStep[p] : 1) {
        ok = DGifGetLine(gif, line.data(), d.Width) == GIF_OK;
        for (int x = 0; ok && x < d.Width; ++x) {
          const int v = line[static_cast<size_t>(x)];
          if (v == transparent || v >= map->ColorCount) continue;
          uint8_t* c = &rgba[(static_cast<size_t>(d.Top + y) * w + d.Left + x) * 4];
          c[0] = map->Colors[v].Red;
          c[1] = map->Colors[v].Green;
          c[2] = map->Colors[v].Blue;
          c[3] = 255;
        }
      }
    if (!ok) break;
    drawn = true;
  }
  DGifCloseFile(gif, &error);
  if (!why.empty()) return why;
  if (!drawn) return "a damaged GIF picture";
  picture.Width = w;
  picture.Height = h;
  picture.Pixels = std::move(rgba);
  return "";
}
#endif

}  // namespace

ImageKind SniffImage(const uint8_t* bytes, size_t count) {
  if (IsPngSignature(bytes, count)) return ImageKind::Png;
  if (Begins(bytes, count, "\xFF\xD8\xFF", 3)) return ImageKind::Jpeg;
  if (Begins(bytes, count, "GIF87a", 6) || Begins(bytes, count, "GIF89a", 6)) return ImageKind::Gif;
  // "BM", then the file's size and two reserved words, then where the
  // pixels begin: the last within the file's first bytes of any BMP header.
  if (Begins(bytes, count, "BM", 2) && count >= 26) return ImageKind::Bmp;
  return ImageKind::None;
}

std::string DecodeImage(const std::vector<uint8_t>& bytes, RgbaPicture& picture) {
  switch (SniffImage(bytes.data(), bytes.size())) {
    case ImageKind::Png: {
      MemorySource m{bytes.data(), bytes.size()};
      return DecodePng(m.Source(), picture, 0, 0).Why;
    }
    case ImageKind::Bmp: return DecodeBmp(bytes, picture);
#if defined(QUILMARA_JPEG_GIF)
    case ImageKind::Jpeg: return DecodeJpeg(bytes, picture);
    case ImageKind::Gif: return DecodeGif(bytes, picture);
#else
    case ImageKind::Jpeg:
    case ImageKind::Gif: return "a kind of picture this build does not read";
#endif
    case ImageKind::None: break;
  }
  return "not a picture of a kind the program reads (PNG, JPEG, BMP, GIF)";
}

bool FitToWindow(RgbaPicture& rgba, ColourMatch match, GsgPicture& picture) {
  if (!FitPicture(rgba, FitWindowWidth, FitWindowHeight)) return false;
  if (match == ColourMatch::Dithered) DitheredColours(rgba, picture);
  else NearestColours(rgba, picture);
  return true;
}

std::string ImageToWindowPicture(const std::vector<uint8_t>& bytes, ColourMatch match, GsgPicture& picture) {
  RgbaPicture rgba;
  if (std::string why = DecodeImage(bytes, rgba); !why.empty()) return why;
  if (!FitToWindow(rgba, match, picture)) return "not enough memory to scale the picture down";
  return "";
}
