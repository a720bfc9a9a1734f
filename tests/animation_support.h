// The frames of an animated GIF as a viewer shows them, decoded with giflib
// in a file of their own (giflib's names would clash with the program's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Animation {
  int Width = 0, Height = 0;
  std::vector<std::vector<uint32_t>> Frames;  // each laid over the ones before, 0xRRGGBB; 0xFFFFFFFF not drawn yet
  std::vector<int> Delays;                    // in hundredths of a second
};

// False when the file is no GIF giflib reads whole.
bool ReadAnimation(const std::string& path, Animation& animation);
