// Test support.
#include "support.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/settings.h"
#include "host/start.h"
#include "machine/config.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "screen/hztext.h"

// Supplies the tests with two ways to exercise the program and one way to judge what it drew. In
// the test process, a headless platform is started and, for graphics tests, graphics mode entered,
// after which pixels are read straight from the shared screen state. Otherwise the real executable
// runs as a child process in its own temporary folder, and its output, exit status and snapshots
// are examined afterwards. Pixel models and the rectangles painted from them say what should be
// seen, with a negative value meaning that a pixel may hold anything. The disk and close failures
// hook into the DOS layer, so they act on the in-process platform and not on a child run.
extern const uint8_t Font8x8[256][8];

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "quilmara-test-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer ending in a zero
  // byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  Path = mkdtemp(buf.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which matters in a destructor.
  fs::remove_all(Path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // A bare file name has an empty parent, and there is then no folder to make.
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return fs::exists(path); }

void CopyRuntimeFiles(const std::string& dir) {
  fs::copy_file(QUILMARA_HZK16, dir + "/hzk16", fs::copy_options::overwrite_existing);
  fs::copy_file(QUILMARA_DRIVER, dir + "/egavga.bgi", fs::copy_options::overwrite_existing);
}

void StartHeadless(const std::string& script, const std::string& dir, const char* adapter) {
  std::string error;
  if (!PlatformStartHeadless(script, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  Machine.Drives[2] = dir;
  Host.StartDirectory = dir;
  if (adapter) {
    std::string a = adapter;
    // A name other than "ega", "herc" or "cga" selects VGA; a null adapter leaves the setting
    // untouched.
    Machine.AdapterDriver = a == "ega" ? EGA : a == "herc" ? HercMono : a == "cga" ? CGA : VGA;
  }
}

void StartHeadlessGraphics(const std::string& script, const std::string& dir, const char* adapter) {
  StartHeadless(script, dir, adapter);
  CopyRuntimeFiles(dir);
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  // A test cannot go on without graphics mode, so a failed start ends the process here.
  if (GraphResult() != grOk) std::abort();
}

namespace {

// Bytes the pretended disk still takes, shared by all descriptors written through the hook.
int64_t diskRoom = 0;

int64_t WriteToDiskWithRoom(int fd, const void* data, size_t count) {
  // With 10 bytes of room, a write of 16 is cut to 10 and returns 10; the next one finds no room
  // and gets -1 with ENOSPC.
  if (diskRoom <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = write(fd, data, std::min<size_t>(count, static_cast<size_t>(diskRoom)));
  // Only bytes really written use up room, so a failed write leaves it as it was.
  if (n > 0) diskRoom -= n;
  return n;
}

}  // namespace

namespace {

std::function<bool(const std::string&)> closeFails;

bool CloseThatMayFail(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // The path must be read before the close, because the /proc link goes away with the descriptor.
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink(link, target, sizeof target - 1);
  const std::string path = n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
  const bool closed = close(fd) == 0;
  // The descriptor is already closed when the predicate is asked, so a pretended failure leaks
  // nothing. The predicate must be callable, since an empty std::function throws when called.
  return closed && !closeFails(path);
}

}  // namespace

void FailHostCloses(std::function<bool(const std::string& hostPath)> fails) {
  closeFails = std::move(fails);
  Dos.HostClose = CloseThatMayFail;
}

void FillDiskAfter(int64_t room) {
  diskRoom = room;
  Dos.HostWrite = WriteToDiskWithRoom;
}

RunResult RunQuilmara(const RunOptions& o) {
  RunResult r;
  // Copies of the result share the folder, which is removed when the last of them goes.
  r.Folder = std::make_shared<TempDir>();
  r.Dir = r.Folder->Path;
  if (o.RuntimeFiles) CopyRuntimeFiles(r.Dir);
  for (const auto& [name, bytes] : o.Files) WriteFile(r.Dir + "/" + name, bytes);
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    std::string k = kv.substr(0, eq);
    // Display and program settings of the calling shell are dropped, so that a run depends only on
    // what its options give.
    if (k == "DISPLAY" || k == "WAYLAND_DISPLAY" || k.rfind("QUILMARA_", 0) == 0) continue;
    env[k] = kv.substr(eq + 1);
  }
  env["QUILMARA_DISPLAY"] = "headless";
  if (!o.NoScript) {
    WriteFile(r.Dir + "/input.txt", o.Script);
    env["QUILMARA_SCRIPT"] = "input.txt";
  }
  // The options come last and win over everything above, even the headless display and the script
  // name.
  for (const auto& [k, v] : o.Env) env[k] = v;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);

  // Runs after the files and the script are written, so it can change or remove them, and before
  // the fork, so the program sees the finished folder.
  if (o.Prepare) o.Prepare(r.Dir);

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a program never outlives its test
    // The child leaves by _exit so that it neither runs the test process's exit handlers nor
    // flushes its copied output buffers. Code 126 means the folder could not be entered, 125 that
    // a limit could not be set, and 127 that the program could not be started.
    if (chdir(r.Dir.c_str()) != 0) _exit(126);
    // The program is started as from a shell: a file-size limit ends it
    // unless it takes care of that itself.
    signal(SIGXFSZ, SIG_DFL);
    if (o.FileSizeLimit >= 0) {
      // Limits survive execve. Setting the hard limit as low as the soft one keeps an unprivileged
      // program from raising it again.
      const rlimit limit{static_cast<rlim_t>(o.FileSizeLimit), static_cast<rlim_t>(o.FileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (o.MemoryLimit >= 0 && !SanitizedBuild()) {
      const rlimit limit{static_cast<rlim_t>(o.MemoryLimit), static_cast<rlim_t>(o.MemoryLimit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    // Reading standard input gives end of file at once instead of waiting on the terminal.
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    std::vector<char*> argv{const_cast<char*>(QUILMARA_EXE)};
    for (const auto& a : o.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    execve(QUILMARA_EXE, argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held these write ends open, its reads would never see end of file and the
  // loop would run to the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.TimeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    // Worked out anew on each pass, so output that keeps coming cannot stretch the deadline.
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    // A timeout and KillWhen end the run the same way, and both show as exit code -9. Output still
    // in the pipes is not collected.
    if (left <= 0 || (o.KillWhen && o.KillWhen(r.Dir))) {
      kill(pid, SIGKILL);
      break;
    }
    // With KillWhen the wait is at most 10 ms, so the question is asked again even when the
    // program prints nothing. A timeout or an interrupted poll goes back to the top, where the
    // deadline is checked.
    if (poll(fds, 2, o.KillWhen ? std::min(left, 10) : left) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable: the remaining data is read first, and then read returns 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.Out : r.Err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A normal exit gives its code, 0 or more; death by a signal gives the negated signal number,
  // such as -6 for SIGABRT.
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return r;
}

// Settled at compile time by the address sanitizer alone. GCC defines the macro, while Clang
// answers through __has_feature, which is tested in a nested condition because other preprocessors
// cannot parse the call.
bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

bool ReadSnapshot(const std::string& path, Snapshot& snap) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in any later png call lands
  // in this cleanup and returns false. The snapshot may be partly filled by then.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Only 8-bit palette images are taken: each pixel is then one byte holding its palette index,
  // which is what the tests compare.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  snap.Width = static_cast<int>(png_get_image_width(png, info));
  snap.Height = static_cast<int>(png_get_image_height(png, info));
  png_colorp pal = nullptr;
  int n = 0;
  png_get_PLTE(png, info, &pal, &n);
  snap.Palette.clear();
  // Red 170, green 85 and blue 0 become 0xAA5500.
  for (int i = 0; i < n; ++i) snap.Palette.push_back((pal[i].red << 16) | (pal[i].green << 8) | pal[i].blue);
  snap.Pixels.assign(static_cast<size_t>(snap.Width) * snap.Height, 0);
  // A row is exactly Width bytes, so each is read straight into its place in the pixel array.
  for (int y = 0; y < snap.Height; ++y) png_read_row(png, &snap.Pixels[static_cast<size_t>(y) * snap.Width], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

int Px(int x, int y) { return GetPixel(x, y); }

// Both corners are included: (100, 55)-(107, 62) covers 64 pixels.
int CountValue(int x1, int y1, int x2, int y2, int v) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Px(x, y) == v;
  return n;
}

std::vector<uint8_t> ScreenPixels() { return Graph.Pixels; }

std::string Cell8x8Mismatch(int x, int y, unsigned char ch, int ink, int paper) {
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // The top bit is the leftmost column, so a row byte of 0x18 inks columns 3 and 4.
      int want = (Font8x8[ch][r] & (0x80 >> c)) ? ink : paper;
      int got = Px(x + c, y + r);
      if (got != want)
        return "char " + std::to_string(ch) + " at (" + std::to_string(x + c) + ", " + std::to_string(y + r) +
               "): " + std::to_string(got) + " instead of " + std::to_string(want);
    }
  return "";
}

std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width) {
  if (got.size() != want.size())
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
  // The index is turned back into a position by the width: at 640, index 1290 is reported as (10,
  // 2).
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + ") is " + std::to_string(got[i]) +
             " instead of " + std::to_string(want[i]);
  return "";
}

bool OnRing(int x, int y, int l, int t, int r, int b) {
  return (x >= l && x <= r && (y == t || y == b)) || (y >= t && y <= b && (x == l || x == r));
}

bool Within(int x, int y, int l, int t, int r, int b) { return x >= l && x <= r && y >= t && y <= b; }

int BevelPixel(int x, int y, int l, int t, int r, int b, bool darkBottomRight, int light, int dark) {
  for (int k = 0; k < 2; ++k) {
    const int L = l + k, T = t + k, R = r - k, B = b - k;
    if (!OnRing(x, y, L, T, R, B)) continue;
    // The dark test comes first, so dark takes the corners where both kinds of side meet. On a
    // ring (0, 0)-(9, 9) with dark bottom and right, (9, 0) and (0, 9) are dark and only (0, 0) is
    // a light corner.
    return (darkBottomRight ? (y == B || x == R) : (y == T || x == L)) ? dark : light;
  }
  return -1;
}

int BevelBoxPixel(int x, int y, int x1, int y1, int x2, int y2, int fill, bool sunken) {
  // Sunken swaps the two colours and not the sides. For a box (10, 10)-(20, 20) the rings run from
  // 9 to 21 and from 10 to 20, leaving 11 to 19 for the fill.
  int v = BevelPixel(x, y, x1 - 1, y1 - 1, x2 + 1, y2 + 1, true, sunken ? 8 : 15, sunken ? 15 : 8);
  if (v >= 0) return v;
  return Within(x, y, x1 + 1, y1 + 1, x2 - 1, y2 - 1) ? fill : -1;
}

int PanelPixel(int x, int y, int px, int py, int w, int h, int m, bool sunken, bool framed) {
  const int r = px + w, b = py + h;
  // The tests go from the inside outwards and the first match wins, so the frame's band below need
  // not cut out the panel. With px 100, w 50 and m 8, the outline is at columns 99 and 151, the
  // frame's left bevel at 92 and 93, and the band between at 94 to 98.
  if (OnRing(x, y, px - 1, py - 1, r + 1, b + 1)) return 0;
  int v = BevelPixel(x, y, px, py, r, b, !sunken, 15, 8);
  if (v >= 0) return v;
  if (Within(x, y, px + 2, py + 2, r - 2, b - 2)) return 7;
  if (!framed) return -1;
  // The frame stays raised even when the panel inside it is sunken.
  v = BevelPixel(x, y, px - m, py - m, r + m, b + m, true, 15, 8);
  if (v >= 0) return v;
  return Within(x, y, px - m, py - m, r + m, b + m) ? 7 : -1;
}

namespace {

std::string RegionDifference(int x1, int y1, int x2, int y2, const std::function<int(int, int)>& got,
                             const std::function<int(int, int)>& want) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      // Both functions are called for every pixel up to the first difference, even where any value
      // passes, so got must be able to answer across the whole rectangle.
      const int w = want(x, y), g = got(x, y);
      if (w >= 0 && g != w)
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(g) + " instead of " +
               std::to_string(w);
    }
  return "";
}

}  // namespace

std::string ScreenDifference(int x1, int y1, int x2, int y2, const std::function<int(int, int)>& want) {
  return RegionDifference(x1, y1, x2, y2, Px, want);
}

std::string SnapshotDifference(const Snapshot& s, int x1, int y1, int x2, int y2,
                               const std::function<int(int, int)>& want) {
  // The far corner is included, so a width of 640 allows x2 up to 639. Snapshot::At does not check
  // its position, so x1 and y1 must be 0 or more.
  if (s.Width <= x2 || s.Height <= y2) return "no snapshot of that size";
  return RegionDifference(x1, y1, x2, y2, [&s](int x, int y) { return s.At(x, y); }, want);
}

Expected::Expected(int x1, int y1, int x2, int y2, int fill)
    : X1(x1), Y1(y1), X2(x2), Y2(y2), Want(static_cast<size_t>(x2 - x1 + 1) * (y2 - y1 + 1), fill) {}

int Expected::At(int x, int y) const {
  // Outside the rectangle the answer is "any value", so models of different rectangles can be laid
  // over each other.
  if (!Within(x, y, X1, Y1, X2, Y2)) return -1;
  return Want[static_cast<size_t>(y - Y1) * (X2 - X1 + 1) + (x - X1)];
}

namespace {

// Paints every pixel of the model's rectangle for which Layer gives a value of 0 or more.
void Paint(Expected& e, const std::function<int(int, int)>& layer) {
  // Positions are screen coordinates; the parts of a layer outside the model's rectangle are never
  // asked for.
  for (int y = e.Y1; y <= e.Y2; ++y)
    for (int x = e.X1; x <= e.X2; ++x)
      if (const int v = layer(x, y); v >= 0) e.Want[static_cast<size_t>(y - e.Y1) * (e.X2 - e.X1 + 1) + (x - e.X1)] = v;
}

}  // namespace

Expected& Expected::Fill(int x1, int y1, int x2, int y2, int colour) {
  Paint(*this, [&](int x, int y) { return Within(x, y, x1, y1, x2, y2) ? colour : -1; });
  return *this;
}

Expected& Expected::BevelBox(int x1, int y1, int x2, int y2, int fill, bool sunken) {
  Paint(*this, [&](int x, int y) { return BevelBoxPixel(x, y, x1, y1, x2, y2, fill, sunken); });
  return *this;
}

Expected& Expected::Panel(int px, int py, int w, int h, int m, bool sunken, bool framed) {
  Paint(*this, [&](int x, int y) { return PanelPixel(x, y, px, py, w, h, m, sunken, framed); });
  return *this;
}

Expected& Expected::Line(int x1, int y1, int x2, int y2, int colour) {
  // The ends may come in either order. The whole box between them is filled, so slanting ends
  // would give a rectangle.
  return Fill(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), colour);
}

Expected& Expected::Xor(int x1, int y1, int x2, int y2, int value) {
  // Each pixel is visited once, so At still gives the value from before this layer. A 7 with value
  // 15 becomes 8, and a pixel that lets any value pass stays so.
  Paint(*this, [&](int x, int y) { return Within(x, y, x1, y1, x2, y2) && At(x, y) >= 0 ? At(x, y) ^ value : -1; });
  return *this;
}

Expected& Expected::Text(int x, int y, std::string_view text, int colour) {
  // The whole graphics state is copied, because drawing the text changes settings and position as
  // well as pixels.
  const GraphState kept = Graph;
  // The next colour, wrapping from 15 to 0, always differs from the ink, so after the fill a pixel
  // equal to the colour can only come from the text.
  const int paper = (colour + 1) & 15;
  std::fill(Graph.Pixels.begin(), Graph.Pixels.end(), static_cast<uint8_t>(paper));
  DrawHzText(x, y, text, static_cast<uint16_t>(colour));
  Paint(*this, [&](int px, int py) { return Px(px, py) == colour ? colour : -1; });
  Graph = kept;
  return *this;
}

Expected& Expected::Text8x8(int x, int y, std::string_view text, int colour) {
  Paint(*this, [&](int px, int py) {
    // Offset 13 is column 5 of character 1. Division rounds towards zero, so up to 7 pixels left
    // of the text would also give character 0; the px < x test below rules them out.
    const int i = (px - x) / 8;
    if (px < x || py < y || py >= y + 8 || i >= static_cast<int>(text.size())) return -1;
    const uint8_t bits = Font8x8[static_cast<uint8_t>(text[static_cast<size_t>(i)])][py - y];
    return bits & (0x80 >> ((px - x) % 8)) ? colour : -1;
  });
  return *this;
}

Expected& Expected::Over(const Expected& top) {
  Paint(*this, [&](int x, int y) { return top.At(x, y); });
  return *this;
}

std::string Expected::Difference(const Snapshot& s) const {
  // Cutting the rectangle to the snapshot keeps SnapshotDifference from refusing a model that
  // reaches past its edge.
  return SnapshotDifference(s, X1, Y1, std::min(X2, s.Width - 1), std::min(Y2, s.Height - 1),
                            [this](int x, int y) { return At(x, y); });
}

std::string Expected::ScreenDifference() const {
  // The leading :: is needed, as the plain name would find this member, which takes no arguments.
  return ::ScreenDifference(X1, Y1, X2, Y2, [this](int x, int y) { return At(x, y); });
}
