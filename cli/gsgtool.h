// quilmara-gsg: GSG pictures on the host, and their conversion to and from PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GsgPicture {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Transparent = 0;
  std::vector<uint8_t> Pixels;  // Width * Height values 0 ... 15
};

// What a GSG file holds, also when its pixel data is short or long.
struct GsgInfo {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Transparent = 0;
  uint64_t PixelBytes = 0;  // pixel bytes the file has after its header
};

// Each of these returns an empty string on success, or the message that says
// what is wrong.
std::string ReadGsgInfo(const std::string& path, GsgInfo& info);
std::string ReadGsgFile(const std::string& path, GsgPicture& picture);
std::string WriteGsgFile(const std::string& path, const GsgPicture& picture);
// An indexed PNG with the 16 standard colours, value 0 shown in colour Background.
std::string WritePngFile(const std::string& path, const GsgPicture& picture, int background);
// Any PNG; each pixel becomes the nearest of the 16 colours (a mostly
// transparent pixel becomes 0). With MaxWidth and MaxHeight > 0 a larger
// picture is refused.
std::string ReadPngFile(const std::string& path, GsgPicture& picture, int maxWidth, int maxHeight);
// The same from bytes in memory.
std::string ReadPngBytes(const std::vector<uint8_t>& bytes, GsgPicture& picture, int maxWidth, int maxHeight);

// The nearest of the 16 standard colours to an RGB colour.
uint8_t NearestColour(uint8_t r, uint8_t g, uint8_t b);

// Runs the command line; returns the exit code. Output goes to out, messages to err.
int RunGsgTool(const std::vector<std::string>& args, std::string& out, std::string& err);
