// The window's side of X11: the functions of the X library SDL has loaded,
// asked for by name (the program links no X library of its own), and what
// the window sets on its X window itself: its title as WM_NAME of a type
// every X tool reads, its icon as _NET_WM_ICON, and the handler that lets
// pass the errors of windows that went away. Only the window backend
// (window_sdl.cpp) and its clipboard (clipboard_x11.cpp) use it.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
// The X library's functions the window uses, and the window's X display and
// X window: SDL's own connection, whose events SDL reads.
struct X11Library {
  ::Display* Dpy = nullptr;
  ::Window Win = 0;
  Atom (*InternAtom)(::Display*, const char*, Bool) = nullptr;
  int (*ChangeProperty)(::Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
  int (*GetWindowProperty)(::Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*DeleteProperty)(::Display*, ::Window, Atom) = nullptr;
  int (*SetSelectionOwner)(::Display*, Atom, ::Window, Time) = nullptr;
  ::Window (*GetSelectionOwner)(::Display*, Atom) = nullptr;
  int (*ConvertSelection)(::Display*, Atom, Atom, Atom, ::Window, Time) = nullptr;
  Status (*SendEvent)(::Display*, ::Window, Bool, long, XEvent*) = nullptr;
  int (*Flush)(::Display*) = nullptr;
  int (*Free)(void*) = nullptr;
  ::Window (*CreateSimpleWindow)(::Display*, ::Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long) = nullptr;
  int (*DestroyWindow)(::Display*, ::Window) = nullptr;
  int (*SelectInput)(::Display*, ::Window, long) = nullptr;
  Bool (*CheckIfEvent)(::Display*, XEvent*, Bool (*)(::Display*, XEvent*, XPointer), XPointer) = nullptr;
  long (*MaxRequestSize)(::Display*) = nullptr;
  long (*ExtendedMaxRequestSize)(::Display*) = nullptr;
  int (*ConnectionOf)(::Display*) = nullptr;  // XConnectionNumber
  int (*MbTextListToTextProperty)(::Display*, char**, int, XICCEncodingStyle, XTextProperty*) = nullptr;
  void (*SetTextProperty)(::Display*, ::Window, XTextProperty*, Atom) = nullptr;
};

// Asks SDL's X library for every function of the table; false when the
// window is no X11 window or one is missing.
bool LoadX11(SDL_Window* window, X11Library& x);
#endif

// Called when the window is made: the errors of X requests on a window that
// went away (another program's that asked for the clipboard, or the window of
// SDL's late wakeup) are let pass instead of ending the process, and a lost
// connection to the server keeps the picture's unsaved changes before the
// process ends; the handlers stay for the rest of the process.
void PassErrorsOfWindowsGone(SDL_Window* window);
// True when the X server behind the window offers direct rendering (DRI3 or
// DRI2); without it every GL renderer draws on the CPU.
bool X11OffersDirectRendering(SDL_Window* window);
// The window's title once SDL has set it: WM_NAME again, as STRING, or as
// COMPOUND_TEXT where the title has characters beyond Latin-1, which every X
// tool reads (SDL gives it the type of the locale's encoding).
void SetX11WindowName(SDL_Window* window, const std::string& utf8Title);
// The window's icon in the sizes 16, 32, 48, 64 and 128 as _NET_WM_ICON,
// from the icon's pixel source (packaging/icons/quilmara.pixels).
void SetX11WindowIcon(SDL_Window* window);
