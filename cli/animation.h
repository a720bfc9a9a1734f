// Animated pictures written frame by frame as they come, holding no more
// than the frame before: a GIF of the 16 colours (giflib), each frame only
// the rectangle that changed, every pixel a square of Scale pixels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

class GifAnimation {
 public:
  GifAnimation() = default;
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  ~GifAnimation();
  // Starts the GIF at Path (Width x Height frames of colour numbers 0 ... 15
  // of the EGA palette, shown Scale times as large, looping for ever); the
  // message when it cannot be written.
  std::string Open(const std::string& path, int width, int height, int scale);
  // The next frame, shown for DelayCs hundredths of a second; the message
  // when it cannot be written.
  std::string Add(const std::vector<uint8_t>& frame, int delayCs);
  // Ends the GIF; the message when it cannot be written.
  std::string Close();
  int Frames() const { return frames_; }

 private:
  GifFileType* gif_ = nullptr;
  int width_ = 0, height_ = 0, scale_ = 1;
  std::vector<uint8_t> shown_;  // the frame the GIF shows so far
  int frames_ = 0;
};
