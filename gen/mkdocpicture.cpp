// The manual's pictures from the program's snapshots: a rectangle of an
// 8-bit indexed PNG, each pixel made a square of Scale pixels, written as an
// 8-bit indexed PNG with the same palette, so that the pixels read.
//
// Usage: mkdocpicture IN.png OUT.png X1 Y1 X2 Y2 SCALE
// (X1, Y1)-(X2, Y2) are the corners of the rectangle, both included.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Indexed {
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  std::vector<png_color> Palette;
  std::vector<uint8_t> Pixels;
};

// Reads an indexed PNG as its file holds it: the palette and each pixel's index.
bool ReadIndexed(const char* path, Indexed& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    png_colorp palette = nullptr;
    int colours = 0;
    ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
         png_get_PLTE(png, info, &palette, &colours) == PNG_INFO_PLTE;
    if (ok) {
      out.Width = png_get_image_width(png, info);
      out.Height = png_get_image_height(png, info);
      out.Palette.assign(palette, palette + colours);
      png_bytepp rows = png_get_rows(png, info);
      for (png_uint_32 y = 0; y < out.Height; ++y) out.Pixels.insert(out.Pixels.end(), rows[y], rows[y] + out.Width);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

bool WriteIndexed(const char* path, const Indexed& in) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, in.Width, in.Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, in.Palette.data(), static_cast<int>(in.Palette.size()));
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < in.Height; ++y)
      png_write_row(png, const_cast<png_bytep>(in.Pixels.data() + static_cast<size_t>(y) * in.Width));
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: mkdocpicture IN.png OUT.png X1 Y1 X2 Y2 SCALE\n");
    return 2;
  }
  Indexed in;
  if (!ReadIndexed(argv[1], in)) {
    std::fprintf(stderr, "mkdocpicture: %s is not an indexed PNG\n", argv[1]);
    return 1;
  }
  const long x1 = std::atol(argv[3]), y1 = std::atol(argv[4]), x2 = std::atol(argv[5]), y2 = std::atol(argv[6]);
  const long scale = std::atol(argv[7]);
  if (x1 < 0 || y1 < 0 || x2 < x1 || y2 < y1 || x2 >= static_cast<long>(in.Width) ||
      y2 >= static_cast<long>(in.Height) || scale < 1 || scale > 8) {
    std::fprintf(stderr, "mkdocpicture: the rectangle %ld,%ld-%ld,%ld (scale %ld) is not inside the %ux%u picture\n",
                 x1, y1, x2, y2, scale, in.Width, in.Height);
    return 1;
  }
  Indexed out;
  out.Width = static_cast<png_uint_32>((x2 - x1 + 1) * scale);
  out.Height = static_cast<png_uint_32>((y2 - y1 + 1) * scale);
  out.Palette = in.Palette;
  out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height);
  for (png_uint_32 y = 0; y < out.Height; ++y)
    for (png_uint_32 x = 0; x < out.Width; ++x)
      out.Pixels[static_cast<size_t>(y) * out.Width + x] =
          in.Pixels[static_cast<size_t>(y1 + y / scale) * in.Width + static_cast<size_t>(x1 + x / scale)];
  if (!WriteIndexed(argv[2], out)) {
    std::fprintf(stderr, "mkdocpicture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
