// quilmara-gsg: reading and writing GSG files on the host, PNG export and import.
#include "gsgtool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "unsaved.h"

namespace {

// Backs the command line's info, to-png and from-png commands and the GSG and PNG file functions
// they use. RunGsgTool picks the command; pictures then pass from a file through a decoder into a
// GsgPicture or RgbaPicture, are scaled or reduced to 16 colours in memory, are encoded to a byte
// vector and go out through WriteAll, so a conversion that fails leaves no partial output. Most
// steps return a message that is empty on success, and callers test it before going on. Reading is
// sequential on one descriptor: the header or signature must be taken first, as what follows
// continues from that position.
constexpr int kScreenWidth = 640, kScreenHeight = 480, kMaxGsgWidth = 4000;

// Takes errno as it stands, so it must be called right after the failing system call, before a
// close or unlink can overwrite the reason.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// A host file open for reading; closed when it goes.
struct InputFile {
  // -1 means nothing was opened, which the destructor checks. Copying is deleted because two
  // owners of one descriptor would close it twice, the second time perhaps hitting a descriptor
  // opened since.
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
  // The descriptor goes into the struct at once, so it is closed by the destructor even when fstat
  // fails or the path is refused below. fstat asks about the open file itself, not the name, which
  // could meanwhile point elsewhere.
  in.Fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.Fd < 0 || fstat(in.Fd, &in.St) != 0) return Why("cannot read " + path);
  // A directory can be opened read-only without an error and would fail only at the first read, so
  // it is caught here with a clearer message.
  if (S_ISDIR(in.St.st_mode)) return "cannot read " + path + ": it is a directory, not a picture";
  return "";
}

