// Snapshots of the screen as 8-bit indexed PNG files, and the composition of
// the picture with the mouse pointer that the window shows too.
#include "host/snapshot.h"

#include <png.h>

#include <cstdio>

#include "format/gsg.h"
#include "machine/graph.h"
#include "machine/mousedrv.h"

std::array<std::array<uint8_t, 3>, 16> ScreenPalette() {
  std::array<std::array<uint8_t, 3>, 16> pal{};
  for (int i = 0; i < 16; ++i) pal[i] = {EgaPalette[i][0], EgaPalette[i][1], EgaPalette[i][2]};
  if (Graph.Colours == 2) {
    pal[0] = {0, 0, 0};
    pal[1] = {255, 255, 255};
  } else {
    const uint8_t* bk = EgaPalette[Graph.BkColour & 15];
    pal[0] = {bk[0], bk[1], bk[2]};
  }
  return pal;
}

std::vector<uint8_t> ComposeScreen(bool withPointer) {
  std::vector<uint8_t> px = Graph.Pixels;
  const PointerLook p = MouseDriverLook();
  if (!withPointer || !p.Visible) return px;
  const uint8_t all = Graph.Colours == 2 ? 1 : 15;
  for (int r = 0; r < 16; ++r) {
    const int y = p.Top + r;
    if (y < 0 || y >= Graph.Height) continue;
    for (int c = 0; c < 16; ++c) {
      const int x = p.Left + c;
      if (x < 0 || x >= Graph.Width) continue;
      uint8_t& v = px[static_cast<size_t>(y) * Graph.Width + x];
      v = PointerOver(p, r, c, v, all);
    }
  }
  return px;
}

bool WriteSnapshot(const std::string& hostPath, bool withPointer) {
  if (Graph.Width <= 0 || Graph.Height <= 0) return false;
  std::vector<uint8_t> px = ComposeScreen(withPointer);
  FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(Graph.Width), static_cast<png_uint_32>(Graph.Height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  auto pal = ScreenPalette();
  for (int i = 0; i < 16; ++i) palette[i] = {pal[i][0], pal[i][1], pal[i][2]};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < Graph.Height; ++y) png_write_row(png, &px[static_cast<size_t>(y) * Graph.Width]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
