// From a photograph to a picture of the 16 colours: scaling down with
// stb_image_resize, the nearest colour, and error diffusion in linear light.
#include "format/photo.h"

#include <algorithm>
#include <array>
#include <cmath>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

namespace {

// An sRGB value 0 ... 1 in linear light.
double ToLinear(double s) { return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); }

// The 256 sRGB bytes in linear light.
const std::array<float, 256>& LinearOfByte() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(ToLinear(i / 255.0));
    return t;
  }();
  return table;
}

// The colour of the 16 nearest to a colour in linear light.
uint8_t NearestInLight(const float (&palette)[16][3], const float (&colour)[3]) {
  uint8_t best = 0;
  float bestDist = 0;
  for (int i = 0; i < 16; ++i) {
    float d = 0;
    for (int k = 0; k < 3; ++k) d += (colour[k] - palette[i][k]) * (colour[k] - palette[i][k]);
    if (i == 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

bool Transparent(const uint8_t* rgba) { return rgba[3] < 128; }

void StartPicture(const RgbaPicture& rgba, GsgPicture& p) {
  p.Width = static_cast<uint16_t>(rgba.Width);
  p.Height = static_cast<uint16_t>(rgba.Height);
  p.Transparent = 0;
  p.Pixels.assign(static_cast<size_t>(rgba.Width) * rgba.Height, 0);
}

}  // namespace

PictureSize FittedSize(int width, int height, int maxWidth, int maxHeight) {
  if (width <= maxWidth && height <= maxHeight) return {width, height};
  // The side whose share of its limit is the smaller limits the scale:
  // maxWidth / width against maxHeight / height, compared without division.
  const int64_t w = width, h = height;
  if (maxWidth * h <= maxHeight * w)
    return {maxWidth, static_cast<int>(std::clamp<int64_t>((h * maxWidth + w / 2) / w, 1, maxHeight))};
  return {static_cast<int>(std::clamp<int64_t>((w * maxHeight + h / 2) / h, 1, maxWidth)), maxHeight};
}

bool FitPicture(RgbaPicture& picture, int maxWidth, int maxHeight) {
  const PictureSize size = FittedSize(picture.Width, picture.Height, maxWidth, maxHeight);
  if (size == PictureSize{picture.Width, picture.Height}) return true;
  std::vector<uint8_t> out(static_cast<size_t>(size.Width) * size.Height * 4);
  if (!stbir_resize_uint8_srgb(picture.Pixels.data(), picture.Width, picture.Height, 0, out.data(), size.Width,
                               size.Height, 0, 4, 3, 0))
    return false;
  picture.Width = size.Width;
  picture.Height = size.Height;
  picture.Pixels = std::move(out);
  picture.Values.clear();  // scaled: the colours are mixed
  return true;
}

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

uint8_t NearestValue(const uint8_t* c) { return Transparent(c) ? 0 : NearestColour(c[0], c[1], c[2]); }

// True when the picture holds its pixel values themselves, which then need no
// match: the values it was saved with come back.
bool KeepValues(const RgbaPicture& rgba, GsgPicture& p) {
  if (rgba.Values.size() != p.Pixels.size()) return false;
  p.Pixels = rgba.Values;
  return true;
}

void NearestColours(const RgbaPicture& rgba, GsgPicture& p) {
  StartPicture(rgba, p);
  if (KeepValues(rgba, p)) return;
  for (size_t i = 0; i < p.Pixels.size(); ++i) p.Pixels[i] = NearestValue(&rgba.Pixels[i * 4]);
}

void DitheredColours(const RgbaPicture& rgba, GsgPicture& p) {
  StartPicture(rgba, p);
  if (KeepValues(rgba, p)) return;
  const std::array<float, 256>& linear = LinearOfByte();
  float palette[16][3];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette[i][c] = linear[EgaPalette[i][c]];
  // The error passed on to this row and to the next, a pixel of margin on
  // either side so that the edges need no test.
  const int w = rgba.Width;
  std::vector<float> here(static_cast<size_t>(w + 2) * 3, 0), below(here.size(), 0);
  for (int y = 0; y < rgba.Height; ++y) {
    const bool leftward = y % 2 == 1;
    const int step = leftward ? -1 : 1;
    for (int n = 0; n < w; ++n) {
      const int x = leftward ? w - 1 - n : n;
      const size_t i = static_cast<size_t>(y) * w + x;
      const uint8_t* c = &rgba.Pixels[i * 4];
      if (Transparent(c)) continue;  // value 0, and its error is dropped
      float* e = &here[static_cast<size_t>(x + 1) * 3];
      // What the pixel is to show: its colour and the error passed to it,
      // bounded so that a colour the 16 cannot mix does not pile up error.
      float want[3];
      for (int k = 0; k < 3; ++k) want[k] = std::clamp(linear[c[k]] + e[k], -0.5f, 1.5f);
      const uint8_t v = NearestInLight(palette, want);
      p.Pixels[i] = v;
      for (int k = 0; k < 3; ++k) {
        const float error = want[k] - palette[v][k];
        here[static_cast<size_t>(x + 1 + step) * 3 + k] += error * 7 / 16;
        below[static_cast<size_t>(x + 1 - step) * 3 + k] += error * 3 / 16;
        below[static_cast<size_t>(x + 1) * 3 + k] += error * 5 / 16;
        below[static_cast<size_t>(x + 1 + step) * 3 + k] += error * 1 / 16;
      }
    }
    here.swap(below);
    std::fill(below.begin(), below.end(), 0.0f);
  }
}