// Reads up to N bytes, fewer only at the end of the file; Got tells how many came.
std::string ReadUpTo(const InputFile& in, const std::string& path, uint8_t* data, size_t n, size_t& got) {
  // A single read may return less than asked, from a pipe for instance, so it is repeated until N
  // bytes have come or read returns 0. That lets callers take Got < N without a message as the end
  // of the file.
  for (got = 0; got < n;) {
    const ssize_t r = read(in.Fd, data + got, n - got);
    // A signal interrupted the call before any byte came; nothing is lost by asking again.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Why("cannot read " + path);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return "";
}

// Reads the header of a GSG file; NotGsg says whether what was read is no GSG picture.
std::string ReadHeader(const InputFile& in, const std::string& path, GsgHeader& header) {
  // Exactly the header's bytes are taken, unbuffered, which leaves the file positioned at the
  // first pixel byte for CountRest and ReadGsgFile. A file too short for a header gets the same
  // message as one whose header does not decode.
  uint8_t head[GsgHeaderSize];
  size_t got = 0;
  if (std::string why = ReadUpTo(in, path, head, GsgHeaderSize, got); !why.empty()) return why;
  if (got < GsgHeaderSize || !DecodeGsgHeader(head, got, header)) return path + " is not a GSG picture";
  return "";
}

// The bytes left in a file from where it is read now, counted without keeping them.
std::string CountRest(const InputFile& in, const std::string& path, uint64_t& count) {
  // For a regular file the count is its size less the present position, with no reading. Anything
  // else, such as a pipe, has no usable size and is read to its end in 64 KiB pieces.
  if (S_ISREG(in.St.st_mode)) {
    const off_t at = lseek(in.Fd, 0, SEEK_CUR);
    if (at >= 0 && in.St.st_size >= at) {
      count = static_cast<uint64_t>(in.St.st_size - at);
      return "";
    }
  }
  std::vector<uint8_t> buf(1 << 16);
  count = 0;
  // The increment runs after each read and before the test, so the last, short piece is counted
  // too. Input of exactly 65536 bytes takes a second read, which gets 0 and ends the loop.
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
  // lstat looks at the entry itself, so a symbolic link is seen as a link and refused, even when
  // it leads to a regular file.
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return path + " exists and is not a regular file; it is left as it is";
  std::string temp;
  int fd = -1;
  // O_EXCL makes open fail if the name exists, so no other file is written over. A taken name
  // moves on to the next number (out.gsg.tmp-4711-0, then out.gsg.tmp-4711-1), up to 100 of them;
  // any other error, such as a missing directory, would only repeat and ends the search.
  for (int i = 0; fd < 0 && i < 100; ++i) {
    temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(i);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Why("cannot write " + path);
  bool ok = true;
  // write may take only part of the bytes, so Done advances by what was accepted and the rest is
  // offered again.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  std::string why = ok ? "" : Why("cannot write " + path);
  // close runs whatever happened before, and its result counts because some file systems report a
  // failed write only here. An earlier error keeps its own message.
  if (close(fd) != 0 && ok) {
    ok = false;
    why = Why("cannot write " + path);
  }
  // The temporary file lies in the same directory, hence normally on the same file system, where
  // rename replaces the old file in one step: a reader sees either the old content or the whole
  // new one.
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = Why("cannot write " + path);
  }
  // On failure only the temporary file is removed; whatever stood at Path before is still there.
  if (!ok) unlink(temp.c_str());
  return why;
}

// A host file as a source of bytes for the PNG decoder.
struct FileSource {
  // Borrowed, not owned: the InputFile must stay open for as long as the decoder reads.
  const InputFile* File = nullptr;
  // Static so that it can be passed as a plain function, with the FileSource travelling as the
  // context pointer. A read error and a file that ends too early both give false; the message is
  // dropped, which is why the path is passed empty.
  static bool Read(void* context, uint8_t* out, size_t n) {
    size_t got = 0;
    return ReadUpTo(*static_cast<FileSource*>(context)->File, "", out, n, got).empty() && got == n;
  }
};

// The options of to-png.
struct ToPngOptions {
  int Background = 0;
  int Size = 0;  // 0: the picture's own size
};

// Reads a number of an option; false when it is none or out of Lo ... Hi.
bool OptionNumber(const std::vector<std::string>& args, size_t i, long lo, long hi, int& n) {
  // An index past the end is allowed here, so callers can pass ++i without checking that a value
  // follows. An empty argument is refused explicitly because strtol would read it as 0 and stop at
  // its end, as if valid.
  if (i >= args.size() || args[i].empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(args[i].c_str(), &end, 10);
  // Characters left over, as in 12x, make it no number. A value too large for a long comes back
  // from strtol as the largest or smallest long and so fails the range test.
  if (*end || v < lo || v > hi) return false;
  n = static_cast<int>(v);
  return true;
}

std::string ReadToPngOptions(const std::vector<std::string>& args, ToPngOptions& o) {
  // These flags record that an option was seen, since a value equal to the default, such as
  // --background 0, could not show it. A repeat fails the first two conditions and reaches the
  // "given twice" branch.
  bool background = false, size = false;
  // Arguments 0 to 2 are the command and its two files, so options start at 3.
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--background" && !background) {
      if (!OptionNumber(args, ++i, 0, 15, o.Background)) return "--background takes a colour number 0 ... 15";
      background = true;
    } else if (a == "--size" && !size) {
      if (!OptionNumber(args, ++i, 1, 4096, o.Size)) return "--size takes the thumbnail's size in pixels, 1 ... 4096";
      size = true;
    } else if (a == "--background" || a == "--size") {
      return a + " is given twice";
    } else {
      return "to-png does not know " + a;
    }
  }
  return "";
}

