// quilmara-gsg: reading and writing GSG files on the host, PNG export and import.
#include "gsgtool.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480, kMaxGsgWidth = 4000;
constexpr uint64_t kMaxPixels = 64ull << 20;  // what a conversion takes at most, even when forced

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes through a temporary file beside the target, so a failure leaves an
// old file of that name as it was.
std::string WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string temp = path + ".tmp-" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return "cannot write " + path;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    return "cannot write " + path;
  }
  return "";
}

struct PngRead {
  const std::vector<uint8_t>* Bytes;
  size_t Pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (r->Pos + n > r->Bytes->size()) png_error(png, "truncated");
  std::memcpy(out, r->Bytes->data() + r->Pos, n);
  r->Pos += n;
}

void WriteToMemory(png_structp png, png_bytep in, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), in, in + n);
}

void NoFlush(png_structp) {}

void QuietWarning(png_structp, png_const_charp) {}

[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

std::string SizeText(png_uint_32 w, png_uint_32 h) {
  return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

// The header of a file's bytes, when it is a GSG file.
std::string ReadGsgHeader(const std::string& path, const std::vector<uint8_t>& bytes, GsgHeader& header) {
  if (bytes.size() < GsgHeaderSize || !DecodeGsgHeader(bytes.data(), bytes.size(), header))
    return path + " is not a GSG picture";
  return "";
}

}  // namespace

uint8_t NearestColour(uint8_t r, uint8_t g, uint8_t b) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = r - EgaPalette[i][0], dg = g - EgaPalette[i][1], db = b - EgaPalette[i][2];
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

std::string ReadGsgInfo(const std::string& path, GsgInfo& info) {
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, bytes)) return "cannot read " + path;
  GsgHeader header;
  if (std::string why = ReadGsgHeader(path, bytes, header); !why.empty()) return why;
  info.Width = header.Width;
  info.Height = header.Height;
  info.Transparent = header.Transparent;
  info.PixelBytes = bytes.size() - GsgHeaderSize;
  return "";
}

std::string ReadGsgFile(const std::string& path, GsgPicture& picture) {
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, bytes)) return "cannot read " + path;
  GsgHeader header;
  if (std::string why = ReadGsgHeader(path, bytes, header); !why.empty()) return why;
  picture.Width = header.Width;
  picture.Height = header.Height;
  picture.Transparent = header.Transparent;
  const uint64_t want = static_cast<uint64_t>(picture.Width) * picture.Height;
  if (picture.Width == 0 || picture.Height == 0) return path + " holds an empty picture (" +
                                                         std::to_string(picture.Width) + " x " +
                                                         std::to_string(picture.Height) + ")";
  const size_t held = bytes.size() - GsgHeaderSize;
  if (held < want)
    return path + " is truncated: its header promises " + std::to_string(want) + " pixel bytes, it holds " +
           std::to_string(held);
  const auto pixels = bytes.begin() + GsgHeaderSize;
  picture.Pixels.assign(pixels, pixels + static_cast<long>(want));
  for (uint8_t& v : picture.Pixels) v &= 15;
  return "";
}

std::string WriteGsgFile(const std::string& path, const GsgPicture& p) {
  const auto head = EncodeGsgHeader(GsgHeader{p.Width, p.Height, p.Transparent});
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), p.Pixels.begin(), p.Pixels.end());
  return WriteAll(path, bytes);
}

