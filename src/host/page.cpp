// The page backend of the browser build: the screen in the page's canvas
// (frame.h: only what changed, the pointer drawn in), the host's views
// (views.h: the magnifier, the keys panel) in canvases of their own, the
// page's mouse and keyboard at the pace of pacing.h, and drive C: kept in the
// browser's storage. The page's own side is web/library.js.
//
// The program polls in loops; the page gets its turn from the tick alone:
// when the program has polled for a while and nothing came, the tick waits
// for the next input event (which ends the wait at once) or, when something
// is due (a held button change, the next tick of a timer the program reads),
// until then, at most kLongestWaitUs: the window waits so too. A program
// that is busy polling gives the page one turn every kTurnUs all the same.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/exchange.h"
#include "host/frame.h"
#include "host/keyspanel.h"
#include "host/magnifier.h"
#include "host/pacing.h"
#include "host/settings.h"
#include "host/snapshot.h"
#include "host/views.h"
#include "host/windowkeys.h"
#include "machine/clipboard.h"
#include "machine/clock.h"
#include "machine/hostcalls.h"
#include "machine/keyboard.h"
#include "machine/requests.h"
#include "machine/timer.h"
#include "machine/title.h"
#include "script/keys.h"

// The page's side (web/library.js).
extern "C" {
// Makes the canvas Width x Height screen pixels.
void page_open(int width, int height);
// Puts a rectangle of the frame into the canvas: Pixels holds the whole
// frame, Width a row, each pixel's red, green, blue and alpha bytes in turn
// as the canvas takes them.
void page_present(const uint32_t* pixels, int width, int x, int y, int w, int h);
// Shows one of the host's views beside or over the screen (0 the magnifier,
// 1 the keys panel): W x H pixels at the screen's scale; W 0 hides it.
void page_view(int which, const uint32_t* pixels, int w, int h);
// Takes the oldest input event of the page: 0 when none is waiting, else
// its kind, with Fields (x, y, buttons) and for a key its name.
int page_take_event(int* fields, char* name, int nameSize);
// Waits until an input event comes or Ms milliseconds pass; 0: one turn of
// the page's event loop.
void page_wait(int ms);
// After a file of drive C: was closed, deleted or renamed: what changed goes
// to the browser's storage, and the program waits until it is there; 0 when
// the storage did not take it.
int page_files_changed();
// The program waits for typed text or a key (1) or no longer (0).
void page_typing(int wanted);
// The window's title, in UTF-8.
void page_title(const char* text);
// Offers a file of the module's file system to the user as a download.
void page_download(const char* path, const char* name);
// The program copied: Png (Size bytes) is its picture, for the system
// clipboard and the page's own paste.
void page_copied(const uint8_t* png, int size);
// The program has ended (Code its exit code).
void page_closed();
}

namespace {

constexpr int64_t kQuietUs = 2000;       // polling this long with nothing new: the program waits
constexpr int kPollsAfterWait = 16;      // polls after a wait before the next one
constexpr int64_t kLongestWaitUs = 50000;
constexpr int64_t kTurnUs = 8000;        // the page's turn while the program is busy

// The kinds of page_take_event.
// A key's Buttons field is 1 for a window key (host/windowkeys.h), 0 for a
// key of the program's; a wheel's is its direction, 1 up or -1 down; a
// file's name is its path in the module's file system, which the program
// opens as a file dropped on the window. An outside file is one of the
// user's that the page put at its path for a moment, a paste the
// clipboard's picture as a PNG file (no name: the clipboard held none); both
// are taken in and removed, their Buttons field 1 where pictures of other
// programs are dithered.
enum PageEvent { kNone = 0, kMove = 1, kButtons = 2, kKey = 3, kWheel = 4, kFile = 5, kOutsideFile = 6, kPaste = 7 };

class PageBackend : public DisplayBackend {
 public:
  PageBackend() { start_ = NowUs(); }

  bool Open(int width, int height) override {
    page_open(width, height);
    open_ = true;
    frame_ = FrameState{};
    pacing_ = InputPacing{};
    return true;
  }

  void Close() override {
    if (!open_) return;
    open_ = false;
    page_closed();
  }

  void Tick() override { Poll(); }

  // A poll: the frame the program drew, what it copied, the page's input
  // that is due, and the page's turn when it is time for one.
  void Poll() {
    if (!open_) return;
    ++polls_;
    ++pollsSinceWait_;
    int64_t now = Microseconds();
    if (Present()) activeUs_ = now;
    if (Clipboard.Copies != copies_) GiveCopy();
    ShowState();
    Pump();
    if (Deliver()) {
      activeUs_ = now;
      return;
    }
    if (now - activeUs_ < kQuietUs || pollsSinceWait_ < kPollsAfterWait) {
      if (now - turnUs_ >= kTurnUs) Wait(0);
      return;
    }
    int64_t until = PacingNextUs(pacing_, now);
    if (until == 0) return;
    // Nothing due: until the next input event, as the window waits.
    int64_t wait = -1;
    if (until > 0) wait = until - now;
    const int64_t tick = TimerWakeUpAfter(now);
    if (tick >= 0 && (wait < 0 || tick - now < wait)) wait = tick - now;
    Wait(wait < 0 ? -1 : static_cast<int>(std::clamp<int64_t>((wait + 999) / 1000, 1, kLongestWaitUs / 1000)));
    ++wakeUps_;
    Pump();
    if (Deliver()) activeUs_ = Microseconds();
  }

