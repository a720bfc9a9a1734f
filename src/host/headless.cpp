// The headless backend: an in-memory screen that nobody sees, input played
// from a script in virtual time (10 microseconds per poll), snapshots on the
// script's command, the end-of-script rule, the file QUILMARA_CLIPBOARD that
// stands for the system clipboard; the magnifier's key is taken (and
// nothing shows it).
#include <cstdio>
#include <optional>

#include "host/backend.h"
#include "host/exchange.h"
#include "host/magnifier.h"
#include "script/script.h"
#include "host/settings.h"
#include "host/snapshot.h"
#include "machine/clipboard.h"
#include "machine/console.h"
#include "machine/keyboard.h"
#include "machine/mousedrv.h"
#include "machine/requests.h"

namespace {

constexpr int64_t kPollUs = 10;
constexpr int64_t kGraceUs = 10'000'000;  // how long a run may go on after its script

class HeadlessBackend : public DisplayBackend {
 public:
  explicit HeadlessBackend(Script script) : script_(std::move(script)) {}

  bool Open(int, int) override { return true; }
  void Close() override {}

  void Tick() override {
    now_ += kPollUs;
    if (Watch.Tick) Watch.Tick(now_);
    if (Clipboard.Copies != copies_) WriteClipboard();
    // A request that found the queue full holds the script back until there
    // is room: no request of a script is ever dropped.
    if (held_ && !Post(*held_)) return;
    held_.reset();
    ScriptEvent change;
    while (NextScriptChange(script_, place_, now_, change)) {
      if (change.What == ScriptEvent::Request) {
        Prepare(change);
        if (!Post(change)) {
          held_ = change;
          return;
        }
      }
      Apply(change);
    }
    if (now_ > script_.EndUs + kGraceUs) {
      std::fprintf(stderr, "input script ended\n");
      ProcessExit(124);
    }
  }

  int64_t Microseconds() override { return now_; }

 private:
  void Apply(const ScriptEvent& e) {
    switch (e.What) {
      case ScriptEvent::Move: MouseDriverSetPosition(e.A, e.B); break;
      case ScriptEvent::Press: MouseDriverSetButtons(static_cast<uint16_t>(e.A)); break;
      case ScriptEvent::Release: MouseDriverSetButtons(0); break;
      case ScriptEvent::Key: KeyboardPush(static_cast<uint8_t>(e.A), static_cast<uint8_t>(e.B)); break;
      case ScriptEvent::Request: break;  // posted by Tick
      case ScriptEvent::Snap:
      case ScriptEvent::SnapCursor: {
        if (!WriteSnapshot(HostPath(e.File), e.What == ScriptEvent::SnapCursor))
          std::fprintf(stderr, "quilmara: cannot write the snapshot %s\n", e.File.c_str());
        break;
      }
      case ScriptEvent::Drag:  // played as its moves, press and release
      case ScriptEvent::Type: break;  // played as its keys
      case ScriptEvent::Magnify: ToggleMagnifier(Magnifier); break;  // the host's: nothing shows it here
    }
  }

  // The copy the program made, into the clipboard's file.
  void WriteClipboard() {
    copies_ = Clipboard.Copies;
    if (Host.ClipboardPath.empty()) return;
    const std::vector<uint8_t> png = CopiedPicturePng();
    if (png.empty() || !WriteHostFile(Host.ClipboardPath, png))
      std::fprintf(stderr, "quilmara: cannot write the clipboard %s\n", Host.ClipboardPath.c_str());
  }

  // What the host hands the program with a request of the script's: for a
  // paste the picture of the clipboard's file, for a drop the dropped file
  // converted. Done once, also when the request has to wait for room.
  static void Prepare(const ScriptEvent& e) {
    const auto r = static_cast<WindowRequest>(e.A);
    if (r == WindowRequest::Paste) {
      std::vector<uint8_t> bytes;
      if (Host.ClipboardPath.empty() || !ReadHostFile(Host.ClipboardPath, bytes, MaxPictureFileBytes)) bytes.clear();
      OfferPaste(&bytes);
    } else if (r == WindowRequest::Drop) {
      OfferDroppedFile(HostPath(e.File));
    }
  }

  // A request of the script's to the window; false when the queue was full.
  static bool Post(const ScriptEvent& e) {
    const auto r = static_cast<WindowRequest>(e.A);
    return PostWindowRequest(r, e.File.empty() ? e.File : HostPath(e.File));
  }

  Script script_;
  ScriptPlace place_;
  std::optional<ScriptEvent> held_;
  int64_t now_ = 0;
  uint64_t copies_ = 0;  // the Clipboard.Copies written to the clipboard's file
};

}  // namespace

std::unique_ptr<DisplayBackend> NewHeadlessBackend(std::string_view text, std::string* error) {
  Script script;
  std::string why;
  if (!ParseScript(text, script, why)) {
    if (error) *error = why;
    return nullptr;
  }
  return std::make_unique<HeadlessBackend>(std::move(script));
}
