// quilmara-gsg: GSG pictures on the host, and their conversion to and from PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/gsg.h"
#include "format/photo.h"
#include "format/png.h"

// What a GSG file holds, also when its pixel data is short or long.
struct GsgInfo {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Transparent = 0;
  uint64_t PixelBytes = 0;  // pixel bytes the file has after its header
};

// The largest picture a conversion takes, in pixels (4096 x 4096): a larger
// one is refused before its pixels are read, so that what the tool holds in
// memory is bounded by what it writes.
inline constexpr uint64_t GsgToolMaxPixels = MaxConvertPixels;

// Each of these returns an empty string on success, or the message that says
// what is wrong; none of them ends the process. ReadGsgInfo reads the header
// only; ReadGsgFile gives Width * Height pixel values 0 ... 15 of a picture of
// at most GsgToolMaxPixels and reads no more of the file than they are. A
// file is written whole through a temporary file beside it; a name that
// stands for something other than a regular file (a device, a FIFO, a link)
// is refused and left as it is.
std::string ReadGsgInfo(const std::string& path, GsgInfo& info);
std::string ReadGsgFile(const std::string& path, GsgPicture& picture);
std::string WriteGsgFile(const std::string& path, const GsgPicture& picture);
// An indexed PNG with the 16 standard colours, value 0 shown in colour Background.
std::string PngBytes(const GsgPicture& picture, int background, std::vector<uint8_t>& png);
std::string WritePngFile(const std::string& path, const GsgPicture& picture, int background);
// Any PNG, decoded to 8-bit RGBA. With MaxWidth and MaxHeight > 0 a larger
// picture is refused, and one of more than GsgToolMaxPixels always is; a
// file is read as it is decoded, and libpng takes at most 1 MB for a chunk.
// On failure the picture is left as it was.
PngResult DecodePngFile(const std::string& path, RgbaPicture& picture, int maxWidth, int maxHeight);
// The same from bytes in memory.
PngResult DecodePngBytes(const std::vector<uint8_t>& bytes, RgbaPicture& picture, int maxWidth, int maxHeight);
// Any PNG as a GSG picture, each pixel the nearest of the 16 colours (a
// mostly transparent pixel 0), with the limits of DecodePngFile.
PngResult ReadPngFile(const std::string& path, GsgPicture& picture, int maxWidth, int maxHeight);
// The same from bytes in memory.
PngResult ReadPngBytes(const std::vector<uint8_t>& bytes, GsgPicture& picture, int maxWidth, int maxHeight);

// The tool's usage lines.
std::string GsgToolUsage();
// The from-png command: Args as the command line gives it ("from-png", IN.png,
// OUT.gsg and the options); returns the exit code, with the message in err.
// The page's upload calls it alone, so that the rest of the tool stays out of
// the page.
int RunFromPng(const std::vector<std::string>& args, std::string& err);
// Runs the command line; returns the exit code. Output goes to out (a PNG's
// bytes for to-png to "-"), messages to err.
int RunGsgTool(const std::vector<std::string>& args, std::string& out, std::string& err);
