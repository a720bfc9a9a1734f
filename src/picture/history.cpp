// The picture's history: steps kept as the row spans they changed, in runs,
// within the budget, and swapped with the screen for undo and redo.
#include "picture/history.h"

#include <algorithm>
#include <cstring>

#include "common/globals.h"
#include "machine/graph.h"
#include "machine/title.h"
#include "picture/canvas.h"
#include "picture/keeping.h"

HistoryState History;

namespace {

int AreaWidth() { return History.Area.X2 - History.Area.X1 + 1; }
int AreaHeight() { return History.Area.Y2 - History.Area.Y1 + 1; }

bool SameArea(const Rect16& a, const Rect16& b) {
  return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2;
}

// Runs F with the block outline off the screen, if it is on, and puts it
// back afterwards, with the write mode as it was.
template <typename F>
void WithoutOutline(F f) {
  if (!App.BlockDefined) {
    f();
    return;
  }
  const int16_t mode = GetWriteMode();
  ToggleBlockOutline();
  f();
  ToggleBlockOutline();
  SetWriteMode(mode);
}

const uint8_t* ScreenRow(int y) {
  return Graph.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Graph.Width) + History.Area.X1;
}

// The longest run one run's two bytes hold: its count byte is the length less 4.
constexpr size_t kLongestRun = 255 + 4;

size_t RunAt(const uint8_t* p, size_t i, size_t n) {
  size_t j = i + 1;
  while (j < n && j - i < kLongestRun && p[j] == p[i]) ++j;
  return j - i;
}

// Drops steps until the history fits its budget: the oldest made, or when
// every step is undone, the last that could be redone.
void KeepToBudget() {
  while (HistoryBytes() > HistoryBudget && History.Steps.size() > 1) {
    if (History.Done > 0) {
      History.FirstDrawing = History.Steps.front().Drawing;
      History.FirstSaved = History.Steps.front().Saved;
      History.StepBytes -= History.Steps.front().Bytes();
      History.Steps.pop_front();
      --History.Done;
    } else {
      History.StepBytes -= History.Steps.back().Bytes();
      History.Steps.pop_back();
    }
  }
}

void NotePeak() { History.PeakBytes = std::max(History.PeakBytes, HistoryBytes()); }

// Calls F (row, first column, count) for each span of the step.
template <typename F>
void EachSpan(const HistoryStep& s, F f) {
  for (size_t r = 0; r + 1 < s.Spans.size(); r += 2)
    if (s.Spans[r + 1] > 0) f(History.Area.Y1 + s.Top + static_cast<int>(r / 2), History.Area.X1 + s.Spans[r], s.Spans[r + 1]);
}

// Swaps the step's pixels with the screen's: its runs go onto the screen,
// and what the screen held there becomes its runs.
void Swap(HistoryStep& s) {
  static std::vector<uint8_t> kept, shown;
  kept.resize(s.Pixels);
  shown.clear();
  if (!DecodeRuns(s.Runs, kept.data(), s.Pixels)) return;
  EachSpan(s, [&](int y, int x, int count) {
    const uint8_t* row = Graph.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Graph.Width) + x;
    shown.insert(shown.end(), row, row + count);
  });
  size_t at = 0;
  EachSpan(s, [&](int y, int x, int count) {
    PutPixelRow(x, y, kept.data() + at, count, 16);
    at += static_cast<size_t>(count);
  });
  History.StepBytes -= s.Bytes();
  EncodeRuns(shown.data(), shown.size(), s.Runs);
  s.Runs.shrink_to_fit();
  History.StepBytes += s.Bytes();
}

bool NamesDiffer(const HistoryStep& s) { return s.NameBefore != s.NameAfter || s.DirBefore != s.DirAfter; }

// The drawings are numbered for the whole run: a number is never given twice.
uint32_t NewDrawing() {
  static uint32_t last = 0;
  return ++last;
}

// The states of the history by their place: 0 before the oldest step, K
// after step K.
uint32_t DrawingAt(size_t k) { return k == 0 ? History.FirstDrawing : History.Steps[k - 1].Drawing; }
bool SavedAt(size_t k) { return k == 0 ? History.FirstSaved : History.Steps[k - 1].Saved; }
void SetSavedAt(size_t k, bool saved) { (k == 0 ? History.FirstSaved : History.Steps[k - 1].Saved) = saved; }

// The file a state's name and place lead to, in capitals as DOS compares names.
std::string FileOf(const std::string& name, const std::string& dir) {
  std::string file = dir.empty() ? name : dir + name.substr(name.find_last_of("\\/:") + 1);
  for (char& c : file)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return file;
}
std::string FileAt(size_t k) {
  if (k > 0) return FileOf(History.Steps[k - 1].NameAfter, History.Steps[k - 1].DirAfter);
  if (History.Steps.empty()) return FileOf(App.PictureName, App.PictureDir);
  return FileOf(History.Steps[0].NameBefore, History.Steps[0].DirBefore);
}

