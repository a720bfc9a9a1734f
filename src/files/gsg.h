// GSG pictures: the writer, the two readers and the header test.
#pragma once

#include <cstdint>
#include <string_view>

// Draws the picture in the file with its top-left pixel at (X, Y); false when
// the file is not a GSG picture.
bool LoadGsg(int16_t x, int16_t y, std::string_view name);
