// The window backend: an SDL2 window that shows the frame (frame.h) at an
// integer scale, sharp and centred, presenting only what changed, and the
// host's views (views.h: the magnifier, the keys panel) beside or over it;
// the real mouse and keyboard reach the mouse driver and the DOS keyboard
// buffer at the pace of pacing.h. Between the program's polls the process
// sleeps until the next event whenever the program only waits.
#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/clipboard_x11.h"
#include "host/exchange.h"
#include "host/frame.h"
#include "host/keyspanel.h"
#include "host/magnifier.h"
#include "host/pacing.h"
#include "host/settings.h"
#include "host/snapshot.h"
#include "host/unsaved.h"
#include "host/views.h"
#include "host/window_views.h"
#include "host/windowkeys.h"
#include "host/x11.h"
#include "machine/clipboard.h"
#include "machine/clock.h"
#include "machine/graph.h"
#include "machine/mousedrv.h"
#include "machine/requests.h"
#include "machine/timer.h"
#include "machine/title.h"
#include "script/keys.h"
#include "script/recorder.h"

namespace {

// The program waits for input when this many polls in a row took no input
// and showed nothing new: the longest round of polls of any of its loops
// fits in it many times over. Then the backend sleeps until an event comes.
constexpr int kIdlePolls = 16;

// The keys that are not plain text, by the name of the DOS key each gives
// (keys.h); letters with Ctrl or the left Alt and Shift+Tab are named in
// WindowKeyName. Space comes as text.
struct DosKey {
  SDL_Keycode Sym;
  const char* Name;
};
const DosKey kDosKeys[] = {
    {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"},   {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},      {SDLK_UP, "Up"},          {SDLK_DOWN, "Down"},    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},  {SDLK_HOME, "Home"},      {SDLK_END, "End"},      {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},    {SDLK_DELETE, "Del"},   {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},        {SDLK_F3, "F3"},          {SDLK_F4, "F4"},        {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},        {SDLK_F7, "F7"},          {SDLK_F8, "F8"},        {SDLK_F9, "F9"},
    {SDLK_F10, "F10"}};

// The name of a key with its modifiers as the window keys' table names it
// (host/windowkeys.h): "Ctrl+Shift+C", "Shift+Ins", "F4", "Alt+Enter"; "" for
// a key the table cannot name.
std::string HostKeyName(const SDL_Keysym& k) {
  std::string base;
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) base = std::string(1, static_cast<char>('A' + (k.sym - SDLK_a)));
  else if (k.sym >= SDLK_F1 && k.sym <= SDLK_F12) base = "F" + std::to_string(k.sym - SDLK_F1 + 1);
  else if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) base = "Enter";
  else if (k.sym == SDLK_INSERT) base = "Ins";
  else return "";
  std::string name;
  if (k.mod & KMOD_CTRL) name += "Ctrl+";
  if (k.mod & KMOD_SHIFT) name += "Shift+";
  if (k.mod & KMOD_ALT) name += "Alt+";
  return name + base;
}

// The name of the DOS key a key of the window gives, or "" for none.
std::string WindowKeyName(const SDL_Keysym& k) {
  const bool ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_LALT, shift = k.mod & KMOD_SHIFT;
  if (k.sym >= SDLK_a && k.sym <= SDLK_z && (ctrl || alt)) {
    if (ctrl == alt) return "";
    return std::string(ctrl ? "Ctrl+" : "Alt+") + static_cast<char>('A' + (k.sym - SDLK_a));
  }
  if (k.sym == SDLK_TAB && shift) return "Shift+Tab";
  for (const DosKey& w : kDosKeys)
    if (w.Sym == k.sym) return w.Name;
  return "";
}