  int64_t Microseconds() override { return NowUs() - start_; }

  // The input that waits to be taken, and the figures of the tests.
  int Pending() const { return static_cast<int>(pacing_.Queue.size()); }
  int64_t QuietUs() { return Microseconds() - activeUs_; }
  uint64_t Polls() const { return polls_; }
  uint64_t Frames() const { return frames_; }
  uint64_t WakeUps() const { return wakeUps_; }

 private:
  static int64_t NowUs() { return CounterMicroseconds(static_cast<uint64_t>(emscripten_get_now() * 1000.0), 1000000); }

  void Wait(int ms) {
    page_wait(ms);
    turnUs_ = Microseconds();
    pollsSinceWait_ = 0;
  }

  // What the page shows beside the screen: the title, and its keyboard
  // while the program waits for typing.
  void ShowState() {
    if (WindowTitle.Changes != titleShown_) {
      titleShown_ = WindowTitle.Changes;
      page_title(WindowTitle.Text.c_str());
    }
    const bool typing = Keyboard.Wanted > 0;
    if (typing != typing_) {
      typing_ = typing;
      page_typing(typing ? 1 : 0);
    }
  }

  // The frame's changed rectangles (in the canvas's byte order), and the
  // views that changed.
  bool Present() {
    const bool changed = UpdateFrame(frame_, rects_);
    const ViewChanges views = UpdateViews(views_, frame_, changed, 1);
    if (!changed && !views.Any()) return false;
    ++frames_;
    canvas_.resize(frame_.Pixels.size());
    for (const FrameRect& r : rects_) {
      for (int y = r.Y; y < r.Y + r.H; ++y) {
        const uint32_t* from = &frame_.Pixels[static_cast<size_t>(y) * frame_.Width];
        uint32_t* to = &canvas_[static_cast<size_t>(y) * frame_.Width];
        for (int x = r.X; x < r.X + r.W; ++x) {
          const uint32_t c = from[x];  // 0xFFRRGGBB to the bytes R, G, B, A
          to[x] = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
        }
      }
      page_present(canvas_.data(), frame_.Width, r.X, r.Y, r.W, r.H);
    }
    int which = 0;
    for (const HostView* v : {&views_.Magnifier, &views_.Panel}) {
      const bool mine = which == 0 ? views.Magnifier : views.Panel;
      if (views.Shown && !v->Shown) page_view(which, nullptr, 0, 0);
      else if (mine) page_view(which, v->Pixels.data(), v->W, v->H);
      ++which;
    }
    return true;
  }

  // While the keys panel is shown, a key or a press closes it and goes no
  // further, nor the release of that press; true when the event was taken.
  bool PanelTakes(int kind, int buttons) {
    if (kind == kButtons && buttonsTaken_) {
      if (buttons == 0) buttonsTaken_ = false;
      return true;
    }
    if (!KeysPanel.Shown || !(kind == kKey || (kind == kButtons && buttons != 0))) return false;
    CloseKeysPanel();
    buttonsTaken_ = kind == kButtons;
    return true;
  }

  // Every event of the page that has come, into the pacing queue.
  void Pump() {
    int fields[3];
    char name[512];
    for (;;) {
      const int kind = page_take_event(fields, name, sizeof name);
      if (kind == kNone) return;
      PacedInput in;
      in.X = fields[0];
      in.Y = fields[1];
      in.ArrivedUs = Microseconds();
      if (PanelTakes(kind, fields[2])) continue;
      switch (kind) {
        case kMove: PacingAdd(pacing_, in); break;
        case kButtons: PacingAddButtons(pacing_, in, static_cast<uint16_t>(fields[2])); break;
        case kKey:
          if (fields[2] == 1) {
            if (const WindowKey* w = WindowKeyOf(name)) WindowKeyPressed(*w);
          } else if (ParseKeyName(name, in.Ascii, in.Scan)) {
            in.What = PacedInput::Key;
            PacingAdd(pacing_, in);
          }
          break;
        case kWheel:
          if (Magnifier.Shown) StepMagnification(Magnifier, fields[2]);
          break;
        case kFile: PostDrop(name); break;
        case kOutsideFile:
        case kPaste: TakeIn(kind, name, fields[2] == 1); break;
        default: break;
      }
    }
  }

