// The program's icon from its pixel source: indexed PNG files at whole-number
// scales and a scalable SVG, for the desktop's icon theme and the page.
//
// Usage: mkicon SOURCE OUTDIR
// SOURCE holds a line "palette" with the 16 colours as RRGGBB and then the
// square picture, one text line a row, one character a pixel: 0 ... 9 and
// a ... f a colour number, '.' transparent; lines starting with '#' are
// comments. Writes OUTDIR/quilmara-N.png for N = 16, 32, 48, 64, 128, 192,
// 256 and 512 (each source pixel a square of N / size pixels),
// OUTDIR/quilmara-maskable-N.png for N = 192 and 512 (the page's app icons
// that the system may cut to any shape: the picture at a whole scale within
// the middle circle of four fifths of the width, on the page's bar colour)
// and OUTDIR/quilmara.svg.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Icon {
  uint32_t Palette[16] = {};
  int Size = 0;
  std::vector<int> Pixels;  // colour number, or -1 for transparent
};

bool ReadIcon(const std::string& path, Icon& icon, std::string& why) {
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  std::string line;
  bool havePalette = false;
  std::vector<std::string> rows;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("palette", 0) == 0) {
      std::istringstream words(line.substr(7));
      for (uint32_t& c : icon.Palette) {
        std::string hex;
        if (!(words >> hex) || hex.size() != 6) {
          why = "the palette line needs 16 colours RRGGBB";
          return false;
        }
        c = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
      }
      havePalette = true;
      continue;
    }
    rows.push_back(line);
  }
  icon.Size = static_cast<int>(rows.size());
  if (!havePalette || icon.Size == 0) {
    why = "the source needs a palette line and the picture";
    return false;
  }
  for (const std::string& row : rows) {
    if (static_cast<int>(row.size()) != icon.Size) {
      why = "the picture must be square: the row \"" + row + "\" has the wrong length";
      return false;
    }
    for (char ch : row) {
      if (ch == '.') icon.Pixels.push_back(-1);
      else if (ch >= '0' && ch <= '9') icon.Pixels.push_back(ch - '0');
      else if (ch >= 'a' && ch <= 'f') icon.Pixels.push_back(ch - 'a' + 10);
      else {
        why = std::string("unknown pixel '") + ch + "'";
        return false;
      }
    }
  }
  return true;
}

// The page's bar colour, the ground of the maskable icons.
constexpr uint32_t kMaskableGround = 0x222222;

// An indexed PNG of Size x Size pixels, the picture at Scale with its top
// left at (Offset, Offset): entries 0 ... 15 the colours, entry 16 what is
// not the picture (transparent, or Ground when Ground >= 0).
bool WritePng(const std::string& path, const Icon& icon, int size, int scale, int offset, int64_t ground) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = 17;
  std::vector<png_byte> colormap(17 * 4, 0);
  for (int i = 0; i < 17; ++i) {
    const uint32_t rgb = i < 16 ? icon.Palette[i] : static_cast<uint32_t>(ground < 0 ? 0 : ground);
    colormap[static_cast<size_t>(i) * 4] = static_cast<png_byte>(rgb >> 16);
    colormap[static_cast<size_t>(i) * 4 + 1] = static_cast<png_byte>(rgb >> 8);
    colormap[static_cast<size_t>(i) * 4 + 2] = static_cast<png_byte>(rgb);
    colormap[static_cast<size_t>(i) * 4 + 3] = i < 16 || ground >= 0 ? 255 : 0;
  }
  std::vector<png_byte> pixels(static_cast<size_t>(size) * size, 16);
  for (int y = 0; y < icon.Size * scale; ++y)
    for (int x = 0; x < icon.Size * scale; ++x) {
      const int c = icon.Pixels[static_cast<size_t>(y / scale) * icon.Size + x / scale];
      pixels[static_cast<size_t>(y + offset) * size + x + offset] = static_cast<png_byte>(c < 0 ? 16 : c);
    }
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, colormap.data()) != 0;
}

// One rectangle for each run of equal pixels along a row, sharp at any size.
bool WriteSvg(const std::string& path, const Icon& icon) {
  std::ofstream out(path);
  const int n = icon.Size;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n * 16 << "\" height=\"" << n * 16
      << "\" viewBox=\"0 0 " << n << " " << n << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n;) {
      const int c = icon.Pixels[static_cast<size_t>(y) * n + x];
      int end = x + 1;
      while (end < n && icon.Pixels[static_cast<size_t>(y) * n + end] == c) ++end;
      if (c >= 0) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(icon.Palette[c]));
        out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
            << colour << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkicon SOURCE OUTDIR\n");
    return 2;
  }
  Icon icon;
  std::string why;
  if (!ReadIcon(argv[1], icon, why)) {
    std::fprintf(stderr, "mkicon: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  const std::string dir = argv[2];
  for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
    if (size % icon.Size != 0) {
      std::fprintf(stderr, "mkicon: %d is not a whole multiple of the source's %d pixels\n", size, icon.Size);
      return 1;
    }
    const std::string path = dir + "/quilmara-" + std::to_string(size) + ".png";
    if (!WritePng(path, icon, size, size / icon.Size, 0, -1)) {
      std::fprintf(stderr, "mkicon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // The square picture's corners on the circle of radius 2/5 of the size:
  // a side of at most 0.8 / sqrt(2) of it.
  for (int size : {192, 512}) {
    const int scale = static_cast<int>(size * 0.8 / 1.41422 / icon.Size);
    const std::string path = dir + "/quilmara-maskable-" + std::to_string(size) + ".png";
    if (scale < 1 || !WritePng(path, icon, size, scale, (size - scale * icon.Size) / 2, kMaskableGround)) {
      std::fprintf(stderr, "mkicon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!WriteSvg(dir + "/quilmara.svg", icon)) {
    std::fprintf(stderr, "mkicon: cannot write %s/quilmara.svg\n", dir.c_str());
    return 1;
  }
  return 0;
}
