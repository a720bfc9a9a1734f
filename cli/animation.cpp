// The GIF of a time-lapse, written with giflib frame by frame: the EGA
// palette as its colour table, a loop for ever, each frame after the first
// only the rectangle in which it differs from the one before, left on the
// screen for the next.
#include "animation.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "format/gsg.h"

namespace {

std::string GifWhy(const char* what, int code) {
  const char* why = GifErrorString(code);
  return std::string(what) + (why ? std::string(": ") + why : "");
}

// The rectangle in which two frames differ; false when they are the same.
bool Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, int& x1, int& y1, int& x2,
             int& y2) {
  x1 = w;
  y1 = h;
  x2 = y2 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* ra = &a[static_cast<size_t>(y) * w];
    const uint8_t* rb = &b[static_cast<size_t>(y) * w];
    if (std::memcmp(ra, rb, static_cast<size_t>(w)) == 0) continue;
    int l = 0, r = w - 1;
    while (ra[l] == rb[l]) ++l;
    while (ra[r] == rb[r]) --r;
    x1 = std::min(x1, l);
    x2 = std::max(x2, r);
    y1 = std::min(y1, y);
    y2 = y;
  }
  return x2 >= 0;
}

}  // namespace

GifAnimation::~GifAnimation() {
  if (gif_) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

std::string GifAnimation::Open(const std::string& path, int width, int height, int scale) {
  width_ = width;
  height_ = height;
  scale_ = scale;
  if (static_cast<int64_t>(width) * scale > 65535 || static_cast<int64_t>(height) * scale > 65535)
    return "the frames would be larger than a GIF's 65535 x 65535";
  // A new file, of the mode the user's mask gives (giflib's own would be 0600).
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
  int error = 0;
  gif_ = EGifOpenFileHandle(fd, &error);
  if (!gif_) {
    close(fd);
    return GifWhy(("cannot write " + path).c_str(), error);
  }
  EGifSetGifVersion(gif_, true);
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {EgaPalette[i][0], EgaPalette[i][1], EgaPalette[i][2]};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  const bool ok = map && EGifPutScreenDesc(gif_, width * scale, height * scale, 4, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // NETSCAPE2.0: the animation loops, for ever.
  static const uint8_t kLoop[3] = {1, 0, 0};
  if (!ok || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK)
    return GifWhy(("cannot write " + path).c_str(), gif_->Error);
  shown_.assign(static_cast<size_t>(width) * height, 0xFF);
  return "";
}

std::string GifAnimation::Add(const std::vector<uint8_t>& frame, int delayCs) {
  int x1 = 0, y1 = 0, x2 = width_ - 1, y2 = height_ - 1;
  // A frame like the one shown still takes its time, as one pixel.
  if (!Changed(frame, shown_, width_, height_, x1, y1, x2, y2)) x1 = x2 = y1 = y2 = 0;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.DelayTime = std::clamp(delayCs, 0, 65535);
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType control[4];
  EGifGCBToExtension(&gcb, control);
  const int s = scale_, w = (x2 - x1 + 1) * s, h = (y2 - y1 + 1) * s;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK ||
      EGifPutImageDesc(gif_, x1 * s, y1 * s, w, h, false, nullptr) != GIF_OK)
    return GifWhy("cannot write the GIF", gif_->Error);
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (int y = y1; y <= y2; ++y) {
    const uint8_t* row = &frame[static_cast<size_t>(y) * width_];
    for (int x = x1; x <= x2; ++x) std::fill_n(&line[static_cast<size_t>(x - x1) * s], s, row[x]);
    for (int r = 0; r < s; ++r)
      if (EGifPutLine(gif_, line.data(), w) != GIF_OK) return GifWhy("cannot write the GIF", gif_->Error);
  }
  for (int y = y1; y <= y2; ++y)
    std::memcpy(&shown_[static_cast<size_t>(y) * width_ + x1], &frame[static_cast<size_t>(y) * width_ + x1],
                static_cast<size_t>(x2 - x1 + 1));
  ++frames_;
  return "";
}

std::string GifAnimation::Close() {
  if (!gif_) return "";
  int error = 0;
  const int r = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  return r == GIF_OK ? "" : GifWhy("cannot write the GIF", error);
}
