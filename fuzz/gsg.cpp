// Fuzzes the GSG readers ProbeGsg, LoadGsg and ReadBlockGsg on the headless
// screen: the input's first 4 bytes choose the point, the rest is the file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/globals.h"
#include "files/picturefile.h"
#include "fuzz.h"

namespace {

// The screen before each reader: a pattern, so that every pixel drawn shows.
uint8_t Background(int x, int y) { return static_cast<uint8_t>((x + 3 * y) & 15); }

void PaintBackground(std::vector<uint8_t>& screen) {
  static std::vector<uint8_t> pattern;
  if (pattern.empty()) {
    pattern.resize(screen.size());
    for (int y = 0; y < Graph.Height; ++y)
      for (int x = 0; x < Graph.Width; ++x) pattern[static_cast<size_t>(y) * Graph.Width + x] = Background(x, y);
  }
  std::memcpy(screen.data(), pattern.data(), screen.size());
}

// What a reader must leave on the screen: the file's pixels from (X, Y),
// those of the transparent colour skipped, clipped at the drawing area's
// right and bottom edges for a block.
void Expect(std::vector<uint8_t>& screen, const uint8_t* file, size_t size, int x, int y, bool clip) {
  if (size < 20 || file[0] != 'Q' || file[1] != 'Z') return;
  const uint32_t w = file[2] * 256u + file[3], h = file[4] * 256u + file[5];
  const uint8_t t = file[6];
  const uint64_t n = std::min<uint64_t>(size - 20, uint64_t{w} * h);
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t v = file[20 + i];
    if (v == t) continue;
    const int64_t px = x + static_cast<int64_t>(i % w), py = y + static_cast<int64_t>(i / w);
    if (clip && (px >= App.CanvasRect.X2 || py >= App.CanvasRect.Y2)) continue;
    if (px < 0 || py < 0 || px >= Graph.Width || py >= Graph.Height) continue;
    screen[static_cast<size_t>(py) * Graph.Width + static_cast<size_t>(px)] = v & 15;
  }
}

GsgProbe ExpectedProbe(const uint8_t* file, size_t size) {
  if (size < 6 || file[0] != 'Q' || file[1] != 'Z') return GsgProbe::NotGsg;
  if (file[2] * 256 + file[3] > GsgMaxWidth || file[4] * 256 + file[5] > GsgMaxHeight) return GsgProbe::TooLarge;
  return GsgProbe::Fits;
}

void CheckScreen(const std::vector<uint8_t>& want, const char* what) {
  if (std::memcmp(Graph.Pixels.data(), want.data(), want.size()) == 0) return;
  size_t i = 0;
  while (Graph.Pixels[i] == want[i]) ++i;
  FUZZ_CHECK(false, "%s: pixel (%zu, %zu) is %d instead of %d", what, i % Graph.Width, i / Graph.Width,
             Graph.Pixels[i], want[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& drive = FuzzDrive();
  if (size < 4) return -1;
  App.CanvasRect = Rect16{21, 86, GetMaxX() - 22, GetMaxY() - 82};
  const Rect16& c = App.CanvasRect;
  const uint16_t u = static_cast<uint16_t>(data[0] << 8 | data[1]), v = static_cast<uint16_t>(data[2] << 8 | data[3]);
  int16_t x, y;
  if (data[0] & 0x80) {  // anywhere, off the screen too
    x = static_cast<int16_t>(u);
    y = static_cast<int16_t>(v);
  } else {               // a point inside the drawing area
    x = static_cast<int16_t>(c.X1 + 1 + u % (c.X2 - c.X1 - 1));
    y = static_cast<int16_t>(c.Y1 + 1 + v % (c.Y2 - c.Y1 - 1));
  }
  const uint8_t* file = data + 4;
  const size_t fileSize = size - 4;
  WriteFile(drive + "/FUZZ.GSG", std::string(reinterpret_cast<const char*>(file), fileSize));

  const GsgProbe probe = ProbeGsg("FUZZ.GSG");
  FUZZ_CHECK(probe == ExpectedProbe(file, fileSize), "ProbeGsg gave %d", static_cast<int>(probe));
  CheckNoOpenFiles("ProbeGsg");

  const bool isGsg = fileSize >= 20 && file[0] == 'Q' && file[1] == 'Z';
  std::vector<uint8_t> want(Graph.Pixels.size());
  for (bool clip : {false, true}) {
    PaintBackground(Graph.Pixels);
    PaintBackground(want);
    Expect(want, file, fileSize, x, y, clip);
    const char* what = clip ? "ReadBlockGsg" : "LoadGsg";
    const bool ok = clip ? ReadBlockGsg(x, y, "FUZZ.GSG") : LoadGsg(x, y, "FUZZ.GSG");
    FUZZ_CHECK(ok == isGsg, "%s gave %d at (%d, %d)", what, ok, x, y);
    CheckScreen(want, what);
    CheckNoOpenFiles(what);
  }
  return 0;
}
