// The X library SDL has loaded, by its functions' names; the window's title
// as WM_NAME, its icon as _NET_WM_ICON, and the errors of windows gone.
#include "host/x11.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "host/unsaved.h"
#include "machine/title.h"

// The icon's pixel source, as the build found it (gen/windowicon.cpp).
extern const char WindowIconPixels[];

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// A function of the X library SDL has loaded, and the window's X display and
// window; nullptr when the window is not an X11 window. The library stays
// loaded while SDL's video runs.
void* X11Function(SDL_Window* window, const char* name, ::Display** display, ::Window* xwindow = nullptr) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return nullptr;
  void* f = SDL_LoadFunction(x11, name);
  SDL_UnloadObject(x11);
  *display = info.info.x11.display;
  if (xwindow) *xwindow = info.info.x11.window;
  return f;
}

template <typename F>
bool Load(SDL_Window* window, const char* name, F& f, X11Library& x) {
  f = reinterpret_cast<F>(X11Function(window, name, &x.Dpy, &x.Win));
  return f != nullptr;
}

using XErrorHandlerFn = int (*)(::Display*, XErrorEvent*);
XErrorHandlerFn previousXErrorHandler = nullptr;

// An X error that comes of a request on a window that went away: harmless,
// but X's default handler ends the process for it wherever the X library
// reads the error. SDL wakes its own wait with a message sent to the window
// over a second connection, which may reach the server after the window is
// gone; a program that asked for the clipboard may close its window before
// the answer or the next part of a long one is put there. Those errors are
// let pass; every other goes to the handler there was before.
int LetGoneWindowsPass(::Display* display, XErrorEvent* error) {
  constexpr unsigned char kChangeWindowAttributes = 2, kChangeProperty = 18, kDeleteProperty = 19,
                          kGetProperty = 20, kSendEvent = 25;
  const unsigned char r = error->request_code;
  if ((error->error_code == BadWindow || error->error_code == BadAtom) &&
      (r == kChangeWindowAttributes || r == kChangeProperty || r == kDeleteProperty || r == kGetProperty ||
       r == kSendEvent))
    return 0;
  return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// The connection to the X server lost (the server ended with the desktop
// session, or went away): X's default handler would end the process at once.
// The picture's unsaved changes are kept first, as at any other end.
[[noreturn]] int KeepUnsavedWhenTheDisplayIsGone(::Display*) {
  std::fprintf(stderr, "quilmara: the connection to the X display is lost\n");
  KeepUnsavedAtEnd();
  std::_Exit(1);
}

// The icon's pixel source read: the 16 colours and the square of colour
// numbers (-1 transparent), Size pixels a side.
struct IconSource {
  unsigned long Palette[16] = {};
  int Size = 0;
  std::vector<int> Pixels;
};

IconSource ReadIconSource() {
  IconSource icon;
  std::istringstream in(WindowIconPixels);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("palette", 0) == 0) {
      std::istringstream words(line.substr(7));
      std::string hex;
      for (int i = 0; i < 16 && words >> hex; ++i) icon.Palette[i] = std::strtoul(hex.c_str(), nullptr, 16);
      continue;
    }
    ++icon.Size;
    for (char c : line) {
      const bool digit = c >= '0' && c <= '9', letter = c >= 'a' && c <= 'f';
      icon.Pixels.push_back(digit ? c - '0' : letter ? c - 'a' + 10 : -1);
    }
  }
  if (icon.Pixels.size() != static_cast<size_t>(icon.Size) * icon.Size) icon.Size = 0;
  return icon;
}
#endif

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)
bool LoadX11(SDL_Window* window, X11Library& x) {
  return Load(window, "XInternAtom", x.InternAtom, x) && Load(window, "XChangeProperty", x.ChangeProperty, x) &&
         Load(window, "XGetWindowProperty", x.GetWindowProperty, x) &&
         Load(window, "XDeleteProperty", x.DeleteProperty, x) &&
         Load(window, "XSetSelectionOwner", x.SetSelectionOwner, x) &&
         Load(window, "XGetSelectionOwner", x.GetSelectionOwner, x) &&
         Load(window, "XConvertSelection", x.ConvertSelection, x) && Load(window, "XSendEvent", x.SendEvent, x) &&
         Load(window, "XFlush", x.Flush, x) && Load(window, "XFree", x.Free, x) &&
         Load(window, "XCreateSimpleWindow", x.CreateSimpleWindow, x) &&
         Load(window, "XDestroyWindow", x.DestroyWindow, x) && Load(window, "XSelectInput", x.SelectInput, x) &&
         Load(window, "XCheckIfEvent", x.CheckIfEvent, x) && Load(window, "XMaxRequestSize", x.MaxRequestSize, x) &&
         Load(window, "XExtendedMaxRequestSize", x.ExtendedMaxRequestSize, x) &&
         Load(window, "XConnectionNumber", x.ConnectionOf, x) &&
         Load(window, "XmbTextListToTextProperty", x.MbTextListToTextProperty, x) &&
         Load(window, "XSetTextProperty", x.SetTextProperty, x);
}
#endif

