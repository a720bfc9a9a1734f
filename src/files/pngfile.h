// PNG files by name: a picture whose file name ends in ".PNG" is kept as an
// indexed PNG of the 16 colours instead of a GSG picture, read and written
// through the machine's DOS like every other file of the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/photo.h"

// True when the last name of the path ends in ".PNG", in any case.
bool IsPngName(std::string_view path);

// Reads the size a PNG file's header gives; false when the file cannot be
// opened or read or holds no PNG.
bool ReadPngFileSize(std::string_view name, int& width, int& height);
// Reads and decodes the PNG file Name as it is read, to 8-bit RGBA; false
// when it cannot be opened or read, is no PNG, is damaged or has more pixels
// than a conversion takes (MaxConvertPixels). No handle stays open.
bool ReadPngFile(std::string_view name, RgbaPicture& picture);
// Writes Width x Height pixel values 0 ... 15 (row by row) as an indexed PNG,
// value 0 in the colour Background, through a temporary file beside Name
// that takes its place once complete (files/wholefile.h); false when the save
// failed and Name is as it was.
bool WritePngFile(std::string_view name, const uint8_t* pixels, int width, int height, int background);