// After every change of the state on the screen or of what is saved: the
// window's title marks unsaved changes, and the picture goes to the keeping;
// a drawing left with unsaved changes is kept first.
void Changed() {
  static uint32_t shown = 0;  // the drawing the last change showed
  const bool unsaved = PictureUnsaved();
  MarkWindowTitleUnsaved(unsaved);
  if (CurrentDrawing() != shown) KeepLeftDrawing();
  shown = CurrentDrawing();
  KeepPicture(unsaved, shown);
}

// A history with no step, of the current drawing area, that begins in the
// drawing Drawing (saved or not).
void FreshHistory(uint32_t drawing, bool saved) {
  const size_t peak = History.PeakBytes;
  History = HistoryState{};
  History.Area = HistoryArea();
  History.PeakBytes = peak;
  History.FirstDrawing = drawing;
  History.FirstSaved = saved;
}

}  // namespace

size_t HistoryStep::Bytes() const {
  return sizeof(HistoryStep) + Spans.capacity() * sizeof(uint16_t) + Runs.capacity() + NameBefore.capacity() +
         DirBefore.capacity() + NameAfter.capacity() + DirAfter.capacity();
}

Rect16 HistoryArea() {
  if (App.FullScreenMode) return Rect16{0, 0, GetMaxX(), GetMaxY()};
  return App.CanvasRect;
}

void ResetHistory() {
  FreshHistory(NewDrawing(), true);
  Changed();
}

void BeginStep() {
  if (History.Open) EndStep();
  const Rect16 area = HistoryArea();
  // An area of another shape: the steps cannot be put back; the picture is
  // the drawing it was, saved or not.
  if (!SameArea(area, History.Area) || area.X2 >= Graph.Width || area.Y2 >= Graph.Height || area.X1 < 0 ||
      area.Y1 < 0)
    FreshHistory(CurrentDrawing(), !PictureUnsaved());
  if (History.Area.X2 >= Graph.Width || History.Area.Y2 >= Graph.Height) return;
  const size_t w = static_cast<size_t>(AreaWidth());
  History.Start.resize(w * static_cast<size_t>(AreaHeight()));
  WithoutOutline([&] {
    for (int y = 0; y < AreaHeight(); ++y)
      std::memcpy(History.Start.data() + static_cast<size_t>(y) * w, ScreenRow(History.Area.Y1 + y), w);
  });
  History.StartName = App.PictureName;
  History.StartDir = App.PictureDir;
  History.Open = true;
  History.OpensDrawing = false;
  NotePeak();
}

void EndStep() {
  if (!History.Open) return;
  History.Open = false;
  const bool opensDrawing = History.OpensDrawing;
  History.OpensDrawing = false;
  if (!SameArea(HistoryArea(), History.Area)) return;  // the area changed shape: nothing to compare
  const int w = AreaWidth(), h = AreaHeight();
  HistoryStep s;
  static std::vector<uint8_t> before;
  before.clear();
  int top = -1, bottom = -1;
  std::vector<uint16_t> spans;
  WithoutOutline([&] {
    for (int y = 0; y < h; ++y) {
      const uint8_t* was = History.Start.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
      const uint8_t* now = ScreenRow(History.Area.Y1 + y);
      if (std::memcmp(was, now, static_cast<size_t>(w)) == 0) {
        if (top >= 0) spans.insert(spans.end(), {0, 0});
        continue;
      }
      int first = 0, last = w - 1;
      while (was[first] == now[first]) ++first;
      while (was[last] == now[last]) --last;
      if (top < 0) top = y;
      bottom = y;
      spans.push_back(static_cast<uint16_t>(first));
      spans.push_back(static_cast<uint16_t>(last - first + 1));
      before.insert(before.end(), was + first, was + last + 1);
    }
  });
  const bool renamed = History.StartName != App.PictureName || History.StartDir != App.PictureDir;
  if (top < 0 && !renamed) {
    // An Open of the picture the screen shows already: it is its file's.
    if (opensDrawing) SetSavedAt(History.Done, true);
    Changed();
    return;
  }
  if (top >= 0) {
    spans.resize(static_cast<size_t>(bottom - top + 1) * 2);  // the unchanged rows below the last are not kept
    s.Top = top;
  }
  s.Spans = std::move(spans);
  s.Spans.shrink_to_fit();
  s.Pixels = before.size();
  EncodeRuns(before.data(), before.size(), s.Runs);
  s.Runs.shrink_to_fit();
  s.NameBefore = History.StartName;
  s.DirBefore = History.StartDir;
  s.NameAfter = App.PictureName;
  s.DirAfter = App.PictureDir;
  // A picture named anew is a drawing of its own; an Open's or a New's is
  // what its file holds.
  s.Drawing = opensDrawing || renamed ? NewDrawing() : DrawingAt(History.Done);
  s.Saved = opensDrawing;
  // A new step: the steps that could have been redone are gone.
  while (History.Steps.size() > History.Done) {
    History.StepBytes -= History.Steps.back().Bytes();
    History.Steps.pop_back();
  }
  History.StepBytes += s.Bytes();
  History.Steps.push_back(std::move(s));
  ++History.Done;
  KeepToBudget();
  NotePeak();
  Changed();
}

