// The host's views (views.h) in the SDL window: drawn into its surface or
// through a renderer, and the window's width for the magnifier beside the
// screen. Used by the window backend alone.
#pragma once

#include <SDL.h>

#include "host/magnifier.h"
#include "host/views.h"

// Copies a view's pixels into the window's surface at its place, cut to the
// surface; false when nothing of it is on the surface, else Sent is the
// rectangle that changed.
bool CopyViewToSurface(const HostView& v, const ViewPlace& at, SDL_Surface* surface, SDL_Rect& sent);
// Draws a view at its place with a renderer, through its own texture, which
// is made (or made anew for a new size) as needed and given the view's
// pixels when they Changed.
void RenderView(SDL_Renderer* renderer, SDL_Texture*& texture, const HostView& v, const ViewPlace& at, bool changed);

// The window's width for a screen Width pixels wide at Scale: room for the
// magnifier beside the screen while it is shown, where the desktop has it.
int WindowWidthForViews(int width, int scale);
// Gives a window in window mode the width it wants for the views, when it
// has not been given a size of its own: a window that grows past the
// desktop's right edge moves left (MovedFromX keeps where it stood) and
// goes back there when it shrinks again.
void GrowForViews(SDL_Window* window, int width, int height, int scale, int& movedFromX);
