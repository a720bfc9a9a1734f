// From a photograph to a picture of the 16 colours: the decoded picture,
// scaling it down to what the program opens, and its colours by the nearest
// match or by error diffusion.
#pragma once

#include <cstdint>
#include <vector>

#include "format/gsg.h"

// A decoded picture: red, green, blue and alpha, 8 bits each (the colours
// in sRGB), for each pixel, rows top to bottom.
struct RgbaPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width x Height x 4 bytes
  // The pixel values themselves, Width x Height, when the picture holds them:
  // an indexed PNG of the 16 colours as the program writes them (entry 0
  // the background colour, whatever it was, the others the standard
  // colours), whose values come back as they were saved; otherwise empty.
  std::vector<uint8_t> Values;
};

// The largest pictures the program shows whole: the window's canvas opens
// one of up to 597 x 312; full-screen mode draws one from (1, 3) of the
// 640 x 480 screen, 639 x 477 at most.
inline constexpr int FitWindowWidth = GsgMaxWidth, FitWindowHeight = GsgMaxHeight;
inline constexpr int FitScreenWidth = 639, FitScreenHeight = 477;

struct PictureSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The size of a picture of Width x Height scaled down, its aspect ratio
// kept, to fit within MaxWidth x MaxHeight: the side that limits it takes
// its limit, the other its share rounded (at least 1 pixel). A picture that
// fits already keeps its size: nothing is scaled up.
PictureSize FittedSize(int width, int height, int maxWidth, int maxHeight);
// Scales the picture down to its FittedSize, in linear light with its
// alpha (stb_image_resize, Mitchell filter); one that fits is left exactly
// as it is. False, with the picture unchanged, when the memory for it
// cannot be had.
bool FitPicture(RgbaPicture& picture, int maxWidth, int maxHeight);

// The nearest of the 16 standard colours to an RGB colour (by the distance
// of the sRGB values).
uint8_t NearestColour(uint8_t r, uint8_t g, uint8_t b);
// The value of one RGBA pixel: the nearest colour, 0 for a mostly
// transparent one (alpha below 128).
uint8_t NearestValue(const uint8_t* rgba);
// The GSG picture of the same size, transparent colour 0: each pixel the
// nearest colour, a mostly transparent one (alpha below 128) value 0.
void NearestColours(const RgbaPicture& rgba, GsgPicture& picture);
// The same with Floyd-Steinberg error diffusion, for photographs: row by
// row, every other row from right to left, each pixel takes the colour
// nearest to it with the error its neighbours passed on, and passes its own
// error on to the pixels after it (7/16 beside it, 3/16, 5/16 and 1/16 in
// the row below). Colours, nearness and error are all counted in linear
// light, so that a region keeps the brightness and colour it had on average
// (measured in sRGB, the nearest colour would leave some colours' error
// unspent). Mostly transparent pixels become 0 and neither take nor pass on
// any error.
void DitheredColours(const RgbaPicture& rgba, GsgPicture& picture);
