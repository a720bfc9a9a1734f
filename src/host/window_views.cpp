// The host's views in the SDL window.
#include "host/window_views.h"

#include <algorithm>

// Puts a view on screen by one of two paths, copying its pixels into a surface or uploading them
// to a texture for the renderer, and fits the window's width to the magnifier. Both paths turn
// down a view whose pixel count is not W times H. GrowForViews takes its target from
// WindowWidthForViews and remembers a shifted window's old x in the caller's movedFromX between
// calls.
bool CopyViewToSurface(const HostView& v, const ViewPlace& at, SDL_Surface* surface, SDL_Rect& sent) {
  const SDL_Rect to{at.X, at.Y, v.W, v.H}, all{0, 0, surface->w, surface->h};
  if (v.Pixels.size() != static_cast<size_t>(v.W) * v.H || !SDL_IntersectRect(&to, &all, &sent)) return false;
  const SDL_PixelFormat* f = surface->format;
  const bool direct = f->format == SDL_PIXELFORMAT_RGB888 || f->format == SDL_PIXELFORMAT_ARGB8888;
  for (int y = sent.y; y < sent.y + sent.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    // Biased by at.X so that src[x] takes the surface's column: with W 100 and the view at (640,
    // 10), y 12 and x 645 give 200 - 640 + 645 = 205, row 2, column 5.
    const uint32_t* src = v.Pixels.data() + static_cast<size_t>(y - at.Y) * v.W - at.X;
    for (int x = sent.x; x < sent.x + sent.w; ++x) {
      const uint32_t c = src[x];
      row[x] =
          direct ? c
                 : SDL_MapRGB(f, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
    }
  }
  return true;
}

void RenderView(SDL_Renderer* renderer, SDL_Texture*& texture, const HostView& v, const ViewPlace& at, bool changed) {
  if (v.Pixels.size() != static_cast<size_t>(v.W) * v.H || v.W <= 0) return;
  int tw = 0, th = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  if (texture && (tw != v.W || th != v.H)) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  const bool fresh = !texture;
  if (!texture) texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, v.W, v.H);
  if (!texture) return;
  // A new texture has no defined contents, so it is filled even when the view has not changed.
  if (changed || fresh) SDL_UpdateTexture(texture, nullptr, v.Pixels.data(), v.W * 4);
  const SDL_Rect to{at.X, at.Y, v.W, v.H};
  SDL_RenderCopy(renderer, texture, nullptr, &to);
}

int WindowWidthForViews(int width, int scale) {
  SDL_Rect usable;
  const int wide = WidthWithMagnifier(width, scale);
  if (Magnifier.Shown && SDL_GetDisplayUsableBounds(0, &usable) == 0 && wide <= usable.w) return wide;
  return width * scale;
}

void GrowForViews(SDL_Window* window, int width, int height, int scale, int& movedFromX) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const int own = width * scale, wide = WidthWithMagnifier(width, scale);
  // Any other size was not set from these widths, so it is left alone.
  if (h != height * scale || (w != own && w != wide)) return;
  const int want = WindowWidthForViews(width, scale);
  if (want == w) return;
  int x = 0, y = 0;
  SDL_Rect usable;
  SDL_GetWindowPosition(window, &x, &y);
  // With a desktop from 0 to 1920, x 1000 and want 1280 would end at 2280, so the window moves to
  // 640.
  if (want > w && SDL_GetDisplayUsableBounds(0, &usable) == 0 && x + want > usable.x + usable.w) {
    movedFromX = x;
    SDL_SetWindowPosition(window, std::max(usable.x, usable.x + usable.w - want), y);
  } else if (want < w && movedFromX >= 0) {
    SDL_SetWindowPosition(window, movedFromX, y);
    movedFromX = -1;
  }
  SDL_SetWindowSize(window, want, h);
}