std::string WritePngFile(const std::string& path, const GsgPicture& p, int background) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot make a PNG of this picture";
  }
  png_set_write_fn(png, &out, WriteToMemory, NoFlush);
  png_set_IHDR(png, info, p.Width, p.Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const uint8_t* c = EgaPalette[i == 0 ? background : i];
    palette[i] = {c[0], c[1], c[2]};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < p.Height; ++y)
    png_write_row(png, const_cast<png_bytep>(&p.Pixels[static_cast<size_t>(y) * p.Width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteAll(path, out);
}

PngResult ReadPngBytes(const std::vector<uint8_t>& bytes, GsgPicture& p, int maxWidth, int maxHeight) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {"not a PNG picture"};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {"not enough memory"};
  }
  PngRead src{&bytes, 0};
  // A damaged picture makes libpng jump back to the setjmp below, past the
  // frames in between: everything that holds memory is made before it, so that
  // it is freed as usual after the jump.
  PngResult refused;
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {"a damaged or truncated PNG picture"};
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  png_set_user_limits(png, 65535, 65535);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w > 65535 || h > 65535 || static_cast<uint64_t>(w) * h > kMaxPixels)
    refused = {SizeText(w, h) + ", too large to convert", PngLimit::Size};
  else if (maxWidth > 0 && static_cast<int>(w) > maxWidth)
    refused = {SizeText(w, h) + ", wider than " + std::to_string(maxWidth), PngLimit::Width};
  else if (maxHeight > 0 && static_cast<int>(h) > maxHeight)
    refused = {SizeText(w, h) + ", higher than " + std::to_string(maxHeight), PngLimit::Height};
  if (refused.Broke != PngLimit::None) {
    png_destroy_read_struct(&png, &info, nullptr);
    return refused;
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
  p.Width = static_cast<uint16_t>(w);
  p.Height = static_cast<uint16_t>(h);
  p.Transparent = 0;
  p.Pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < p.Pixels.size(); ++i) {
    const uint8_t* c = &rgba[i * 4];
    p.Pixels[i] = c[3] < 128 ? 0 : NearestColour(c[0], c[1], c[2]);
  }
  return {};
}

PngResult ReadPngFile(const std::string& path, GsgPicture& p, int maxWidth, int maxHeight) {
  std::vector<uint8_t> bytes;
  if (!ReadAll(path, bytes)) return {"cannot read " + path};
  PngResult r = ReadPngBytes(bytes, p, maxWidth, maxHeight);
  if (!r.Why.empty()) r.Why = path + ": " + r.Why;
  return r;
}

int RunGsgTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const std::string usage =
      "usage: quilmara-gsg info FILE.gsg\n"
      "       quilmara-gsg to-png FILE.gsg OUT.png [--background N]\n"
      "       quilmara-gsg from-png IN.png OUT.gsg [--force]\n";
  if (args.empty()) {
    err = usage;
    return 2;
  }
  const std::string& cmd = args[0];
  if (cmd == "info" && args.size() == 2) {
    GsgInfo info;
    std::string why = ReadGsgInfo(args[1], info);
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    const uint64_t want = static_cast<uint64_t>(info.Width) * info.Height;
    std::ostringstream s;
    s << "width " << info.Width << "\nheight " << info.Height << "\ntransparent colour "
      << static_cast<int>(info.Transparent) << "\n";
    if (info.PixelBytes == want) s << "size matches the header (" << want << " pixel bytes)\n";
    else s << "size does not match the header: " << info.PixelBytes << " pixel bytes, the header promises " << want
           << "\n";
    out = s.str();
    return 0;
  }
  if (cmd == "to-png" && (args.size() == 3 || args.size() == 5)) {
    int background = 0;
    if (args.size() == 5) {
      char* end = nullptr;
      long n = std::strtol(args[4].c_str(), &end, 10);
      if (args[3] != "--background" || args[4].empty() || *end || n < 0 || n > 15) {
        err = "quilmara-gsg: --background takes a colour number 0 ... 15\n" + usage;
        return 2;
      }
      background = static_cast<int>(n);
    }
    GsgPicture p;
    std::string why = ReadGsgFile(args[1], p);
    if (why.empty()) why = WritePngFile(args[2], p, background);
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    return 0;
  }
  if (cmd == "from-png" && (args.size() == 3 || (args.size() == 4 && args[3] == "--force"))) {
    const bool force = args.size() == 4;
    GsgPicture p;
    const PngResult read = ReadPngFile(args[1], p, force ? 0 : kMaxGsgWidth, 0);
    std::string why = read.Why;
    if (read.Broke == PngLimit::Width)
      why += ": GSG pictures the program reads are at most 4000 wide (--force converts it all the same)";
    if (why.empty() && !force && (p.Width > kScreenWidth || p.Height > kScreenHeight))
      why = args[1] + " is " + std::to_string(p.Width) + " x " + std::to_string(p.Height) +
            " pixels, larger than the program's screen of 640 x 480 (--force converts it all the same)";
    if (why.empty()) why = WriteGsgFile(args[2], p);
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    return 0;
  }
  err = usage;
  return 2;
}
