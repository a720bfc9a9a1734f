// The window backend: an SDL2 window that shows the screen at an integer
// scale, sharp and centred, with the mouse pointer drawn over it; the real
// mouse and keyboard feed the mouse driver and the DOS keyboard buffer.
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mousedrv.h"
#include "platform/recorder.h"
#include "platform/snapshot.h"
#include "platform/title.h"

namespace {

// After input, polls run without pause for this long before they may wait.
constexpr uint64_t kBusyAfterInputUs = 2000;
// The longest wait of an idle poll; an event ends the wait at once.
constexpr int kIdleWaitMs = 10;
// A button state stays for at least this long and this many polls before the
// next change of the buttons is taken, so that even the quickest click (and
// the pause between two quick clicks) reaches the program's every loop.
constexpr int64_t kMinPressUs = 30000;
constexpr int kMinPressPolls = 8;
constexpr int kMinPollsAfterMove = 3;

// The keys that are not plain text, by the name of the DOS key each gives
// (keys.h); letters with Ctrl or the left Alt and Shift+Tab are named in
// WindowKeyName. Space comes as text.
struct WindowKey {
  SDL_Keycode Sym;
  const char* Name;
};
const WindowKey kWindowKeys[] = {
    {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"},   {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},      {SDLK_UP, "Up"},          {SDLK_DOWN, "Down"},    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},  {SDLK_HOME, "Home"},      {SDLK_END, "End"},      {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},    {SDLK_DELETE, "Del"},   {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},        {SDLK_F3, "F3"},          {SDLK_F4, "F4"},        {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},        {SDLK_F7, "F7"},          {SDLK_F8, "F8"},        {SDLK_F9, "F9"},
    {SDLK_F10, "F10"}};

// The name of the DOS key a key of the window gives, or "" for none.
std::string WindowKeyName(const SDL_Keysym& k) {
  const bool ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_LALT, shift = k.mod & KMOD_SHIFT;
  if (k.sym >= SDLK_a && k.sym <= SDLK_z && (ctrl || alt)) {
    if (ctrl == alt) return "";
    return std::string(ctrl ? "Ctrl+" : "Alt+") + static_cast<char>('A' + (k.sym - SDLK_a));
  }
  if (k.sym == SDLK_TAB && shift) return "Shift+Tab";
  for (const WindowKey& w : kWindowKeys)
    if (w.Sym == k.sym) return w.Name;
  return "";
}

// What the pointer looks like on the screen: the window is presented again
// only when this or the picture changed.
struct PointerLook {
  bool Visible = false;
  int X = 0, Y = 0;
  int16_t HotX = 0, HotY = 0;
  uint16_t Masks[32] = {};
  bool operator==(const PointerLook& o) const {
    if (Visible != o.Visible) return false;
    if (!Visible) return true;
    return X == o.X && Y == o.Y && HotX == o.HotX && HotY == o.HotY &&
           std::equal(std::begin(Masks), std::end(Masks), std::begin(o.Masks));
  }
};

PointerLook CurrentLook() {
  PointerLook l;
  l.Visible = MouseDriverPointerVisible();
  l.X = MouseDriver.X;
  l.Y = MouseDriver.Y;
  l.HotX = MouseDriver.HotX;
  l.HotY = MouseDriver.HotY;
  std::copy(std::begin(MouseDriver.Masks), std::end(MouseDriver.Masks), std::begin(l.Masks));
  return l;
}

class WindowBackend : public DisplayBackend {
 public:
  WindowBackend() { start_ = SDL_GetPerformanceCounter(); }
  // The window is closed by Close() (CloseGraph, the end of the process), not
  // here: at exit after a lost display no X call may be made.
  ~WindowBackend() override = default;

  bool Open(int width, int height) override {
    Close();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a display a user can see: SDL's off-screen drivers are no window.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    int scale = Host.Scale;
    if (scale == 0) {
      SDL_Rect usable;
      scale = 1;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::clamp(std::min(usable.w / width, (usable.h - 48) / height), 1, 8);
    }
    // Hidden until the renderer is made: making it may put a new window in
    // the place of the first, which the desktop would show for a moment.
    window_ = SDL_CreateWindow("Quilmara", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                               height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    titleShown_ = ~0ull;  // the picture's name goes on at the first poll
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
      SDL_RenderSetLogicalSize(renderer_, width, height);
      SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (!renderer_ || !texture_) {
      Close();
      return false;
    }
    width_ = width;
    height_ = height;
    scale_ = scale;
    rgb_.assign(static_cast<size_t>(width) * height, 0);
    SDL_DisplayMode mode;
    refreshUs_ = 1000000 / 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshUs_ = 1000000 / mode.refresh_rate;
    SDL_ShowWindow(window_);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_WarpMouseInWindow(window_, MouseDriver.X * scale, MouseDriver.Y * scale);
    presented_ = ~0ull;
    return true;
  }

  void Close() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
      SDL_DestroyWindow(window_);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    pending_.clear();
  }

  void Tick() override {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) pending_.push_back(e);
    bool input = false;
    int64_t now = Microseconds();
    ++pollsSinceButton_;
    ++pollsSinceMove_;
    // Events are taken in order, but never two button changes in one poll:
    // a button state is shown for a while before the next change is taken,
    // and a pointer that moved is shown where it went before a button
    // changes there (a menu must see the pointer over an item before the click).
    while (!pending_.empty()) {
      const SDL_Event& ev = pending_.front();
      bool buttonEvent = ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP;
      if (buttonEvent && (now - lastButtonUs_ < kMinPressUs || pollsSinceButton_ < kMinPressPolls ||
                          pollsSinceMove_ < kMinPollsAfterMove))
        break;
      const int x = MouseDriver.X, y = MouseDriver.Y;
      Handle(ev);
      if (!buttonEvent && (MouseDriver.X != x || MouseDriver.Y != y)) pollsSinceMove_ = 0;
      pending_.pop_front();
      input = true;
      if (buttonEvent) {
        lastButtonUs_ = now;
        pollsSinceButton_ = 0;
        break;
      }
    }
    if (input) {
      lastInput_ = now;
      RecordMouse();
    }
    ShowTitle();
    PointerLook look = CurrentLook();
    bool dirty = Graph.Changes != presented_ || !(look == presentedLook_);
    if (dirty && now - lastPresent_ >= refreshUs_) {
      Present();
      presented_ = Graph.Changes;
      presentedLook_ = look;
      lastPresent_ = now;
      dirty = false;
    }
    if (!input && now - lastInput_ > static_cast<int64_t>(kBusyAfterInputUs)) {
      int64_t waitUs = kIdleWaitMs * 1000;
      if (dirty) waitUs = std::min(waitUs, lastPresent_ + refreshUs_ - now);
      if (!pending_.empty()) waitUs = std::min(waitUs, std::max<int64_t>(1000, lastButtonUs_ + kMinPressUs - now));
      int wait = static_cast<int>(waitUs / 1000);
      if (wait > 0) SDL_WaitEventTimeout(nullptr, wait);
    }
  }

  int64_t Microseconds() override {
    return static_cast<int64_t>((SDL_GetPerformanceCounter() - start_) * 1000000 / SDL_GetPerformanceFrequency());
  }

 private:
  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: RequestClose(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          presented_ = ~0ull;
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) PointerLeft();
        break;
      case SDL_MOUSEMOTION: SetPosition(e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) left_ = down;
        if (e.button.button == SDL_BUTTON_RIGHT) right_ = down;
        if (e.button.button == SDL_BUTTON_MIDDLE) middle_ = down;
        SetPosition(e.button.x, e.button.y);
        SetButtons(static_cast<uint16_t>((left_ ? 1 : 0) | (right_ ? 2 : 0) | (middle_ ? 3 : 0)));
        break;
      }
      case SDL_KEYDOWN: Key(e.key.keysym); break;
      case SDL_TEXTINPUT: {
        if (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)) break;
        for (const char* p = e.text.text; *p; ++p) {
          auto c = static_cast<unsigned char>(*p);
          if (c >= 32 && c < 127) PushKey(c, 0);
        }
        break;
      }
      default: break;
    }
  }

  // Keys that are not plain text, in the codes of DOS console input.
  void Key(const SDL_Keysym& k) {
    // The platform's own keys, which the program never sees.
    if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
      ToggleFullScreen();
      return;
    }
    if (k.sym == SDLK_F12) {
      SnapshotToStartFolder();
      return;
    }
    uint8_t ascii, scan;
    const std::string name = WindowKeyName(k);
    if (!name.empty() && ParseKeyName(name, ascii, scan)) PushKey(ascii, scan);
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in the window: its own size again, also where the desktop did not
    // carry out the switch.
    if (full) SDL_SetWindowSize(window_, width_ * scale_, height_ * scale_);
    presented_ = ~0ull;
  }

  // F12: the screen as a snapshot, quilmara-0001.png, -0002 ... in the start folder.
  void SnapshotToStartFolder() {
    for (int n = 1; n <= 9999; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "quilmara-%04d.png", n);
      std::string path = Host.StartDirectory + "/" + name;
      if (access(path.c_str(), F_OK) == 0) continue;
      WriteSnapshot(path, false);
      return;
    }
  }

  // Input goes to the mouse driver and the keyboard through these, and into
  // the recording when there is one.
  void SetPosition(int x, int y) { MouseDriverSetPosition(x, y); }

  // The pointer left the window: the mouse stops at the screen's edge where
  // the host pointer went out, as a mouse on a DOS screen stops there.
  void PointerLeft() {
    int gx, gy, wx, wy;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    SDL_Rect view;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx <= 0 || sy <= 0) return;
    SetPosition(static_cast<int>((gx - wx) / sx) - view.x, static_cast<int>((gy - wy) / sy) - view.y);
  }

  void SetButtons(uint16_t buttons) { MouseDriverSetButtons(buttons); }

  // The mouse as the program sees it after a poll goes into the recording
  // when it changed: each state the program saw is a state of the replay.
  void RecordMouse() {
    if (!Recording()) return;
    RecordPoll(recorder_, Microseconds(), MouseDriver.X, MouseDriver.Y, MouseDriver.Buttons);
    FlushRecording();
  }

  void PushKey(uint8_t ascii, uint8_t scan) {
    if (!KeyboardPush(ascii, scan) || !Recording()) return;
    RecordKey(recorder_, Microseconds(), ascii, scan);
    FlushRecording();
  }

  void RequestClose() {
    if (WindowCloseRequested()) return;
    RequestWindowClose();
    if (!Recording()) return;
    RecordClose(recorder_, Microseconds());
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

  // The picture's name in the window's title, set only when it changed.
  void ShowTitle() {
    if (WindowTitle.Changes == titleShown_) return;
    const Utf8TextLocale utf8;
    SDL_SetWindowTitle(window_, WindowTitle.Text.c_str());
    titleShown_ = WindowTitle.Changes;
  }

  void Present() {
    std::vector<uint8_t> px = ComposeScreen(true);
    auto pal = ScreenPalette();
    uint32_t argb[16];
    for (int i = 0; i < 16; ++i) argb[i] = 0xFF000000u | (pal[i][0] << 16) | (pal[i][1] << 8) | pal[i][2];
    size_t n = std::min(px.size(), rgb_.size());
    for (size_t i = 0; i < n; ++i) rgb_[i] = argb[px[i] & 15];
    SDL_UpdateTexture(texture_, nullptr, rgb_.data(), width_ * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  std::vector<uint32_t> rgb_;
  std::deque<SDL_Event> pending_;
  uint64_t start_ = 0;
  uint64_t presented_ = ~0ull;
  PointerLook presentedLook_;
  int64_t lastPresent_ = -1000000;
  int64_t lastInput_ = 0;
  int64_t lastButtonUs_ = 0;
  int pollsSinceButton_ = 0;
  int pollsSinceMove_ = 0;
  int64_t refreshUs_ = 16666;
  bool left_ = false, right_ = false, middle_ = false;
  uint64_t titleShown_ = ~0ull;  // the WindowTitle.Changes the window's title shows
  FILE* record_ = nullptr;
  InputRecorder recorder_;
};

}  // namespace

std::unique_ptr<DisplayBackend> NewWindowBackend() { return std::make_unique<WindowBackend>(); }
