// quilmara-gsg: reading and writing GSG files on the host, PNG export and import.
#include "gsgtool.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "unsaved.h"

namespace {

constexpr int kScreenWidth = 640, kScreenHeight = 480, kMaxGsgWidth = 4000;
// What libpng may take for one chunk of a PNG (its text, its colour profile).
constexpr png_alloc_size_t kPngChunkMax = 1 << 20;

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// A host file open for reading; closed when it goes.
struct InputFile {
  int Fd = -1;
  struct stat St {};
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (Fd >= 0) close(Fd);
  }
};

// Opens Path to read; the message says why it cannot be read.
std::string OpenInput(const std::string& path, InputFile& in) {
  in.Fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.Fd < 0 || fstat(in.Fd, &in.St) != 0) return Why("cannot read " + path);
  if (S_ISDIR(in.St.st_mode)) return "cannot read " + path + ": it is a directory, not a picture";
  return "";
}

// Reads up to N bytes, fewer only at the end of the file; Got tells how many came.
std::string ReadUpTo(const InputFile& in, const std::string& path, uint8_t* data, size_t n, size_t& got) {
  for (got = 0; got < n;) {
    const ssize_t r = read(in.Fd, data + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Why("cannot read " + path);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return "";
}

// Reads the header of a GSG file; NotGsg says whether what was read is no GSG picture.
std::string ReadHeader(const InputFile& in, const std::string& path, GsgHeader& header) {
  uint8_t head[GsgHeaderSize];
  size_t got = 0;
  if (std::string why = ReadUpTo(in, path, head, GsgHeaderSize, got); !why.empty()) return why;
  if (got < GsgHeaderSize || !DecodeGsgHeader(head, got, header)) return path + " is not a GSG picture";
  return "";
}

// The bytes left in a file from where it is read now, counted without keeping them.
std::string CountRest(const InputFile& in, const std::string& path, uint64_t& count) {
  if (S_ISREG(in.St.st_mode)) {
    const off_t at = lseek(in.Fd, 0, SEEK_CUR);
    if (at >= 0 && in.St.st_size >= at) {
      count = static_cast<uint64_t>(in.St.st_size - at);
      return "";
    }
  }
  std::vector<uint8_t> buf(1 << 16);
  count = 0;
  for (size_t got = buf.size(); got == buf.size(); count += got)
    if (std::string why = ReadUpTo(in, path, buf.data(), buf.size(), got); !why.empty()) return why;
  return "";
}

// Writes a file whole: through a temporary file beside it, made anew (never
// through a link or over another file), which takes the file's place once
// complete. An existing entry of that name that is not a regular file (a
// device, a FIFO, a link) is refused and left as it is.
std::string WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return path + " exists and is not a regular file; it is left as it is";
  std::string temp;
  int fd = -1;
  for (int i = 0; fd < 0 && i < 100; ++i) {
    temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(i);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Why("cannot write " + path);
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  std::string why = ok ? "" : Why("cannot write " + path);
  if (close(fd) != 0 && ok) {
    ok = false;
    why = Why("cannot write " + path);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = Why("cannot write " + path);
  }
  if (!ok) unlink(temp.c_str());
  return why;
}

struct PngRead {
  const std::vector<uint8_t>* Bytes = nullptr;  // a PNG in memory
  size_t Pos = 0;
  const InputFile* File = nullptr;               // or one read from its file as it goes
};

void ReadPngData(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (r->File) {
    size_t got = 0;
    const std::string why = ReadUpTo(*r->File, "", out, n, got);
    if (!why.empty() || got < n) png_error(png, "truncated");
    return;
  }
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

std::string SizeText(uint64_t w, uint64_t h) {
  return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

// Reads a PNG whose 8-byte signature has been read already.
PngResult ReadPngAfterSignature(PngRead& src, RgbaPicture& p, int maxWidth, int maxHeight) {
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
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {"a damaged or truncated PNG picture"};
  }
  png_set_read_fn(png, &src, ReadPngData);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, 65535, 65535);
  png_set_chunk_malloc_max(png, kPngChunkMax);
  png_set_chunk_cache_max(png, 128);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w > 65535 || h > 65535 || static_cast<uint64_t>(w) * h > GsgToolMaxPixels)
    refused = {SizeText(w, h) + ", more than the " + std::to_string(GsgToolMaxPixels) + " a conversion takes",
               PngLimit::Size};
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
  p.Width = static_cast<int>(w);
  p.Height = static_cast<int>(h);
  p.Pixels = std::move(rgba);
  return {};
}

// The options of from-png.
struct FromPngOptions {
  bool Force = false;
  bool Dither = false;
  int FitWidth = 0, FitHeight = 0;  // 0: no --fit
};

// Reads the options after from-png's two files; the message says what is
// wrong with them (an option unknown, given twice, or --fit without its size).
std::string ReadFromPngOptions(const std::vector<std::string>& args, FromPngOptions& o) {
  bool fit = false;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--force" && !o.Force) {
      o.Force = true;
    } else if (a == "--dither" && !o.Dither) {
      o.Dither = true;
    } else if (a == "--fit" && !fit) {
      fit = true;
      const std::string size = i + 1 < args.size() ? args[++i] : "";
      if (size == "window") {
        o.FitWidth = FitWindowWidth;
        o.FitHeight = FitWindowHeight;
      } else if (size == "screen") {
        o.FitWidth = FitScreenWidth;
        o.FitHeight = FitScreenHeight;
      } else {
        return "--fit takes window or screen";
      }
    } else if (a == "--force" || a == "--dither" || a == "--fit") {
      return a + " is given twice";
    } else {
      return "from-png does not know " + a;
    }
  }
  return "";
}

}  // namespace

