// Animated GIFs decoded with giflib for the tests.
#include "animation_support.h"

#include <gif_lib.h>

bool ReadAnimation(const std::string& path, Animation& a) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return false;
  // Without a global colour map the file is refused, even if its frames carry their own.
  if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap) {
    DGifCloseFile(gif, &error);
    return false;
  }
  a.Width = gif->SWidth;
  a.Height = gif->SHeight;
  // One canvas serves all frames: each is painted over what the earlier ones left, and a copy is
  // stored.
  std::vector<uint32_t> shown(static_cast<size_t>(a.Width) * a.Height, 0xFFFFFFFFu);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < im.ImageDesc.Height; ++y)
      for (int x = 0; x < im.ImageDesc.Width; ++x) {
        const GifColorType c = map->Colors[im.RasterBits[static_cast<size_t>(y) * im.ImageDesc.Width + x]];
        shown[static_cast<size_t>(im.ImageDesc.Top + y) * a.Width + im.ImageDesc.Left + x] =
            static_cast<uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue);
      }
    a.Frames.push_back(shown);
    GraphicsControlBlock gcb{};
    // A frame without a graphics control block leaves gcb zeroed, so its delay is stored as 0 and
    // Delays stays in step with Frames.
    DGifSavedExtensionToGCB(gif, i, &gcb);
    a.Delays.push_back(gcb.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return true;
}
