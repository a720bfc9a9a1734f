// Fuzzes the GSG readers ProbeGsg, LoadGsg and ReadBlockGsg on the headless
// screen: the input's first 4 bytes choose the point, the rest is the file.
// The screen holds a pattern throughout; each input compares and puts back
// only the rows its picture may reach and the rows drawn on, and every
// 512th input the whole screen.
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

const std::vector<uint8_t>& Pattern() {
  static const std::vector<uint8_t> pattern = [] {
    std::vector<uint8_t> p(static_cast<size_t>(Graph.Width) * Graph.Height);
    for (int y = 0; y < Graph.Height; ++y)
      for (int x = 0; x < Graph.Width; ++x) p[static_cast<size_t>(y) * Graph.Width + x] = Background(x, y);
    return p;
  }();
  return pattern;
}

// Rows Top ... Bottom of the screen, both included (none when Top > Bottom).
struct Rows {
  int Top = 0;
  int Bottom = -1;
  void Add(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, Graph.Height - 1);
    if (top > bottom) return;
    if (Top > Bottom) *this = Rows{top, bottom};
    Top = std::min(Top, top);
    Bottom = std::max(Bottom, bottom);
  }
  size_t Offset() const { return static_cast<size_t>(Top) * Graph.Width; }
  size_t Bytes() const { return Top > Bottom ? 0 : static_cast<size_t>(Bottom - Top + 1) * Graph.Width; }
};

// What a reader must leave on the screen: the file's pixels from (X, Y),
// those of the transparent colour skipped, clipped at the drawing area's
// right and bottom edges for a block. Gives the rows the picture reaches.
Rows Expect(std::vector<uint8_t>& screen, const uint8_t* file, size_t size, int x, int y, bool clip) {
  Rows rows;
  if (size < 20 || file[0] != 'Q' || file[1] != 'Z') return rows;
  const uint32_t w = file[2] * 256u + file[3], h = file[4] * 256u + file[5];
  const uint8_t t = file[6];
  const uint64_t n = std::min<uint64_t>(size - 20, uint64_t{w} * h);
  if (n == 0) return rows;
  rows.Add(static_cast<int>(std::clamp<int64_t>(y, -1, Graph.Height)),
           static_cast<int>(std::clamp<int64_t>(y + static_cast<int64_t>((n - 1) / w), -1, Graph.Height)));
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t v = file[20 + i];
    if (v == t) continue;
    const int64_t px = x + static_cast<int64_t>(i % w), py = y + static_cast<int64_t>(i / w);
    if (clip && (px >= App.CanvasRect.X2 || py >= App.CanvasRect.Y2)) continue;
    if (px < 0 || py < 0 || px >= Graph.Width || py >= Graph.Height) continue;
    screen[static_cast<size_t>(py) * Graph.Width + static_cast<size_t>(px)] = v & 15;
  }
  return rows;
}

GsgProbe ExpectedProbe(const uint8_t* file, size_t size) {
  if (size < 6 || file[0] != 'Q' || file[1] != 'Z') return GsgProbe::NotGsg;
  if (file[2] * 256 + file[3] > GsgMaxWidth || file[4] * 256 + file[5] > GsgMaxHeight) return GsgProbe::TooLarge;
  return GsgProbe::Fits;
}

void CheckScreen(const std::vector<uint8_t>& want, const Rows& rows, const char* what) {
  const size_t from = rows.Offset(), n = rows.Bytes();
  if (std::memcmp(Graph.Pixels.data() + from, want.data() + from, n) == 0) return;
  size_t i = from;
  while (Graph.Pixels[i] == want[i]) ++i;
  FUZZ_CHECK(false, "%s: pixel (%zu, %zu) is %d instead of %d", what, i % Graph.Width, i / Graph.Width,
             Graph.Pixels[i], want[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& drive = FuzzDrive();
  static const FuzzFile file(drive + "/FUZZ.GSG");
  static std::vector<uint8_t> want;
  static uint64_t inputs = 0;
  if (want.empty()) {
    Graph.Pixels = want = Pattern();
    App.CanvasRect = Rect16{21, 86, GetMaxX() - 22, GetMaxY() - 82};
  }
  if (size < 4) return -1;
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
  const uint8_t* bytes = data + 4;
  const size_t fileSize = size - 4;
  file.Put(bytes, fileSize);

  const GsgProbe probe = ProbeGsg("FUZZ.GSG");
  FUZZ_CHECK(probe == ExpectedProbe(bytes, fileSize), "ProbeGsg gave %d", static_cast<int>(probe));
  CheckNoOpenFiles("ProbeGsg");

  const bool isGsg = fileSize >= 20 && bytes[0] == 'Q' && bytes[1] == 'Z';
  const bool whole = ++inputs % 512 == 0;
  for (bool clip : {false, true}) {
    Rows rows = Expect(want, bytes, fileSize, x, y, clip);
    Graph.DirtyTop = 0;
    Graph.DirtyBottom = -1;
    const char* what = clip ? "ReadBlockGsg" : "LoadGsg";
    const bool ok = clip ? ReadBlockGsg(x, y, "FUZZ.GSG") : LoadGsg(x, y, "FUZZ.GSG");
    FUZZ_CHECK(ok == isGsg, "%s gave %d at (%d, %d)", what, ok, x, y);
    rows.Add(Graph.DirtyTop, Graph.DirtyBottom);
    if (whole) rows = Rows{0, Graph.Height - 1};
    CheckScreen(want, rows, what);
    CheckNoOpenFiles(what);
    // The pattern back where the picture or the reader reached.
    std::memcpy(Graph.Pixels.data() + rows.Offset(), Pattern().data() + rows.Offset(), rows.Bytes());
    std::memcpy(want.data() + rows.Offset(), Pattern().data() + rows.Offset(), rows.Bytes());
  }
  return 0;
}