// The PNG of a thumbnail of at most Size x Size pixels, the picture's aspect
// ratio kept: a smaller picture scaled up by the largest whole factor that
// fits (each pixel a square, an indexed PNG still), a larger one scaled down
// as photographs are (an RGB PNG).
std::string ThumbnailPng(const GsgPicture& p, int background, int size, std::vector<uint8_t>& png) {
  // Needs a picture of at least 1 x 1, since the scale factor divides by its width and height;
  // ReadGsgFile refuses empty ones.
  uint8_t palette[16][3];
  ShownPalette(background, palette);
  if (p.Width <= size && p.Height <= size) {
    // Whole-number division gives the factor, at least 1 here as both sides fit. A picture of 100
    // x 50 with size 256 has min(2, 5) = 2 and becomes 200 x 100.
    const int k = std::min(size / p.Width, size / p.Height), w = p.Width * k, h = p.Height * k;
    std::vector<uint8_t> big(static_cast<size_t>(w) * h);
    // Each target pixel takes the source pixel at its coordinates divided by k, so with k = 2
    // columns 0 and 1 both show source column 0.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) big[static_cast<size_t>(y) * w + x] = p.Pixels[static_cast<size_t>(y / k) * p.Width + x / k];
    return EncodeIndexedPng(big.data(), w, h, palette, png);
  }
  RgbaPicture rgba;
  rgba.Width = p.Width;
  rgba.Height = p.Height;
  rgba.Pixels.reserve(p.Pixels.size() * 4);
  // Scaling down mixes neighbouring pixels into colours outside the 16, so the colour numbers are
  // first turned into opaque RGBA. The mask keeps the index inside the palette.
  for (uint8_t v : p.Pixels) rgba.Pixels.insert(rgba.Pixels.end(), {palette[v & 15][0], palette[v & 15][1], palette[v & 15][2], 255});
  if (!FitPicture(rgba, size, size)) return "not enough memory to scale the picture down";
  return EncodeRgbaPng(rgba, png);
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
  // Force and Dither serve as their own "already seen" marks, while --fit needs a separate one.
  bool fit = false;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--force" && !o.Force) {
      o.Force = true;
    } else if (a == "--dither" && !o.Dither) {
      o.Dither = true;
    } else if (a == "--fit" && !fit) {
      fit = true;
      // The size is consumed as the next argument; when none follows, the error for an unknown
      // size answers that as well.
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
  // The count is not compared with the header here: a length that does not match is a result for
  // the caller to judge, not an error.
  return CountRest(in, path, info.PixelBytes);
}

std::string ReadGsgFile(const std::string& path, GsgPicture& picture) {
  InputFile in;
  GsgHeader header;
  if (std::string why = OpenInput(path, in); !why.empty()) return why;
  if (std::string why = ReadHeader(in, path, header); !why.empty()) return why;
  // Multiplied in 64 bits so that large sides cannot overflow before the limit is checked.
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
  // The piece asked for starts at 64 KiB and doubles, capped at what is missing. A 640 x 480
  // picture of 307200 bytes is read as 65536, 131072 and 110592. Bytes beyond the promised number
  // are left unread and are no error.
  for (size_t got = 0, chunk = 1 << 16; picture.Pixels.size() < want; chunk *= 2) {
    const size_t at = picture.Pixels.size(), n = std::min<uint64_t>(chunk, want - at);
    picture.Pixels.resize(at + n);
    if (std::string why = ReadUpTo(in, path, picture.Pixels.data() + at, n, got); !why.empty()) return why;
    // Cut back to what really came, so the size is the true count that the truncation message
    // reports.
    picture.Pixels.resize(at + got);
    if (got < n) break;
  }
  if (picture.Pixels.size() < want)
    return path + " is truncated: its header promises " + std::to_string(want) + " pixel bytes, it holds " +
           std::to_string(picture.Pixels.size());
  // Only the low four bits are kept, so 0x1F becomes 15 and later code can use a pixel as an index
  // into 16 colours.
  for (uint8_t& v : picture.Pixels) v &= 15;
  return "";
}

std::string WriteGsgFile(const std::string& path, const GsgPicture& p) {
  // The pixels are appended as they are; that their number equals Width x Height is up to the
  // caller.
  const auto head = EncodeGsgHeader(GsgHeader{p.Width, p.Height, p.Transparent});
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), p.Pixels.begin(), p.Pixels.end());
  return WriteAll(path, bytes);
}

std::string PngBytes(const GsgPicture& p, int background, std::vector<uint8_t>& out) {
  uint8_t palette[16][3];
  ShownPalette(background, palette);
  return EncodeIndexedPng(p.Pixels.data(), p.Width, p.Height, palette, out);
}

