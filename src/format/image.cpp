// Telling and decoding the pictures of other programs: PNG with libpng,
// JPEG, BMP and GIF with stb_image (Debian's libstb-dev), compiled in from
// its header for these three kinds only and for pictures in memory.
#include "format/image.h"

#include <cstring>

#include "format/png.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 65535
#include <stb/stb_image.h>

namespace {

bool Begins(const uint8_t* bytes, size_t count, const char* with, size_t n) {
  return count >= n && std::memcmp(bytes, with, n) == 0;
}

// A JPEG, BMP or GIF through stb_image, its size checked first.
std::string DecodeWithStb(const std::vector<uint8_t>& bytes, RgbaPicture& picture) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return "the file is too large";
  const auto* data = bytes.data();
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return "a damaged picture, or one of a kind not read";
  if (w < 1 || h < 1 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > MaxConvertPixels)
    return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
           std::to_string(MaxConvertPixels) + " a conversion takes";
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) return "a damaged picture";
  picture.Width = w;
  picture.Height = h;
  picture.Pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return "";
}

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
    case ImageKind::Jpeg:
    case ImageKind::Bmp:
    case ImageKind::Gif: return DecodeWithStb(bytes, picture);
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
