// Snapshots of the screen as 8-bit indexed PNG files, and the composition of
// the picture with the mouse pointer that the window shows too.
#include "host/snapshot.h"

#include <cstdio>

#include "format/gsg.h"
#include "format/png.h"
#include "host/writefile.h"
#include "machine/graph.h"
#include "machine/mousedrv.h"

// Starts from the 16 EGA colours, then overrides entries by mode: two colours force 0 to black and
// 1 to white, otherwise entry 0 takes the background colour.
std::array<std::array<uint8_t, 3>, 16> ScreenPalette() {
  std::array<std::array<uint8_t, 3>, 16> pal{};
  for (int i = 0; i < 16; ++i) pal[i] = {EgaPalette[i][0], EgaPalette[i][1], EgaPalette[i][2]};
  if (Graph.Colours == 2) {
    pal[0] = {0, 0, 0};
    pal[1] = {255, 255, 255};
  } else {
    // The mask keeps the index within the 16 entries: a BkColour of 17 reads entry 1.
    const uint8_t* bk = EgaPalette[Graph.BkColour & 15];
    pal[0] = {bk[0], bk[1], bk[2]};
  }
  return pal;
}

std::vector<uint8_t> ComposeScreen(bool withPointer) {
  // The pointer is drawn into a copy, so Graph.Pixels stays without it.
  std::vector<uint8_t> px = Graph.Pixels;
  const PointerLook p = MouseDriverLook();
  if (!withPointer || !p.Visible) return px;
  const uint8_t all = Graph.Colours == 2 ? 1 : 15;
  for (int r = 0; r < 16; ++r) {
    const int y = p.Top + r;
    // The pointer may hang over an edge: with Top at -3, rows 0 to 2 are skipped and row 3 lands
    // on y 0.
    if (y < 0 || y >= Graph.Height) continue;
    for (int c = 0; c < 16; ++c) {
      const int x = p.Left + c;
      if (x < 0 || x >= Graph.Width) continue;
      uint8_t& v = px[static_cast<size_t>(y) * Graph.Width + x];
      v = PointerOver(p, r, c, v, all);
    }
  }
  return px;
}

bool WriteIndexedPng(std::FILE* f, int width, int height, const uint8_t* pixels,
                     const std::array<std::array<uint8_t, 3>, 16>& pal) {
  uint8_t palette[16][3];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette[i][c] = pal[static_cast<size_t>(i)][static_cast<size_t>(c)];
  std::vector<uint8_t> png;
  // An empty result from the encoder means success; otherwise nothing is written. A short write
  // also gives false, and the file stays open for the caller.
  return EncodeIndexedPng(pixels, width, height, palette, png).empty() &&
         std::fwrite(png.data(), 1, png.size(), f) == png.size();
}

namespace {

// The screen as a PNG, for a file open to be filled.
FillFile ScreenPng(bool withPointer) {
  // The screen is composed when the file is filled, not when this function is called.
  return [withPointer](std::FILE* f) {
    const std::vector<uint8_t> px = ComposeScreen(withPointer);
    return WriteIndexedPng(f, Graph.Width, Graph.Height, px.data(), ScreenPalette());
  };
}

}  // namespace

bool WriteSnapshot(const std::string& hostPath, bool withPointer, std::string* why) {
  std::string reason;
  // The size is tested first, so without a screen no file is attempted.
  const bool ok = Graph.Width > 0 && Graph.Height > 0 && WriteHostFileWhole(hostPath, ScreenPng(withPointer), reason);
  if (why) *why = Graph.Width > 0 && Graph.Height > 0 ? reason : "no screen";
  return ok;
}

std::string WriteScreenshotInto(const std::string& dir, std::string& why) {
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "quilmara-%04d.png", n);
    const std::string path = dir + "/" + name;
    bool taken = false;
    if (WriteNewHostFile(path, ScreenPng(false), taken, why)) return path;
    // Only a taken name leads to the next number; any other failure ends the search, with the
    // reason in why.
    if (!taken) return "";
  }
  why = dir + " holds quilmara-0001.png ... quilmara-9999.png already";
  return "";
}