std::string ReadGsgInfo(const std::string& path, GsgInfo& info) {
  InputFile in;
  GsgHeader header;
  if (std::string why = OpenInput(path, in); !why.empty()) return why;
  if (std::string why = ReadHeader(in, path, header); !why.empty()) return why;
  info.Width = header.Width;
  info.Height = header.Height;
  info.Transparent = header.Transparent;
  return CountRest(in, path, info.PixelBytes);
}

std::string ReadGsgFile(const std::string& path, GsgPicture& picture) {
  InputFile in;
  GsgHeader header;
  if (std::string why = OpenInput(path, in); !why.empty()) return why;
  if (std::string why = ReadHeader(in, path, header); !why.empty()) return why;
  const uint64_t want = static_cast<uint64_t>(header.Width) * header.Height;
  if (header.Width == 0 || header.Height == 0)
    return path + " holds an empty picture (" + std::to_string(header.Width) + " x " + std::to_string(header.Height) +
           ")";
  if (want > GsgToolMaxPixels)
    return path + " is " + std::to_string(header.Width) + " x " + std::to_string(header.Height) +
           " pixels, more than the " + std::to_string(GsgToolMaxPixels) + " a conversion takes";
  picture.Width = header.Width;
  picture.Height = header.Height;
  picture.Transparent = header.Transparent;
  // Read as it comes, so that a short file claiming a large picture takes no
  // more memory than it holds.
  picture.Pixels.clear();
  for (size_t got = 0, chunk = 1 << 16; picture.Pixels.size() < want; chunk *= 2) {
    const size_t at = picture.Pixels.size(), n = std::min<uint64_t>(chunk, want - at);
    picture.Pixels.resize(at + n);
    if (std::string why = ReadUpTo(in, path, picture.Pixels.data() + at, n, got); !why.empty()) return why;
    picture.Pixels.resize(at + got);
    if (got < n) break;
  }
  if (picture.Pixels.size() < want)
    return path + " is truncated: its header promises " + std::to_string(want) + " pixel bytes, it holds " +
           std::to_string(picture.Pixels.size());
  for (uint8_t& v : picture.Pixels) v &= 15;
  return "";
}

std::string WriteGsgFile(const std::string& path, const GsgPicture& p) {
  const auto head = EncodeGsgHeader(GsgHeader{p.Width, p.Height, p.Transparent});
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), p.Pixels.begin(), p.Pixels.end());
  return WriteAll(path, bytes);
}

std::string PngBytes(const GsgPicture& p, int background, std::vector<uint8_t>& out) {
  out.clear();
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
  return "";
}

std::string WritePngFile(const std::string& path, const GsgPicture& p, int background) {
  std::vector<uint8_t> out;
  if (std::string why = PngBytes(p, background, out); !why.empty()) return why;
  return WriteAll(path, out);
}

PngResult DecodePngBytes(const std::vector<uint8_t>& bytes, RgbaPicture& p, int maxWidth, int maxHeight) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {"not a PNG picture"};
  PngRead src;
  src.Bytes = &bytes;
  src.Pos = 8;
  return ReadPngAfterSignature(src, p, maxWidth, maxHeight);
}

PngResult DecodePngFile(const std::string& path, RgbaPicture& p, int maxWidth, int maxHeight) {
  InputFile in;
  PngResult r;
  uint8_t sig[8];
  size_t got = 0;
  r.Why = OpenInput(path, in);
  if (r.Why.empty()) r.Why = ReadUpTo(in, path, sig, sizeof sig, got);
  if (!r.Why.empty()) return r;
  if (got < sizeof sig || png_sig_cmp(sig, 0, 8) != 0) {
    r.Why = "not a PNG picture";
  } else {
    PngRead src;
    src.File = &in;
    r = ReadPngAfterSignature(src, p, maxWidth, maxHeight);
  }
  if (!r.Why.empty()) r.Why = path + ": " + r.Why;
  return r;
}

