// Fuzzes the GSG reader of quilmara-gsg (info and to-png) on any file, and
// checks that a picture it reads comes back from its PNG unchanged (the PNG
// made and read in memory, as to-png's "-" and the page's upload do).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz.h"
#include "gsgtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFile file(FuzzDrive() + "/in.gsg");
  const std::string& gsg = file.Path;
  file.Put(data, size);

  GsgInfo info;
  const std::string infoWhy = ReadGsgInfo(gsg, info);
  const bool isGsg = size >= 20 && data[0] == 'Q' && data[1] == 'Z';
  FUZZ_CHECK(infoWhy.empty() == isGsg, "info: \"%s\"", infoWhy.c_str());
  if (isGsg) FUZZ_CHECK(info.PixelBytes == size - 20, "info counts %llu pixel bytes",
                        static_cast<unsigned long long>(info.PixelBytes));

  GsgPicture p;
  if (!ReadGsgFile(gsg, p).empty()) return 0;
  FUZZ_CHECK(isGsg && p.Width > 0 && p.Height > 0, "a picture of %d x %d", p.Width, p.Height);
  FUZZ_CHECK(p.Pixels.size() == static_cast<size_t>(p.Width) * p.Height, "%zu pixels", p.Pixels.size());
  for (size_t i = 0; i < p.Pixels.size(); ++i)
    FUZZ_CHECK(p.Pixels[i] == (data[20 + i] & 15), "pixel %zu is %d", i, p.Pixels[i]);
  std::vector<uint8_t> png;
  const std::string pngWhy = PngBytes(p, 0, png);
  FUZZ_CHECK(pngWhy.empty(), "to-png: \"%s\"", pngWhy.c_str());
  GsgPicture back;
  const std::string backWhy = ReadPngBytes(png, back, 0, 0).Why;
  FUZZ_CHECK(backWhy.empty(), "from-png: \"%s\"", backWhy.c_str());
  FUZZ_CHECK(back.Width == p.Width && back.Height == p.Height && back.Pixels == p.Pixels,
             "the PNG gives another picture");
  return 0;
}