std::string WritePngFile(const std::string& path, const GsgPicture& p, int background) {
  std::vector<uint8_t> out;
  // Encoding is finished before the output is touched, so a picture that cannot be encoded leaves
  // an existing file as it was.
  if (std::string why = PngBytes(p, background, out); !why.empty()) return why;
  return WriteAll(path, out);
}

PngResult DecodePngBytes(const std::vector<uint8_t>& bytes, RgbaPicture& p, int maxWidth, int maxHeight) {
  MemorySource m{bytes.data(), bytes.size()};
  return DecodePng(m.Source(), p, maxWidth, maxHeight);
}

PngResult DecodePngFile(const std::string& path, RgbaPicture& p, int maxWidth, int maxHeight) {
  InputFile in;
  PngResult r;
  uint8_t sig[8];
  size_t got = 0;
  r.Why = OpenInput(path, in);
  if (r.Why.empty()) r.Why = ReadUpTo(in, path, sig, sizeof sig, got);
  // Returns before the prefix at the end is added, because these messages already name the path.
  if (!r.Why.empty()) return r;
  if (!IsPngSignature(sig, got)) {
    r.Why = "not a PNG picture";
  } else {
    FileSource file{&in};
    // The eight signature bytes have been consumed from the descriptor, so decoding must go on
    // from after them.
    r = DecodePngAfterSignature(ByteSource{&file, FileSource::Read}, p, maxWidth, maxHeight);
  }
  if (!r.Why.empty()) r.Why = path + ": " + r.Why;
  return r;
}

PngResult ReadPngBytes(const std::vector<uint8_t>& bytes, GsgPicture& p, int maxWidth, int maxHeight) {
  RgbaPicture rgba;
  const PngResult r = DecodePngBytes(bytes, rgba, maxWidth, maxHeight);
  // P is filled only on success; after an error it keeps what it held.
  if (r.Why.empty()) NearestColours(rgba, p);
  return r;
}

PngResult ReadPngFile(const std::string& path, GsgPicture& p, int maxWidth, int maxHeight) {
  RgbaPicture rgba;
  const PngResult r = DecodePngFile(path, rgba, maxWidth, maxHeight);
  if (r.Why.empty()) NearestColours(rgba, p);
  return r;
}

std::string GsgToolUsage() {
  return "usage: quilmara-gsg info FILE.gsg\n"
         "       quilmara-gsg to-png FILE.gsg OUT.png [--background N] [--size N]\n"
         "       quilmara-gsg from-png IN.png OUT.gsg [--fit window|screen] [--dither] [--force]\n"
         "       quilmara-gsg timelapse SCRIPT OUT.gif [--fps N] [--canvas] [--scale N] [--folder DIR] [-- ARGS]\n"
         "       quilmara-gsg unsaved [--restore N DEST.GSG]\n"
         "       quilmara-gsg --help | --version\n";
}