// A GL renderer string that names a rasteriser on the CPU.
bool SoftwareGl(const char* renderer) {
  if (!renderer) return true;
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

class WindowBackend : public DisplayBackend {
 public:
  WindowBackend() {
    start_ = SDL_GetPerformanceCounter();
    frequency_ = SDL_GetPerformanceFrequency();
  }
  // The window is closed by Close() (CloseGraph, the end of the process), not
  // here: at exit after a lost display no X call may be made.
  ~WindowBackend() override = default;

  bool Open(int width, int height) override {
    Close();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGINT and SIGTERM (Ctrl+C, a kill, the end of the session) come as
    // SDL_QUIT; the window's close button is an event of its own, never a
    // quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Every click reaches the program, also one that comes just after the
    // window got the focus (SDL drops those by the time it reads them).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window surface is ours to scale: never a renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only a display a user can see: SDL's off-screen drivers are no window.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Files dropped on the window (XDND on X11), and the X events of the
    // clipboard's own window.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    width_ = width;
    height_ = height;
    scale_ = ChooseScale();
    // Hidden until it has its way of drawing: a renderer may put a new window
    // in the place of the first, which the desktop would show for a moment.
    window_ = SDL_CreateWindow("Quilmara", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                               height * scale_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    PassErrorsOfWindowsGone(window_);
    SetX11WindowIcon(window_);
    StartClipboard();
    if (!ChooseRendering()) {
      Close();
      return false;
    }
    frame_ = FrameState{};
    titleShown_ = ~0ull;  // the picture's name goes on at the first poll
    SDL_ShowWindow(window_);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    Layout();
    SDL_WarpMouseInWindow(window_, view_.X + MouseDriver.X * view_.Scale, view_.Y + MouseDriver.Y * view_.Scale);
    return true;
  }

  void Close() override {
    if (window_) WriteStats();
    for (SDL_Texture*& t : viewTextures_) {
      if (t) SDL_DestroyTexture(t);
      t = nullptr;
    }
    StopClipboard();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // The window goes, but SDL's connections to the X server stay open until
    // the process ends. Closing them makes the X library read every answer
    // still due on them, and SDL's last wakeup of the window may reach the
    // server after the window is gone: that answer is an error, which would
    // end the process before the settings are written.
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    surface_ = nullptr;
    pacing_ = InputPacing{};
    left_ = right_ = middle_ = false;
  }

  // A poll: first the frame the program drew since the last poll, then the
  // input that is due. When the program has only been waiting, the process
  // sleeps until an event comes, or until the time something is due: a held
  // button change, or the next tick of a timer the program reads.
  void Tick() override {
    if (!window_) return;
    ++polls_;
    ShowTitle();
    if (Clipboard.Copies != copies_) OwnCopy();
    if (Present()) idlePolls_ = 0;
    Pump();
    if (Deliver()) {
      idlePolls_ = 0;
      return;
    }
    if (++idlePolls_ < kIdlePolls) return;
    // The frame is presented before the process sleeps (an event taken just
    // now may have asked for it whole).
    if (Present()) {
      idlePolls_ = 0;
      return;
    }
    const int64_t now = Microseconds();
    int64_t until = PacingNextUs(pacing_, now);
    if (until == 0) return;
    // Woken also when the unsaved picture is to be kept or the title's note
    // has had its moment.
    for (const int64_t at : {TimerWakeUpAfter(now), UnsavedKeepDueUs(), noteUntil_ ? noteUntil_ : int64_t{-1}})
      if (at >= 0 && (until < 0 || at < until)) until = at;
    SDL_Event e;
    int got;
    if (until < 0) {
      got = SDL_WaitEvent(&e);
    } else {
      const int64_t ms = (until - now + 999) / 1000;
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<int64_t>(ms, 1, 1000000)));
    }
    ++wakeUps_;
    if (got) Handle(e);
    Pump();
    Deliver();
    // Time has passed: the program has its polls again to see what that
    // changed (the timer it reads) before the process may sleep once more.
    idlePolls_ = 0;
  }

  int64_t Microseconds() override { return CounterMicroseconds(SDL_GetPerformanceCounter() - start_, frequency_); }

 private:
  // The scale of the window: the setting, lowered to the largest that fits
  // the desktop, or without a setting the largest that fits.
  int ChooseScale() {
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const int fits = known ? LargestScaleThatFits(usable.w, usable.h, width_, height_) : 1;
    if (Host.Scale == 0) return fits;
    if (known && Host.Scale > fits) {
      std::fprintf(stderr, "quilmara: QUILMARA_SCALE %d does not fit the screen; the window takes scale %d\n",
                   Host.Scale, fits);
      return fits;
    }
    return Host.Scale;
  }

  // The way of drawing: an accelerated renderer where it is asked for, or
  // (by default) where it reports a GPU; otherwise the window surface.
  bool ChooseRendering() {
    const HostSettings::Renderer asked = Host.Rendering;
    bool tryRenderer = asked == HostSettings::Renderer::Accelerated;
    if (asked == HostSettings::Renderer::Auto) tryRenderer = X11OffersDirectRendering(window_);
    if (tryRenderer) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (renderer_ && asked == HostSettings::Renderer::Auto && !RendererOnGpu()) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
      if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (texture_) {
          rendering_ = "accelerated";
          return true;
        }
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
    }
    rendering_ = "surface";
    return true;
  }

  // True when the renderer draws on a GPU: SDL calls it accelerated, and a
  // GL renderer does not name a rasteriser on the CPU.
  bool RendererOnGpu() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return true;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    return get && !SoftwareGl(reinterpret_cast<const char*>(get(kGlRenderer)));
  }

  // The frame's place in the window as it is now, and the views' beside or
  // over it; the window is drawn whole at the next present.
  void Layout() {
    int w = width_, h = height_;
    SDL_GetWindowSize(window_, &w, &h);
    view_ = FitFrame(w, h, width_, height_);
    if (Magnifier.Shown) magnifierAt_ = MagnifierPlace(w, h);
    else magnifierAt_ = ViewPlace{};
    if (KeysPanel.Shown) {
      const KeysPanelLayout l = LayOutKeysPanel();
      HostView size;
      size.W = l.Width * view_.Scale;
      size.H = l.Height * view_.Scale;
      panelAt_ = PlacePanel(w, view_, width_, height_, size, magnifierAt_);
    }
    surface_ = nullptr;
    InvalidateFrame(frame_);
  }

  // The magnifier's place for the pointer where it is now; the frame's place
  // follows it.
  ViewPlace MagnifierPlace(int w, int h) {
    const FrameView fitted = FitFrame(w, h, width_, height_);
    const int wx = fitted.X + MouseDriver.X * fitted.Scale, wy = fitted.Y + MouseDriver.Y * fitted.Scale;
    return PlaceMagnifier(w, h, view_, width_, height_, wx, wy, magnifierAt_);
  }

  // True when the magnifier over the frame has to move away from the pointer.
  bool MagnifierMoves() {
    if (!Magnifier.Shown || magnifierAt_.Beside) return false;
    int w = width_, h = height_;
    SDL_GetWindowSize(window_, &w, &h);
    FrameView keep = view_;
    const ViewPlace p = MagnifierPlace(w, h);
    view_ = keep;
    return !(p == magnifierAt_);
  }

  // The window takes the width it wants for the magnifier, in window mode.
  void FitWindowToViews() {
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP))
      GrowForViews(window_, width_, height_, scale_, movedFromX_);
    Layout();
  }

  // The picture's name in the window's title, set only when it changed (or
  // a note in its place has had its moment).
  void ShowTitle() {
    if (noteUntil_ != 0 && Microseconds() >= noteUntil_) {
      noteUntil_ = 0;
      titleShown_ = ~0ull;
    }
    if (WindowTitle.Changes == titleShown_) return;
    noteUntil_ = 0;
    const Utf8TextLocale utf8;
    SDL_SetWindowTitle(window_, WindowTitle.Text.c_str());
    SetX11WindowName(window_, WindowTitle.Text);
    titleShown_ = WindowTitle.Changes;
  }

  // Presents what differs from the frame presented last, and the views that
  // changed; true when something did. A view shown or hidden, or the
  // magnifier moving away from the pointer, lays the window out anew.
  bool Present() {
    bool frameChanged = UpdateFrame(frame_, rects_);
    ViewChanges views = UpdateViews(views_, frame_, frameChanged, view_.Scale);
    if (views.Shown || MagnifierMoves()) {
      Layout();
      frameChanged = UpdateFrame(frame_, rects_);
      views = UpdateViews(views_, frame_, true, view_.Scale);
    }
    if (!frameChanged && !views.Any()) return false;
    ++frames_;
    if (renderer_) PresentWithRenderer(views);
    else PresentOnSurface(views);
    return true;
  }

  // The shown views with their places, the magnifier first.
  struct PlacedView {
    const HostView* View;
    ViewPlace At;
    bool Changed;
  };
  std::vector<PlacedView> ShownViews(const ViewChanges& c) const {
    std::vector<PlacedView> v;
    if (views_.Magnifier.Shown) v.push_back({&views_.Magnifier, magnifierAt_, c.Magnifier});
    if (views_.Panel.Shown) v.push_back({&views_.Panel, panelAt_, c.Panel});
    return v;
  }

  void PresentWithRenderer(const ViewChanges& changes) {
    for (const FrameRect& r : rects_) {
      const SDL_Rect rect{r.X, r.Y, r.W, r.H};
      SDL_UpdateTexture(texture_, &rect, frame_.Pixels.data() + static_cast<size_t>(r.Y) * width_ + r.X,
                        width_ * 4);
    }
    const SDL_Rect to{view_.X, view_.Y, width_ * view_.Scale, height_ * view_.Scale};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    for (const PlacedView& p : ShownViews(changes))
      RenderView(renderer_, viewTextures_[p.View == &views_.Panel ? 1 : 0], *p.View, p.At, p.Changed);
    SDL_RenderPresent(renderer_);
  }

  // The changed rectangles scaled into the window's own surface by repeating
  // each pixel, and only they sent to the display.
  void PresentOnSurface(const ViewChanges& changes) {
    if (!surface_) {
      surface_ = SDL_GetWindowSurface(window_);
      if (!surface_ || surface_->format->BytesPerPixel != 4) {
        surface_ = nullptr;
        return;
      }
      SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
      wholeSurface_ = true;
    }
    const SDL_PixelFormat* f = surface_->format;
    const bool direct = f->format == SDL_PIXELFORMAT_RGB888 || f->format == SDL_PIXELFORMAT_ARGB8888;
    const int s = view_.Scale, sw = surface_->w, sh = surface_->h;
    sent_.clear();
    for (const FrameRect& r : rects_) {
      const SDL_Rect to{view_.X + r.X * s, view_.Y + r.Y * s, r.W * s, r.H * s}, all{0, 0, sw, sh};
      SDL_Rect cut;
      if (!SDL_IntersectRect(&to, &all, &cut)) continue;
      for (int y = r.Y; y < r.Y + r.H; ++y) {
        const int top = std::max(cut.y, view_.Y + y * s), bottom = std::min(cut.y + cut.h, view_.Y + (y + 1) * s);
        if (top >= bottom) continue;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + top * surface_->pitch);
        const uint32_t* src = frame_.Pixels.data() + static_cast<size_t>(y) * width_;
        for (int x = r.X; x < r.X + r.W; ++x) {
          const uint32_t c = src[x];
          const uint32_t v = direct ? c
                                    : SDL_MapRGB(f, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                                 static_cast<uint8_t>(c));
          const int from = std::max(cut.x, view_.X + x * s), to = std::min(cut.x + cut.w, view_.X + (x + 1) * s);
          for (int wx = from; wx < to; ++wx) row[wx] = v;
        }
        for (int wy = top + 1; wy < bottom; ++wy)
          std::memcpy(static_cast<uint8_t*>(surface_->pixels) + wy * surface_->pitch + cut.x * 4,
                      reinterpret_cast<uint8_t*>(row) + cut.x * 4, static_cast<size_t>(cut.w) * 4);
      }
      sent_.push_back(cut);
    }
    // The views: one that changed, and one over the frame after the frame was drawn under it.
    for (const PlacedView& p : ShownViews(changes)) {
      if (!p.Changed && !wholeSurface_ && (p.At.Beside || rects_.empty())) continue;
      SDL_Rect sent;
      if (CopyViewToSurface(*p.View, p.At, surface_, sent)) sent_.push_back(sent);
    }
    if (wholeSurface_) {
      SDL_UpdateWindowSurface(window_);
      wholeSurface_ = false;
    } else if (!sent_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
    }
  }

  // Every event that has come, without waiting.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  // The input due at this poll, to the mouse driver and the keyboard; true
  // when there was any.
  bool Deliver() {
    PacingPoll(pacing_, Microseconds(), taken_);
    if (taken_.empty()) return false;
    bool mouse = false;
    for (const PacedInput& in : taken_) {
      const bool taken = ApplyPacedInput(in);
      if (in.What != PacedInput::Key) mouse = true;
      else if (taken) RecordKeyTaken(in.Ascii, in.Scan);
    }
    if (mouse) RecordMouse();
    return true;
  }

  // A signal that ends the process: the picture's unsaved changes are kept,
  // as at any other end, and the process ends as the signal asks, without
  // the exit question nobody may be there to answer.
  [[noreturn]] static void EndBySignal() {
    std::fprintf(stderr, "quilmara: ended by a signal\n");
    KeepUnsavedAtEnd();
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
    std::_Exit(128 + SIGTERM);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: EndBySignal(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          surface_ = nullptr;
          InvalidateFrame(frame_);
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Layout();
          PointerFromHost();
        }
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) PointerFromHost();
        break;
      case SDL_MOUSEMOTION: MoveTo(e.motion.x, e.motion.y); break;
      case SDL_MOUSEWHEEL:
        if (Magnifier.Shown && e.wheel.y != 0) StepMagnification(Magnifier, e.wheel.y > 0 ? 1 : -1);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (PanelTakes(e.button.button, down)) break;
        if (e.button.button == SDL_BUTTON_LEFT) left_ = down;
        if (e.button.button == SDL_BUTTON_RIGHT) right_ = down;
        if (e.button.button == SDL_BUTTON_MIDDLE) middle_ = down;
        const auto buttons = static_cast<uint16_t>((left_ ? 1 : 0) | (right_ ? 2 : 0) | (middle_ ? 3 : 0));
        PacingAddButtons(pacing_, At(e.button.x, e.button.y), buttons);
        break;
      }
      case SDL_KEYDOWN:
        // Any key closes the keys panel, and goes no further: nor its text.
        if (KeysPanel.Shown) {
          CloseKeysPanel();
          textTaken_ = true;
          break;
        }
        Key(e.key.keysym, e.key.repeat != 0);
        break;
      case SDL_KEYUP: textTaken_ = false; break;
      case SDL_DROPFILE:
        if (e.drop.file) Drop(e.drop.file);
        SDL_free(e.drop.file);
        break;
      case SDL_SYSWMEVENT: ClipboardEvent(e.syswm.msg); break;
      case SDL_TEXTINPUT: {
        if (textTaken_ || SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)) break;
        for (const char* p = e.text.text; *p; ++p) {
          auto c = static_cast<unsigned char>(*p);
          if (c >= 32 && c < 127) QueueKey(c, 0);
        }
        break;
      }
      default: break;
    }
  }

  // A press closes the keys panel and goes no further, nor its release.
  bool PanelTakes(uint8_t button, bool down) {
    const uint8_t bit = static_cast<uint8_t>(1u << (button & 7));
    if (down && KeysPanel.Shown) {
      CloseKeysPanel();
      buttonsTaken_ |= bit;
      return true;
    }
    if (!down && (buttonsTaken_ & bit)) {
      buttonsTaken_ &= static_cast<uint8_t>(~bit);
      return true;
    }
    return false;
  }

  // A move of the pointer to a place in the window, in the queue.
  PacedInput At(int wx, int wy) {
    PacedInput in;
    WindowToScreen(view_, wx, wy, in.X, in.Y);
    in.ArrivedUs = Microseconds();
    return in;
  }
  void MoveTo(int wx, int wy) { PacingAdd(pacing_, At(wx, wy)); }

  // Where the host's pointer is now: after the frame moved under it (a new
  // size, full screen and back), or when it left the window, where the mouse
  // stops at the screen's edge as a mouse on a DOS screen stops there.
  void PointerFromHost() {
    int gx, gy, wx, wy;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    MoveTo(gx - wx, gy - wy);
  }

  void QueueKey(uint8_t ascii, uint8_t scan) {
    PacedInput in;
    in.What = PacedInput::Key;
    in.Ascii = ascii;
    in.Scan = scan;
    in.ArrivedUs = Microseconds();
    PacingAdd(pacing_, in);
  }

  // Keys that are not plain text: a window key (which the program never sees
  // as a key), or a key in the codes of DOS console input. A copy or a paste
  // is one for each press: the repeats of a key held down are not.
  void Key(const SDL_Keysym& k, bool repeat) {
    if (const WindowKey* w = WindowKeyOf(HostKeyName(k))) {
      const bool once = w->Does == HostKey::Request &&
                        (w->Request == WindowRequest::Copy || w->Request == WindowRequest::Paste);
      if (!(repeat && once)) WindowKeyPressed(*w);
      return;
    }
    uint8_t ascii, scan;
    const std::string name = WindowKeyName(k);
    if (!name.empty() && ParseKeyName(name, ascii, scan)) QueueKey(ascii, scan);
  }

  void WindowKeyPressed(const WindowKey& w) {
    switch (w.Does) {
      case HostKey::Request:
        if (w.Request == WindowRequest::Paste) Paste();
        else Request(w.Request);
        break;
      case HostKey::FullScreen: ToggleFullScreen(); break;
      case HostKey::Screenshot: SnapshotToStartFolder(); break;
      case HostKey::Magnifier:
        ToggleMagnifier(Magnifier);
        FitWindowToViews();
        if (Recording()) {
          RecordMagnify(recorder_, Microseconds());
          FlushRecording();
        }
        break;
      case HostKey::Magnification: PressMagnificationKey(Magnifier, w.Key); break;
      case HostKey::KeysPanel: ShowKeysPanel(); break;
    }
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in the window: its own size again, also where the desktop did not
    // carry out the switch.
    if (full) SDL_SetWindowSize(window_, WindowWidthForViews(width_, scale_), height_ * scale_);
    Layout();
    PointerFromHost();
  }

  // F12: the screen as a snapshot, quilmara-0001.png, -0002 ... in the start
  // folder, made under a free name and never through a link. Where it went
  // shows in the window's title for a moment (until the title changes or
  // kNoteUs have passed) and on standard error.
  void SnapshotToStartFolder() {
    std::string why;
    const std::string path = WriteScreenshotInto(Host.StartDirectory, why);
    const std::string said = path.empty() ? "no screenshot: " + why : "the screen is in " + path;
    std::fprintf(stderr, "quilmara: %s\n", said.c_str());
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string note = path.empty() ? "No screenshot: " + why : "Screenshot " + name + " saved";
    const Utf8TextLocale utf8;
    SDL_SetWindowTitle(window_, (note + " \xE2\x80\x94 Quilmara").c_str());
    noteUntil_ = Microseconds() + kNoteUs;
  }

  // The mouse as the program sees it after a poll goes into the recording
  // when it changed: each state the program saw is a state of the replay.
  void RecordMouse() {
    if (!Recording()) return;
    RecordPoll(recorder_, Microseconds(), MouseDriver.X, MouseDriver.Y, MouseDriver.Buttons);
    FlushRecording();
  }

  // A key that went into the keyboard buffer goes into the recording.
  void RecordKeyTaken(uint8_t ascii, uint8_t scan) {
    if (!Recording()) return;
    RecordKey(recorder_, Microseconds(), ascii, scan);
    FlushRecording();
  }

  // The window's close button is answered at once, ahead of any input that
  // waits in the queue.
  void RequestClose() {
    if (WindowRequestPending(WindowRequest::Close)) return;
    PostWindowRequest(WindowRequest::Close);
    if (!Recording()) return;
    RecordRequest(recorder_, Microseconds(), WindowRequest::Close);
    FlushRecording();
  }

  // The clipboard, on an X11 display: the window's own X window that serves
  // what the program copied and reads what other programs put there.
  void StartClipboard() {
#if defined(SDL_VIDEO_DRIVER_X11)
    clipboard_.Start(window_);
#endif
  }
  void StopClipboard() {
#if defined(SDL_VIDEO_DRIVER_X11)
    clipboard_.Stop();
#endif
  }
  // The program copied: its picture, as a PNG, is the clipboard's from now on.
  void OwnCopy() {
    copies_ = Clipboard.Copies;
#if defined(SDL_VIDEO_DRIVER_X11)
    clipboard_.Own(CopiedPicturePng());
#endif
  }
  void ClipboardEvent(const SDL_SysWMmsg* msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (msg && msg->subsystem == SDL_SYSWM_X11) clipboard_.Handle(msg->msg.x11.event);
#else
    (void)msg;
#endif
  }
  // The paste key: the clipboard's picture read and converted for the
  // program, then its request.
  void Paste() {
    std::vector<uint8_t> bytes;
#if defined(SDL_VIDEO_DRIVER_X11)
    clipboard_.Read(bytes);
#endif
    OfferPaste(&bytes);
    Request(WindowRequest::Paste);
  }
  // A file dropped on the window: what it is found, then its request.
  void Drop(const std::string& file) {
    OfferDroppedFile(file);
    Request(WindowRequest::Drop, file);
  }

  // A request of the window's (a window key, a dropped file), in the recording as its line.
  void Request(WindowRequest r, const std::string& file = {}) {
    if (!PostWindowRequest(r, file) || !Recording()) return;
    RecordRequest(recorder_, Microseconds(), r, file);
    FlushRecording();
  }

  // The recording file, opened at the first input; false without a recording.
  bool Recording() {
    if (Host.RecordPath.empty()) return false;
    if (!record_) {
      record_ = std::fopen(Host.RecordPath.c_str(), "w");
      if (!record_) {
        std::fprintf(stderr, "quilmara: cannot write the recording %s\n", Host.RecordPath.c_str());
        Host.RecordPath.clear();
        return false;
      }
      std::fputs("# a session recorded in the window\n", record_);
    }
    return true;
  }

  // Writes the recorded lines out as they come, so that the recording
  // survives however the run ends.
  void FlushRecording() {
    if (!record_ || recorder_.Text.empty()) return;
    std::fputs(recorder_.Text.c_str(), record_);
    std::fflush(record_);
    recorder_.Text.clear();
  }

  // QUILMARA_STATS: the window's figures, written when it closes.
  void WriteStats() {
    if (Host.StatsPath.empty()) return;
    FILE* f = std::fopen(Host.StatsPath.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "rendering %s\nscale %d\npolls %llu\nframes %llu\nwakeups %llu\n", rendering_, scale_,
                 static_cast<unsigned long long>(polls_), static_cast<unsigned long long>(frames_),
                 static_cast<unsigned long long>(wakeUps_));
    std::fclose(f);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool wholeSurface_ = false;
  const char* rendering_ = "surface";
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  FrameView view_;
  FrameState frame_;
  HostViews views_;
  ViewPlace magnifierAt_;
  ViewPlace panelAt_;
  SDL_Texture* viewTextures_[2] = {nullptr, nullptr};  // the magnifier's and the panel's, with a renderer
  bool textTaken_ = false;     // the key that closed the keys panel: its text goes no further
  uint8_t buttonsTaken_ = 0;   // the buttons whose press closed it: their release goes no further
  int movedFromX_ = -1;        // where the window stood before it moved left to grow
  std::vector<FrameRect> rects_;
  std::vector<SDL_Rect> sent_;
  InputPacing pacing_;
  std::vector<PacedInput> taken_;
  uint64_t start_ = 0;
  uint64_t frequency_ = 1;
  int idlePolls_ = 0;
  uint64_t polls_ = 0;
  uint64_t frames_ = 0;
  uint64_t wakeUps_ = 0;
  bool left_ = false, right_ = false, middle_ = false;
  uint64_t titleShown_ = ~0ull;  // the WindowTitle.Changes the window's title shows
  static constexpr int64_t kNoteUs = 3'000'000;
  int64_t noteUntil_ = 0;        // a note shows in the title until then (Microseconds), or none
  FILE* record_ = nullptr;
  InputRecorder recorder_;
  uint64_t copies_ = 0;  // the Clipboard.Copies the clipboard serves
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Clipboard clipboard_;
#endif
};

}  // namespace

std::unique_ptr<DisplayBackend> NewWindowBackend() { return std::make_unique<WindowBackend>(); }
