// BMP pictures (Windows and OS/2 bitmaps) in memory decoded to RGBA: the
// headers of every version, 1, 4 and 8 bits a pixel through a palette
// (uncompressed or run-length coded), 16, 24 and 32 bits (uncompressed or by
// bit fields, an alpha field where the header gives one), rows from the
// bottom or from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/photo.h"

// An empty text when decoded, else what is wrong; a picture of more than
// MaxConvertPixels (format/png.h) is refused before its pixels are read. On
// failure the picture is left as it was.
std::string DecodeBmp(const std::vector<uint8_t>& bytes, RgbaPicture& picture);
