// Fuzzes the picture's history: its run coding on any pixels (EncodeRuns
// gives back what DecodeRuns reads, within its bound; DecodeRuns of any bytes
// writes no more than it is asked to), and steps recorded, undone and redone
// on a small drawing area against copies of what the area showed after each
// step. The input's first byte chooses how the rest is read: as pixels, as
// runs, or as a session of steps.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/globals.h"
#include "fuzz.h"
#include "picture/history.h"

namespace {

// The drawing area of the sessions: small, so that a step costs little.
constexpr int kX1 = 10, kY1 = 20, kW = 32, kH = 24;

const uint8_t* AreaRow(int y) { return &Graph.Pixels[static_cast<size_t>(kY1 + y) * Graph.Width + kX1]; }

std::vector<uint8_t> Area() {
  std::vector<uint8_t> a(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) std::memcpy(&a[static_cast<size_t>(y) * kW], AreaRow(y), kW);
  return a;
}

bool AreaIs(const std::vector<uint8_t>& a) {
  for (int y = 0; y < kH; ++y)
    if (std::memcmp(&a[static_cast<size_t>(y) * kW], AreaRow(y), kW) != 0) return false;
  return true;
}

void Encoded(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> pixels, runs, back;
  pixels.assign(data, data + size);
  for (uint8_t& p : pixels) p &= 15;
  EncodeRuns(pixels.data(), pixels.size(), runs);
  FUZZ_CHECK(runs.size() <= pixels.size() / 2 + pixels.size() / 256 + 2, "%zu pixels in %zu bytes of runs",
             pixels.size(), runs.size());
  back.assign(pixels.size(), 0xFF);
  FUZZ_CHECK(DecodeRuns(runs, back.data(), back.size()), "the runs of %zu pixels end early", pixels.size());
  FUZZ_CHECK(back == pixels, "the runs give other pixels back");
}

// Any bytes as runs, decoded into as many pixels as the first two bytes say:
// the pixels are values 0 ... 15, and when the runs held enough they code
// the same again.
void Decoded(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t count = static_cast<size_t>(data[0]) << 4 | data[1] >> 4;
  const std::vector<uint8_t> runs(data + 2, data + size);
  std::vector<uint8_t> pixels(count, 0xFF), again(count, 0xFF), recoded;
  if (!DecodeRuns(runs, pixels.data(), count)) return;
  for (uint8_t p : pixels) FUZZ_CHECK(p < 16, "a decoded pixel value %d", p);
  EncodeRuns(pixels.data(), count, recoded);
  FUZZ_CHECK(DecodeRuns(recoded, again.data(), count) && again == pixels, "the pixels decoded code otherwise");
}

// A session: each 4 bytes an action, up to 16 of them. 0: a step that paints a span of the
// area with the values of the bytes that follow; 1: undo; 2: redo; 3: a step
// that paints what is there already (no step). After each the area is what
// the copies say.
void Session(const uint8_t* data, size_t size) {
  // Only the area is drawn on: it alone is blanked.
  for (int y = kY1; y < kY1 + kH; ++y) std::memset(&Graph.Pixels[static_cast<size_t>(y) * Graph.Width + kX1], 0, kW);
  App.CanvasRect = Rect16{kX1, kY1, kX1 + kW - 1, kY1 + kH - 1};
  App.PictureName = "PIC.GSG";
  ResetHistory();
  std::vector<std::vector<uint8_t>> states{Area()};
  size_t done = 0;
  for (size_t at = 0, actions = 0; at + 4 <= size && actions < 16; at += 4, ++actions) {
    const uint8_t kind = data[at] & 3, x = data[at + 1] % kW, y = data[at + 2] % kH;
    const size_t length = std::min<size_t>(1 + data[at + 3] % 64, size - at - 4);
    if (kind == 0 || kind == 3) {
      BeginStep();
      for (size_t i = 0; i < length; ++i) {
        const size_t p = static_cast<size_t>(y) * kW + x + i;
        if (p >= static_cast<size_t>(kW) * kH) break;
        const int px = kX1 + static_cast<int>(p % kW), py = kY1 + static_cast<int>(p / kW);
        PutPixel(px, py, kind == 0 ? data[at + 4 + i] & 15 : GetPixel(px, py));
      }
      EndStep();
      if (!AreaIs(states[done])) {
        states.resize(done + 1);
        states.push_back(Area());
        ++done;
      }
      if (kind == 0) at += length;
    } else if (kind == 1) {
      UndoStep();
      if (done > 0) --done;
    } else {
      RedoStep();
      if (done + 1 < states.size()) ++done;
    }
    FUZZ_CHECK(History.Done == done && History.Steps.size() + 1 == states.size(),
               "the history holds %zu steps, %zu made, instead of %zu, %zu", History.Steps.size(), History.Done,
               states.size() - 1, done);
    FUZZ_CHECK(AreaIs(states[done]), "action %zu: the area is not what it was after step %zu", actions, done);
    size_t bytes = 0;
    for (const HistoryStep& s : History.Steps) bytes += s.Bytes();
    FUZZ_CHECK(bytes == History.StepBytes, "the steps hold %zu bytes, counted %zu", bytes, History.StepBytes);
    FUZZ_CHECK(PictureUnsaved() == (done != 0), "unsaved changes %d after %zu steps made", PictureUnsaved(), done);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDrive();
  if (size < 1) return -1;
  switch (data[0] % 3) {
    case 0: Encoded(data + 1, size - 1); break;
    case 1: Decoded(data + 1, size - 1); break;
    default: Session(data + 1, size - 1); break;
  }
  return 0;
}
