// Pictures of other programs: PNG, JPEG, BMP and GIF files told by their
// first bytes, decoded to RGBA, and made pictures of the 16 colours as
// `quilmara-gsg from-png --fit window` makes them (scaled down to what the
// window's canvas opens, each pixel the nearest colour or dithered).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/gsg.h"
#include "format/photo.h"

enum class ImageKind : uint8_t { None, Png, Jpeg, Bmp, Gif };

// What kind of picture the bytes begin with; None for any other (a GSG
// picture among them).
ImageKind SniffImage(const uint8_t* bytes, size_t count);

// Decodes a picture of any of the kinds (a GIF's first frame) to RGBA; one
// of more than MaxConvertPixels is refused before its pixels are decoded. An
// empty text when decoded, else what is wrong.
std::string DecodeImage(const std::vector<uint8_t>& bytes, RgbaPicture& picture);

// How the colours are given: the nearest of the 16, or error diffusion.
enum class ColourMatch : uint8_t { Nearest, Dithered };
// The picture as `from-png --fit window` makes it: scaled down, its aspect
// ratio kept, to fit 597 x 312 (a smaller one as it is), then its colours;
// transparent colour 0. False when the memory for the scaling cannot be had.
bool FitToWindow(RgbaPicture& rgba, ColourMatch match, GsgPicture& picture);
// Both: the bytes of any of the kinds as a picture for the window's canvas.
std::string ImageToWindowPicture(const std::vector<uint8_t>& bytes, ColourMatch match, GsgPicture& picture);