PngResult ReadPngBytes(const std::vector<uint8_t>& bytes, GsgPicture& p, int maxWidth, int maxHeight) {
  RgbaPicture rgba;
  const PngResult r = DecodePngBytes(bytes, rgba, maxWidth, maxHeight);
  if (r.Why.empty()) NearestColours(rgba, p);
  return r;
}

PngResult ReadPngFile(const std::string& path, GsgPicture& p, int maxWidth, int maxHeight) {
  RgbaPicture rgba;
  const PngResult r = DecodePngFile(path, rgba, maxWidth, maxHeight);
  if (r.Why.empty()) NearestColours(rgba, p);
  return r;
}

int RunGsgTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const std::string usage =
      "usage: quilmara-gsg info FILE.gsg\n"
      "       quilmara-gsg to-png FILE.gsg OUT.png [--background N]\n"
      "       quilmara-gsg from-png IN.png OUT.gsg [--fit window|screen] [--dither] [--force]\n"
      "       quilmara-gsg unsaved [--restore N DEST.GSG]\n"
      "       quilmara-gsg --help\n";
  if (args.empty()) {
    err = usage;
    return 2;
  }
  const std::string& cmd = args[0];
  if ((cmd == "--help" || cmd == "-h") && args.size() == 1) {
    out = usage + "\n" +
          "  info      the width, the height and the transparent colour of a GSG\n"
          "            picture, and whether the file is as long as its header says;\n"
          "            only the header is read\n"
          "  to-png    an indexed PNG of the picture in the 16 colours, value 0 (the\n"
          "            blank canvas) in colour N, black by default; OUT.png may be -\n"
          "            for standard output\n"
          "  from-png  a GSG picture of any PNG, each pixel the nearest of the 16\n"
          "            colours; one larger than the program's screen of 640 x 480\n"
          "            is refused unless --force or --fit\n"
          "  unsaved   the pictures the program kept when it ended with unsaved\n"
          "            changes (in QUILMARA_UNSAVED, else\n"
          "            ~/.local/state/quilmara/unsaved), newest first; --restore\n"
          "            copies the N-th of them to DEST.GSG, a new file (DEST.png\n"
          "            for its PNG)\n"
          "\n"
          "  --fit window  scales a larger picture down, its aspect ratio kept, to\n"
          "                what the window's canvas opens (597 x 312 at most)\n"
          "  --fit screen  the same to what full-screen mode shows whole (639 x 477)\n"
          "                a picture that fits already is left as it is\n"
          "  --dither      Floyd-Steinberg error diffusion to the 16 colours, counted\n"
          "                in linear light, for photographs\n"
          "\n"
          "A picture of more than " + std::to_string(GsgToolMaxPixels) +
          " pixels (4096 x 4096) is refused, and so is an\n"
          "output that exists and is not a regular file (a device, a FIFO, a link).\n";
    return 0;
  }
  if (cmd == "unsaved") return RunUnsaved(args, out, err);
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
    if (why.empty() && args[2] == "-") {
      std::vector<uint8_t> png;
      why = PngBytes(p, background, png);
      if (why.empty()) out.assign(png.begin(), png.end());
    } else if (why.empty()) {
      why = WritePngFile(args[2], p, background);
    }
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    return 0;
  }
  if (cmd == "from-png" && args.size() >= 3) {
    FromPngOptions o;
    if (std::string why = ReadFromPngOptions(args, o); !why.empty()) {
      err = "quilmara-gsg: " + why + "\n" + usage;
      return 2;
    }
    // A picture that is to fit is taken at any size a conversion takes.
    const bool anySize = o.Force || o.FitWidth > 0;
    RgbaPicture rgba;
    const PngResult read = DecodePngFile(args[1], rgba, anySize ? 0 : kMaxGsgWidth, 0);
    std::string why = read.Why;
    if (read.Broke == PngLimit::Width)
      why += ": GSG pictures the program reads are at most 4000 wide (--fit scales it down, --force converts it "
             "all the same)";
    if (why.empty() && !anySize && (rgba.Width > kScreenWidth || rgba.Height > kScreenHeight))
      why = args[1] + " is " + std::to_string(rgba.Width) + " x " + std::to_string(rgba.Height) +
            " pixels, larger than the program's screen of 640 x 480 (--fit scales it down, --force converts it all "
            "the same)";
    if (why.empty() && o.FitWidth > 0 && !FitPicture(rgba, o.FitWidth, o.FitHeight))
      why = "not enough memory to scale " + args[1] + " down";
    GsgPicture p;
    if (why.empty()) {
      if (o.Dither) DitheredColours(rgba, p);
      else NearestColours(rgba, p);
      why = WriteGsgFile(args[2], p);
    }
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    return 0;
  }
  err = usage;
  return 2;
}
