// Test support: temporary folders, headless platforms in the test process,
// runs of the real program with a script, and snapshot reading.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A settings file that names a picture that is not there: no welcome box, an
// untitled start.
inline const std::string kSettingsFile = "larkspen\r\nNOFILE.GSG\r\n";

// A fresh temporary folder, removed with everything in it at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path;
  std::string operator/(const std::string& name) const { return Path + "/" + name; }
};

// Writes a file, making the folders on its path first.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Copies the built run-time files "hzk16" and "egavga.bgi" into a folder.
void CopyRuntimeFiles(const std::string& dir);

// The tests of a headless platform read its clock and tick.
#include "host/backend.h"

// A headless platform in this process playing Script, with drive C: at Dir.
// With graphics, graphics mode is entered on the adapter ("vga", "ega", ...).
void StartHeadless(const std::string& script, const std::string& dir, const char* adapter = nullptr);
// The same, and graphics mode entered with a cleared screen.
void StartHeadlessGraphics(const std::string& script, const std::string& dir, const char* adapter = "vga");

// A disk that takes Room more bytes and is full from then on: the DOS
// layer's host writes answer as write(2) does on a full disk (a short count,
// then -1 with ENOSPC). In effect until the next platform start.
void FillDiskAfter(int64_t room);
// The host's close fails (after closing the file) for every file whose host
// path Fails names, as close(2) fails on a disk that reports an error late.
// In effect until the next platform start.
void FailHostCloses(std::function<bool(const std::string& hostPath)> fails);

// Runs the real program in a new temporary folder.
struct RunOptions {
  std::string Script;                        // the input script; none when empty and NoScript
  bool NoScript = false;
  bool RuntimeFiles = true;                  // copy hzk16 and egavga.bgi into the folder
  std::map<std::string, std::string> Files;  // more files to put there
  std::map<std::string, std::string> Env;    // more settings
  std::vector<std::string> Args;
  int TimeoutSeconds = 120;
  std::function<void(const std::string& dir)> Prepare;  // makes more of the folder before the run
  int64_t FileSizeLimit = -1;  // the run's file-size limit in bytes (RLIMIT_FSIZE), -1 for none
  // The run's address space in bytes (RLIMIT_AS), -1 for none; not set for
  // a sanitized program, whose shadow memory needs far more.
  int64_t MemoryLimit = -1;
  // Asked again and again while the program runs, with its folder: true
  // kills it at once (SIGKILL), as a crash or a power cut would end it.
  std::function<bool(const std::string& dir)> KillWhen;
};
struct RunResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
  std::string Dir;                           // the folder, kept until the result goes
  std::shared_ptr<TempDir> Folder;
  std::string operator/(const std::string& name) const { return Dir + "/" + name; }
};
RunResult RunQuilmara(const RunOptions& options);
// True when the tests and the program they start are built with the sanitizers.
bool SanitizedBuild();

// A snapshot read back: pixel values and the palette.
struct Snapshot {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
  std::vector<uint32_t> Palette;  // 0xRRGGBB
  int At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};
bool ReadSnapshot(const std::string& path, Snapshot& snap);

// The pixel value at (x, y) of the in-process screen.
int Px(int x, int y);
// Counts the pixels of value v in the rectangle (x1, y1)-(x2, y2) of the in-process screen.
int CountValue(int x1, int y1, int x2, int y2, int v);
// The pixel values of the whole in-process screen, row by row.
std::vector<uint8_t> ScreenPixels();
// Where the in-process screen differs from the 8 x 8 cell of character Ch of
// the built-in font put at (X, Y) in colour Ink over colour Paper: empty when
// the cell matches, otherwise the first pixel that differs.
std::string Cell8x8Mismatch(int x, int y, unsigned char ch, int ink, int paper);
// The first pixel of the rectangle (x1, y1)-(x2, y2) of the in-process screen
// that is not what Want gives, or "" (a Want below 0 lets any value pass).
std::string ScreenDifference(int x1, int y1, int x2, int y2, const std::function<int(int, int)>& want);
// The same for a snapshot.
std::string SnapshotDifference(const Snapshot& s, int x1, int y1, int x2, int y2,
                               const std::function<int(int, int)>& want);
// The first pixel where two screens of the given width differ, or "".
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width = 640);

// What the window's bevelled shapes look like, pixel by pixel; -1 where the
// shape does not reach.
bool OnRing(int x, int y, int l, int t, int r, int b);
bool Within(int x, int y, int l, int t, int r, int b);
// A two-pixel bevel: the ring (l, t)-(r, b) and the ring one pixel inside it;
// the dark sides are the bottom and right ones or the top and left ones, each
// with the corners at its two ends.
int BevelPixel(int x, int y, int l, int t, int r, int b, bool darkBottomRight, int light, int dark);
// A bevelled box (X1, Y1)-(X2, Y2): its bevel on its edge and one pixel
// outside, light 15 and dark 8 (the other way round when sunken), the fill
// inside; no outline.
int BevelBoxPixel(int x, int y, int x1, int y1, int x2, int y2, int fill, bool sunken);
// A grey panel with inner rectangle (X, Y)-(X + W, Y + H): a bevel of 15 and
// 8 on it, a black outline one pixel outside, and when framed a raised frame
// M pixels further out with the band between grey.
int PanelPixel(int x, int y, int px, int py, int w, int h, int m, bool sunken, bool framed);

// What a rectangle of the screen should show, painted layer by layer from the
// pixel models above: each layer paints over the earlier ones where it
// reaches, and a pixel no layer reaches lets any value pass. A text is the
// ink DrawHzText puts there, drawn on the in-process screen (the font must be
// open), which is given back as it was.
struct Expected {
  Expected(int x1, int y1, int x2, int y2, int fill = -1);
  Expected& Fill(int x1, int y1, int x2, int y2, int colour);
  Expected& BevelBox(int x1, int y1, int x2, int y2, int fill, bool sunken);
  Expected& Panel(int px, int py, int w, int h, int m, bool sunken, bool framed);
  Expected& Line(int x1, int y1, int x2, int y2, int colour);  // across or down, ends included
  Expected& Xor(int x1, int y1, int x2, int y2, int value);
  Expected& Text(int x, int y, std::string_view text, int colour);
  // Characters of the built-in 8 x 8 font from (X, Y), 8 pixels apart.
  Expected& Text8x8(int x, int y, std::string_view text, int colour);
  // Another model painted over this one where it says something.
  Expected& Over(const Expected& top);
  int At(int x, int y) const;
  // The first pixel of the rectangle that differs, or "". Only the part of
  // the rectangle on the snapshot is compared.
  std::string Difference(const Snapshot& s) const;
  std::string ScreenDifference() const;  // the in-process screen

  int X1, Y1, X2, Y2;
  std::vector<int> Want;
};