  // An outside file or a paste's picture: its bytes read and the file
  // removed with the folder the page made for it, then the request.
  static void TakeIn(int kind, const std::string& path, bool dither) {
    std::vector<uint8_t> bytes;
    if (!path.empty()) {
      if (!ReadHostFile(path, bytes, MaxPictureFileBytes)) bytes.clear();
      std::remove(path.c_str());
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos && slash > 0) std::remove(path.substr(0, slash).c_str());
    }
    Host.Dither = dither;
    if (kind == kPaste) {
      PostPaste(&bytes);
    } else {
      OfferDroppedBytes(path, bytes);
      PostWindowRequest(WindowRequest::Drop, path);
    }
  }

  // What the program copied, as a PNG, to the page.
  void GiveCopy() {
    copies_ = Clipboard.Copies;
    const std::vector<uint8_t> png = CopiedPicturePng();
    if (!png.empty()) page_copied(png.data(), static_cast<int>(png.size()));
  }

  void WindowKeyPressed(const WindowKey& w) {
    switch (w.Does) {
      case HostKey::Request: PostWindowRequest(w.Request); break;
      case HostKey::Screenshot: DownloadScreen(); break;
      case HostKey::Magnifier: ToggleMagnifier(Magnifier); break;
      case HostKey::Magnification: PressMagnificationKey(Magnifier, w.Key); break;
      case HostKey::KeysPanel: ShowKeysPanel(); break;
      case HostKey::FullScreen: break;
    }
  }

  bool Deliver() {
    PacingPoll(pacing_, Microseconds(), taken_);
    if (taken_.empty()) return false;
    for (const PacedInput& in : taken_) ApplyPacedInput(in);
    return true;
  }

  // F12: the screen as quilmara-0001.png, -0002 ... in the user's downloads.
  void DownloadScreen() {
    char name[32];
    std::snprintf(name, sizeof name, "quilmara-%04d.png", ++screens_);
    const std::string path = std::string("/tmp/") + name;
    if (WriteSnapshot(path, false)) page_download(path.c_str(), name);
    std::remove(path.c_str());
  }

  bool open_ = false;
  bool typing_ = false;
  uint64_t titleShown_ = ~0ull;
  FrameState frame_;
  std::vector<uint32_t> canvas_;  // the frame as the canvas takes it
  HostViews views_;
  bool buttonsTaken_ = false;  // the press that closed the keys panel is down
  std::vector<FrameRect> rects_;
  InputPacing pacing_;
  std::vector<PacedInput> taken_;
  int64_t start_ = 0;
  int64_t activeUs_ = 0;  // when input was last taken or a frame presented
  int64_t turnUs_ = 0;    // when the page last had its turn
  int pollsSinceWait_ = 0;
  int screens_ = 0;
  uint64_t copies_ = 0;  // the Clipboard.Copies given to the page
  uint64_t polls_ = 0;
  uint64_t frames_ = 0;
  uint64_t wakeUps_ = 0;
};

// The page, which the start-up makes once; the tick reaches it directly.
PageBackend* page = nullptr;

}  // namespace

// The page plays no input scripts: it has no headless screen.
std::unique_ptr<DisplayBackend> NewHeadlessBackend(std::string_view, std::string* error) {
  if (error) *error = "quilmara: the page has no headless display";
  return nullptr;
}

std::unique_ptr<DisplayBackend> NewWindowBackend() {
  auto b = std::make_unique<PageBackend>();
  page = b.get();
  return b;
}

void HostTick() {
  if (page) page->Poll();
  else Backend().Tick();
}

bool HostFilesChanged() { return page_files_changed() != 0; }

// What the page and its tests ask of the module.
extern "C" {

// The screen as a snapshot at a path of the module's file system; 1 when written.
EMSCRIPTEN_KEEPALIVE int PageSnapshot(const char* path, int withPointer) {
  return WriteSnapshot(path, withPointer != 0) ? 1 : 0;
}

// 0 when the page's key Name (as the window keys' table names keys) is no
// window key; else 1 + what it does (HostKey), and the page takes it for itself.
EMSCRIPTEN_KEEPALIVE int PageWindowKey(const char* name) {
  const WindowKey* k = WindowKeyOf(name);
  return k ? 1 + static_cast<int>(k->Does) : 0;
}

// The script word of the request of the window key Name ("copy", "paste",
// ...); empty when it is no key of a request.
EMSCRIPTEN_KEEPALIVE const char* PageWindowKeyWord(const char* name) {
  const WindowKey* k = WindowKeyOf(name);
  return k && k->Does == HostKey::Request ? WindowRequestWord(k->Request) : "";
}

// The page's figures: [0] input waiting in the pacing queue, [1] microseconds
// since input was taken or a frame presented, [2] polls, [3] frames, [4] waits.
EMSCRIPTEN_KEEPALIVE void PageFigures(double* out) {
  if (!page) return;
  out[0] = page->Pending();
  out[1] = static_cast<double>(page->QuietUs());
  out[2] = static_cast<double>(page->Polls());
  out[3] = static_cast<double>(page->Frames());
  out[4] = static_cast<double>(page->WakeUps());
}

}