void PassErrorsOfWindowsGone(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  using SetErrorHandler = XErrorHandlerFn (*)(XErrorHandlerFn);
  ::Display* display = nullptr;
  auto set = reinterpret_cast<SetErrorHandler>(X11Function(window, "XSetErrorHandler", &display));
  if (!set) return;
  const XErrorHandlerFn before = set(LetGoneWindowsPass);
  if (before != LetGoneWindowsPass) previousXErrorHandler = before;
  using IOErrorHandlerFn = int (*)(::Display*);
  using SetIOErrorHandler = IOErrorHandlerFn (*)(IOErrorHandlerFn);
  if (auto setIO = reinterpret_cast<SetIOErrorHandler>(X11Function(window, "XSetIOErrorHandler", &display)))
    setIO(KeepUnsavedWhenTheDisplayIsGone);
#else
  (void)window;
#endif
}

bool X11OffersDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  using QueryExtension = int (*)(::Display*, const char*, int*, int*, int*);
  ::Display* display = nullptr;
  auto query = reinterpret_cast<QueryExtension>(X11Function(window, "XQueryExtension", &display));
  if (!query) return true;
  int opcode, event, error;
  return query(display, "DRI3", &opcode, &event, &error) || query(display, "DRI2", &opcode, &event, &error);
#else
  (void)window;
  return true;
#endif
}

void SetX11WindowName(SDL_Window* window, const std::string& utf8Title) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Library x;
  if (!Load(window, "XmbTextListToTextProperty", x.MbTextListToTextProperty, x) ||
      !Load(window, "XSetTextProperty", x.SetTextProperty, x) || !Load(window, "XFree", x.Free, x))
    return;
  const Utf8TextLocale utf8;
  char* list[] = {const_cast<char*>(utf8Title.c_str())};
  XTextProperty name{};
  // STRING when the title is Latin-1, else COMPOUND_TEXT (XStdICCTextStyle);
  // a title that cannot be converted keeps SDL's.
  if (x.MbTextListToTextProperty(x.Dpy, list, 1, XStdICCTextStyle, &name) < 0 || !name.value) return;
  x.SetTextProperty(x.Dpy, x.Win, &name, XA_WM_NAME);
  x.Free(name.value);
#else
  (void)window;
  (void)utf8Title;
#endif
}

void SetX11WindowIcon(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Library x;
  if (!Load(window, "XInternAtom", x.InternAtom, x) || !Load(window, "XChangeProperty", x.ChangeProperty, x))
    return;
  const IconSource icon = ReadIconSource();
  if (icon.Size == 0) return;
  // Each size: its width and height, then its pixels as 0xAARRGGBB, one long
  // a pixel as format 32 properties are given to the X library.
  std::vector<long> data;
  for (int size : {16, 32, 48, 64, 128}) {
    if (size % icon.Size != 0) continue;
    const int scale = size / icon.Size;
    data.push_back(size);
    data.push_back(size);
    for (int y = 0; y < size; ++y)
      for (int x0 = 0; x0 < size; ++x0) {
        const int c = icon.Pixels[static_cast<size_t>(y / scale) * icon.Size + x0 / scale];
        data.push_back(c < 0 ? 0 : static_cast<long>(0xFF000000ul | icon.Palette[c]));
      }
  }
  x.ChangeProperty(x.Dpy, x.Win, x.InternAtom(x.Dpy, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
#else
  (void)window;
#endif
}