int RunFromPng(const std::vector<std::string>& args, std::string& err) {
  FromPngOptions o;
  if (std::string why = ReadFromPngOptions(args, o); !why.empty()) {
    err = "quilmara-gsg: " + why + "\n" + GsgToolUsage();
    // Exit status 2, with the usage text, stands for a wrong command line; 1 for a conversion that
    // failed.
    return 2;
  }
  // A picture that is to fit is taken at any size a conversion takes.
  const bool anySize = o.Force || o.FitWidth > 0;
  RgbaPicture rgba;
  // Without --force or --fit the decoder gets a width limit of 4000. A picture 700 wide passes
  // that but is still refused by the screen check below; the height is left to that check alone.
  const PngResult read = DecodePngFile(args[1], rgba, anySize ? 0 : kMaxGsgWidth, 0);
  std::string why = read.Why;
  if (read.Broke == PngLimit::Width)
    why += ": GSG pictures the program reads are at most 4000 wide (--fit scales it down, --force converts it "
           "all the same)";
  if (why.empty() && !anySize && (rgba.Width > kScreenWidth || rgba.Height > kScreenHeight))
    why = args[1] + " is " + std::to_string(rgba.Width) + " x " + std::to_string(rgba.Height) +
          " pixels, larger than the program's screen of 640 x 480 (--fit scales it down, --force converts it all "
          "the same)";
  // Fitting comes before the reduction to 16 colours, while the full RGBA values are there to be
  // averaged. It applies with --force too.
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

int RunGsgTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const std::string usage = GsgToolUsage();
  if (args.empty()) {
    err = usage;
    return 2;
  }
  const std::string& cmd = args[0];
  if (cmd == "--version" && args.size() == 1) {
    out = std::string("quilmara-gsg ") + QUILMARA_VERSION + "\n";
    return 0;
  }
  if ((cmd == "--help" || cmd == "-h") && args.size() == 1) {
    out = usage + "\n" +
          "  info      the width, the height and the transparent colour of a GSG\n"
          "            picture, and whether the file is as long as its header says;\n"
          "            only the header is read\n"
          "  to-png    an indexed PNG of the picture in the 16 colours, value 0 (the\n"
          "            blank canvas) in colour N, black by default; OUT.png may be -\n"
          "            for standard output; --size N makes it a thumbnail of at most\n"
          "            N x N pixels (a smaller picture scaled up by whole pixels, a\n"
          "            larger one scaled down)\n"
          "  from-png  a GSG picture of any PNG, each pixel the nearest of the 16\n"
          "            colours; one larger than the program's screen of 640 x 480\n"
          "            is refused unless --force or --fit\n"
          "  timelapse a session recorded with QUILMARA_RECORD replayed headless on a\n"
          "            copy of its start folder (--folder, or the current folder),\n"
          "            written as an animated GIF: a frame each time the screen\n"
          "            changed, looked at --fps times a second of the session (10);\n"
          "            --canvas shows the canvas alone, --scale N each pixel N times\n"
          "            as large; the words after -- are the program's command line\n"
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
  // Handed on with all its arguments, before any count is checked, so RunUnsaved judges them
  // itself.
  if (cmd == "unsaved") return RunUnsaved(args, out, err);
  if (cmd == "info" && args.size() == 2) {
    GsgInfo info;
    std::string why = ReadGsgInfo(args[1], info);
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    const uint64_t want = static_cast<uint64_t>(info.Width) * info.Height;
    const auto number = [](uint64_t n) { return std::to_string(n); };
    out = "width " + number(info.Width) + "\nheight " + number(info.Height) + "\ntransparent colour " +
          number(info.Transparent) + "\n";
    // A length that differs is reported in the output, and the status is still 0: info fails only
    // when the header or the length cannot be read.
    if (info.PixelBytes == want) out += "size matches the header (" + number(want) + " pixel bytes)\n";
    else out += "size does not match the header: " + number(info.PixelBytes) + " pixel bytes, the header promises " +
                number(want) + "\n";
    return 0;
  }
  if (cmd == "to-png" && args.size() >= 3) {
    ToPngOptions o;
    if (std::string why = ReadToPngOptions(args, o); !why.empty()) {
      err = "quilmara-gsg: " + why + "\n" + usage;
      return 2;
    }
    GsgPicture p;
    std::vector<uint8_t> png;
    std::string why = ReadGsgFile(args[1], p);
    // Each step runs only while Why is empty, so the first error is the one reported and nothing
    // is output after it.
    if (why.empty()) why = o.Size > 0 ? ThumbnailPng(p, o.Background, o.Size, png) : PngBytes(p, o.Background, png);
    // The PNG's raw bytes go into Out, zero bytes included, so the caller must write it by its
    // length and not as a C string.
    if (why.empty() && args[2] == "-") out.assign(png.begin(), png.end());
    else if (why.empty()) why = WriteAll(args[2], png);
    if (!why.empty()) {
      err = "quilmara-gsg: " + why + "\n";
      return 1;
    }
    return 0;
  }
  if (cmd == "from-png" && args.size() >= 3) return RunFromPng(args, err);
  // Reached by an unknown command and by a known one with the wrong number of arguments, such as
  // info without a file.
  err = usage;
  return 2;
}