bool SuspendStep() {
  const bool open = History.Open;
  EndStep();
  return open;
}

void BeginDrawing() { History.OpensDrawing = History.Open; }

void MarkPictureSaved() {
  const std::string file = FileOf(App.PictureName, App.PictureDir);
  for (size_t k = 0; k <= History.Steps.size(); ++k)
    if (FileAt(k) == file) SetSavedAt(k, false);
  SetSavedAt(History.Done, true);
  Changed();
}

void RenameDrawing() {
  const uint32_t drawing = CurrentDrawing();
  for (size_t k = 0; k < History.Steps.size(); ++k) {
    HistoryStep& s = History.Steps[k];
    History.StepBytes -= s.Bytes();
    if (DrawingAt(k) == drawing) {
      s.NameBefore = App.PictureName;
      s.DirBefore = App.PictureDir;
    }
    if (s.Drawing == drawing) {
      s.NameAfter = App.PictureName;
      s.DirAfter = App.PictureDir;
    }
    History.StepBytes += s.Bytes();
  }
  if (History.Open) {
    History.StartName = App.PictureName;
    History.StartDir = App.PictureDir;
  }
  KeepToBudget();
  NotePeak();
}

bool PictureUnsaved() { return !SavedAt(History.Done); }

uint32_t CurrentDrawing() { return DrawingAt(History.Done); }

bool CanUndo() { return History.Done > 0; }
bool CanRedo() { return History.Done < History.Steps.size(); }

namespace {

// Undo (Forward false) or redo: swaps the step with the screen, then names
// the picture as the step found it or left it.
bool TurnStep(bool forward) {
  HistoryStep& s = History.Steps[forward ? History.Done++ : --History.Done];
  Swap(s);
  const bool renamed = NamesDiffer(s);
  if (renamed) {
    App.PictureName = forward ? s.NameAfter : s.NameBefore;
    App.PictureDir = forward ? s.DirAfter : s.DirBefore;
  }
  KeepToBudget();  // the step's runs may have grown
  NotePeak();
  Changed();
  return renamed;
}

}  // namespace

bool UndoStep() { return CanUndo() && TurnStep(false); }
bool RedoStep() { return CanRedo() && TurnStep(true); }

size_t HistoryBytes() { return History.StepBytes + History.Start.capacity(); }

void EncodeRuns(const uint8_t* p, size_t n, std::vector<uint8_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < n) {
    const size_t run = RunAt(p, i, n);
    if (run >= 4) {
      out.push_back(static_cast<uint8_t>(0x80 | p[i]));
      out.push_back(static_cast<uint8_t>(run - 4));
      i += run;
      continue;
    }
    // Pairs of pixels up to the next run worth its two bytes and the pairs'
    // byte that follows it: pixels that do not repeat cost half a byte each.
    const size_t count = out.size();
    out.push_back(0);
    int pairs = 0;
    while (i < n && pairs < 128 && (pairs == 0 || RunAt(p, i, n) < 6)) {
      const uint8_t second = i + 1 < n ? p[i + 1] : 0;
      out.push_back(static_cast<uint8_t>(p[i] << 4 | second));
      i += 2;
      ++pairs;
    }
    out[count] = static_cast<uint8_t>(pairs - 1);
  }
}

bool DecodeRuns(const std::vector<uint8_t>& runs, uint8_t* pixels, size_t count) {
  size_t at = 0, i = 0;
  while (at < count) {
    if (i >= runs.size()) return false;
    const uint8_t t = runs[i++];
    if (t & 0x80) {
      if (i >= runs.size()) return false;
      const size_t n = std::min<size_t>(runs[i++] + 4u, count - at);
      std::memset(pixels + at, t & 0x0F, n);
      at += n;
      continue;
    }
    for (int k = 0; k <= t && at < count; ++k) {
      if (i >= runs.size()) return false;
      const uint8_t pair = runs[i++];
      pixels[at++] = pair >> 4;
      if (at < count) pixels[at++] = pair & 0x0F;
    }
  }
  return true;
}
