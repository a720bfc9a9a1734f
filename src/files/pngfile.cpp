// PNG files through DOS: decoded as they are read from a DOS handle, written
// whole through a temporary file.
#include "files/pngfile.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "files/wholefile.h"
#include "format/png.h"
#include "machine/dos.h"

namespace {

// An open DOS file as the decoder's source of bytes.
struct DosSource {
  int16_t Handle = -1;
  static bool Read(void* context, uint8_t* out, size_t n) {
    const int16_t h = static_cast<DosSource*>(context)->Handle;
    while (n > 0) {
      // DosRead counts in 16 bits, so a long request goes in pieces of at most 32768 bytes: 70000
      // bytes are read as 32768, 32768 and 4464.
      const auto want = static_cast<uint16_t>(std::min<size_t>(n, 0x8000));
      uint16_t got = 0;
      // A short read fails too: the decoder gets all n bytes or false, and after false the buffer
      // may be partly filled.
      if (DosRead(h, out, want, got) != DosOk || got != want) return false;
      out += got;
      n -= got;
    }
    return true;
  }
  // The source carries a pointer to this object, so the object must stay in place for as long as
  // the source is used.
  ByteSource Source() { return ByteSource{this, Read}; }
};

// Opens Name for reading as a source; false when it cannot be opened.
bool OpenSource(std::string_view name, DosSource& source) {
  return DosOpen(name, DosReadOnly, source.Handle) == DosOk;
}

}  // namespace

bool IsPngName(std::string_view path) {
  const size_t cut = path.find_last_of("\\/:");
  const std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
  // At least one character must stand before the extension: "A.PNG" passes, a bare ".PNG" does
  // not.
  if (last.size() < 5) return false;
  std::string ext(last.substr(last.size() - 4));
  // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
  // may hold.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".PNG";
}

bool ReadPngFileSize(std::string_view name, int& width, int& height) {
  DosSource source;
  if (!OpenSource(name, source)) return false;
  const bool read = ReadPngSize(source.Source(), width, height);
  DosClose(source.Handle);
  return read;
}

bool ReadPngFile(std::string_view name, RgbaPicture& picture) {
  DosSource source;
  if (!OpenSource(name, source)) return false;
  // An empty Why means the picture was decoded; the result is held so that the handle is closed
  // either way.
  const bool read = DecodePng(source.Source(), picture, 0, 0).Why.empty();
  DosClose(source.Handle);
  return read;
}

bool WritePngFile(std::string_view name, const uint8_t* pixels, int width, int height, int background) {
  uint8_t palette[16][3];
  ShownPalette(background, palette);
  std::vector<uint8_t> png;
  // The whole PNG is built in memory first, so a failed encoding returns before a temporary file
  // exists.
  if (!EncodeIndexedPng(pixels, width, height, palette, png).empty()) return false;
  return WriteFileWhole(name, [&](int16_t h) {
    for (size_t done = 0; done < png.size();) {
      const auto n = static_cast<uint16_t>(std::min<size_t>(png.size() - done, 0x8000));
      uint16_t written = 0;
      if (DosWrite(h, png.data() + done, n, written) != DosOk || written != n) return false;
      done += n;
    }
    return true;
  });
}
