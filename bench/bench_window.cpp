// The benchmarks of the program in a real window under a virtual X display,
// side by side with two peer paint programs where they are installed
// (grafx2 and mtPaint): input sent with XTest, what reaches the screen seen
// with XDamage and read back pixel by pixel, CPU time and wake-ups from
// /proc: strokes, clicks, fills, the pointer moving (with the magnifier shown
// too), a dialog open. Rounds of every program in turn; medians of the rounds.
//   quilmara_bench --window DISPLAY [--rounds N] [--baseline PROGRAM]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench.h"

namespace {

using Clock = BenchClock;
using namespace std::chrono_literals;

struct Point {
  int X, Y;
};

struct Session;

// A program measured: how to start it, where its canvas and controls are
// (window coordinates), and what it needs before the measurements.
struct Subject {
  std::string Name;
  std::string Exe;
  std::vector<std::string> Args;
  std::string Title;               // the main window's title, or its start
  Point Stroke;                    // a stroke starts here and goes right
  int StrokeSteps = 16;            // 16 pixels each
  int StrokeRows = 8;              // rows 8 pixels apart
  Point Rest;                      // the pointer rests on the canvas here
  Point ClickA, ClickB;            // two clicks that each change the picture
  bool Dialog = false;             // has the text dialog of Save As
  std::function<void(Session&)> Prepare = [](Session&) {};
  // The fill: made ready once (its tool chosen), then, before fill i, what
  // makes it change the picture (untimed), and fill i itself at Rest.
  std::function<void(Session&)> FillTool;
  std::function<void(Session&, int)> BeforeFill = [](Session&, int) {};
  std::function<void(Session&, int)> Fill;  // with the pointer 20 pixels right of and below Rest
  std::function<void(Session&, int)> AfterFill = [](Session&, int) {};
  bool Magnifier = false;          // has a magnifier that follows the pointer, on F4
};

Display* display = nullptr;
std::string displayName;
Window root = 0;
int damageEvent = 0, damageError = 0;

void Sleep(std::chrono::microseconds d) { std::this_thread::sleep_for(d); }
double Ms(Clock::time_point a, Clock::time_point b) { return Seconds(a, b) * 1e3; }

// A running program: its process, its window and the damage of the screen.
struct Session {
  const Subject* Of = nullptr;
  pid_t Pid = -1;
  Window Main = 0;
  int Left = 0, Top = 0;  // the window's corner on the screen
  Damage Watch = 0;
  std::string Folder;

  Point OnScreen(Point p) const { return {Left + p.X, Top + p.Y}; }
  void Move(Point p) {
    const Point s = OnScreen(p);
    XTestFakeMotionEvent(display, -1, s.X, s.Y, CurrentTime);
    XFlush(display);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
  }
  void Click(Point p) {
    Move(p);
    Sleep(30ms);
    Button(true);
    Button(false);
  }
  // A button pressed, or let go, where the pointer is.
  void Hold(int button, bool down) {
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XFlush(display);
  }
  void Key(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
  }
  uint32_t PixelAt(Point p) {
    const Point s = OnScreen(p);
    XImage* img = XGetImage(display, root, s.X, s.Y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFF;
    const uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
    XDestroyImage(img);
    return v;
  }
  // Forgets the damage so far.
  void ClearDamage() {
    XDamageSubtract(display, Watch, None, None);
    XSync(display, False);
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
    }
  }
  // Waits up to Limit for the screen to change; true when it did.
  bool WaitDamage(Clock::time_point limit) {
    for (;;) {
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == damageEvent + XDamageNotify) {
          XDamageSubtract(display, Watch, None, None);
          XFlush(display);
          return true;
        }
      }
      const double left = Ms(Clock::now(), limit);
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::ceil(left)));
    }
  }
};

// The CPU time (ns) and voluntary context switches of every thread of a process.
struct Usage {
  double CpuNs = 0;
  double WakeUps = 0;
  long RssKb = 0;
  int Threads = 0;
};

Usage UsageOf(pid_t pid) {
  Usage u;
  const std::string dir = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (const auto& t : std::filesystem::directory_iterator(dir + "/task", ec)) {
    std::ifstream sched(t.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) u.CpuNs += ns;
    std::ifstream status(t.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.WakeUps += std::atof(line.c_str() + 24);
  }
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) u.RssKb = std::atol(line.c_str() + 6);
    if (line.rfind("Threads:", 0) == 0) u.Threads = std::atoi(line.c_str() + 8);
  }
  return u;
}

// The share of a core (percent) and the wake-ups a second over a stretch of
// time while Act runs (every 8 ms when Act is given).
void MeasureCpu(Session& s, double seconds, const std::function<void(int)>& act, double& cpu, double& wakeUps) {
  const Usage a = UsageOf(s.Pid);
  const auto start = Clock::now();
  int i = 0;
  while (Seconds(start, Clock::now()) < seconds) {
    if (act) act(i++);
    Sleep(act ? 8ms : 50ms);
  }
  const Usage b = UsageOf(s.Pid);
  const double took = Seconds(start, Clock::now());
  cpu = (b.CpuNs - a.CpuNs) / 1e9 / took * 100;
  wakeUps = (b.WakeUps - a.WakeUps) / took;
}

// Finds the mapped top-level window whose title holds Title (a picture's name may come first).
Window FindWindow(const std::string& title) {
  Window r, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &r, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::string(name).find(title) != std::string::npos && XGetWindowAttributes(display, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// The main window's pixels as the screen shows them.
std::vector<uint32_t> WindowImage(const Session& s) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, s.Main, &a)) return {};
  XImage* img = XGetImage(display, s.Main, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
  if (!img) return {};
  std::vector<uint32_t> px;
  px.reserve(static_cast<size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) px.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return px;
}

// Starts a program in a fresh folder of its own (its home too), the pointer
// off its window, and waits until its main window is complete: the time from
// the start of the process until the window shows Complete, what it showed
// when it had long settled (-1 when Complete is empty: then Complete is taken,
// two seconds after the window appeared).
bool Start(const Subject& who, Session& s, std::vector<uint32_t>& complete, double& startMs) {
  s = Session{};
  s.Of = &who;
  s.Folder = TempFolder();
  std::filesystem::copy_file(QUILMARA_HZK16, s.Folder + "/hzk16");
  std::filesystem::copy_file(QUILMARA_DRIVER, s.Folder + "/egavga.bgi");
  std::ofstream(s.Folder + "/quilmara.dat", std::ios::binary) << "larkspen\r\nNOFILE.GSG\r\n";
  // grafx2 keeps its settings in the home folder; without them it opens with a splash screen.
  std::filesystem::create_directories(s.Folder + "/.config/grafx2");
  if (std::filesystem::exists("/usr/share/grafx2/gfx2def.ini")) {
    std::ifstream in("/usr/share/grafx2/gfx2def.ini");
    std::ofstream out(s.Folder + "/.config/grafx2/gfx2.ini");
    for (std::string line; std::getline(in, line);) {
      if (line.find("Opening_message = yes") != std::string::npos) line = "  Opening_message = no";
      out << line << "\n";
    }
  }
  XTestFakeMotionEvent(display, -1, DisplayWidth(display, 0) - 10, DisplayHeight(display, 0) - 10, CurrentTime);
  s.Watch = XDamageCreate(display, root, XDamageReportNonEmpty);
  s.ClearDamage();
  std::fflush(stdout);
  const auto start = Clock::now();
  s.Pid = fork();
  if (s.Pid == 0) {
    if (chdir(s.Folder.c_str()) != 0) _exit(126);
    setenv("HOME", s.Folder.c_str(), 1);
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("QUILMARA_DISPLAY", "window", 1);
    setenv("QUILMARA_SCALE", "1", 1);
    setenv("QUILMARA_UNSAVED", (s.Folder + "/unsaved").c_str(), 1);  // never the user's own folder
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    std::vector<char*> argv{const_cast<char*>(who.Exe.c_str())};
    for (const std::string& a : who.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(who.Exe.c_str(), argv.data());
    _exit(127);
  }
  startMs = -1;
  while (Seconds(start, Clock::now()) < 10 && startMs < 0) {
    s.WaitDamage(Clock::now() + 5ms);
    const auto now = Clock::now();
    if (!s.Main) s.Main = FindWindow(who.Title);
    if (s.Main && !complete.empty() && WindowImage(s) == complete) startMs = Ms(start, now);
    if (s.Main && complete.empty()) {
      Sleep(2s);
      complete = WindowImage(s);
      break;
    }
  }
  if (!s.Main) return false;
  Window child;
  XTranslateCoordinates(display, s.Main, root, 0, 0, &s.Left, &s.Top, &child);
  who.Prepare(s);
  Sleep(300ms);
  return true;
}

void Stop(Session& s) {
  if (s.Pid > 0) {
    kill(s.Pid, SIGKILL);
    waitpid(s.Pid, nullptr, 0);
  }
  if (s.Watch) XDamageDestroy(display, s.Watch);
  XSync(display, False);
  std::error_code ec;
  std::filesystem::remove_all(s.Folder, ec);
  s = Session{};
}

// Pen strokes: each motion 16 pixels to the right with the button down; the
// time until the screen shows the new segment's middle painted. Samples
// that never show within 250 ms count as 250 ms.
void StrokeLatency(Session& s, std::vector<double>& out) {
  const Subject& w = *s.Of;
  for (int row = 0; row < w.StrokeRows; ++row) {
    Point p{w.Stroke.X, w.Stroke.Y + 8 * row};
    s.Move(p);
    Sleep(30ms);
    s.Button(true);
    Sleep(60ms);
    for (int i = 1; i <= w.StrokeSteps; ++i) {
      const Point next{p.X + 16, p.Y}, middle{p.X + 8, p.Y};
      const uint32_t before = s.PixelAt(middle);
      s.ClearDamage();
      const auto t0 = Clock::now();
      s.Move(next);
      const auto limit = t0 + 250ms;
      double took = 250;
      while (s.WaitDamage(limit)) {
        if (s.PixelAt(middle) != before) {
          took = Ms(t0, Clock::now());
          break;
        }
      }
      out.push_back(took);
      p = next;
      Sleep(8ms);
    }
    s.Button(false);
    Sleep(60ms);
  }
}

// Clicks that change the picture: the time from the press to the first change.
void ClickLatency(Session& s, int clicks, std::vector<double>& out) {
  for (int i = 0; i < clicks; ++i) {
    const Point p = i % 2 ? s.Of->ClickB : s.Of->ClickA;
    s.Move(p);
    Sleep(60ms);
    s.ClearDamage();
    const auto t0 = Clock::now();
    s.Button(true);
    s.Button(false);
    out.push_back(s.WaitDamage(t0 + 250ms) ? Ms(t0, Clock::now()) : 250);
    Sleep(60ms);
  }
}

// Fills of the region under the pointer, most of the canvas: the time from
// the key or the click until the screen shows a pixel of the canvas away from
// the pointer filled. A program whose fill never shows gives no figure.
void FillLatency(Session& s, int fills, std::vector<double>& out) {
  const Subject& w = *s.Of;
  if (!w.Fill) return;
  if (w.FillTool) w.FillTool(s);
  // Away from the dot that the button held at Rest drew, and from the pointer.
  const Point at{w.Rest.X + 20, w.Rest.Y + 20}, probe{at.X + 40, at.Y + 20};
  std::vector<double> took;
  bool shown = false;
  for (int i = 0; i < fills; ++i) {
    w.BeforeFill(s, i);
    s.Move(at);
    Sleep(100ms);
    const uint32_t before = s.PixelAt(probe);
    s.ClearDamage();
    const auto t0 = Clock::now();
    w.Fill(s, i);
    double ms = 250;
    while (s.WaitDamage(t0 + 250ms))
      if (s.PixelAt(probe) != before) {
        ms = Ms(t0, Clock::now());
        shown = true;
        break;
      }
    took.push_back(ms);
    w.AfterFill(s, i);
    Sleep(60ms);
  }
  if (shown) out.insert(out.end(), took.begin(), took.end());
}

// What one round measures of one program.
struct Figures {
  std::map<std::string, std::vector<double>> Values;  // each figure's values over the rounds
  std::vector<double> Strokes, Clicks, Fills;         // every latency sample
  std::vector<uint32_t> Complete;                     // the complete main window
};

void Round(const Subject& who, Figures& f, double seconds) {
  Session s;
  double startMs = 0;
  if (!Start(who, s, f.Complete, startMs)) {
    std::printf("  %s: no window\n", who.Name.c_str());
    Stop(s);
    return;
  }
  if (startMs >= 0) f.Values["start"].push_back(startMs);
  const Usage u = UsageOf(s.Pid);
  f.Values["rss"].push_back(u.RssKb / 1024.0);
  f.Values["threads"].push_back(u.Threads);
  double cpu, wakeUps;

  s.Move(who.Rest);
  Sleep(300ms);
  MeasureCpu(s, seconds, nullptr, cpu, wakeUps);
  f.Values["cpu still"].push_back(cpu);
  f.Values["wakeups still"].push_back(wakeUps);

  MeasureCpu(
      s, seconds, [&](int i) { s.Move({who.Rest.X - 50 + (i * 4) % 100, who.Rest.Y + ((i / 25) % 2) * 20}); }, cpu,
      wakeUps);
  f.Values["cpu moving"].push_back(cpu);
  if (who.Magnifier) {
    // The same moves with the magnifier shown beside the screen.
    s.Key(XK_F4);
    Sleep(300ms);
    MeasureCpu(
        s, seconds, [&](int i) { s.Move({who.Rest.X - 50 + (i * 4) % 100, who.Rest.Y + ((i / 25) % 2) * 20}); },
        cpu, wakeUps);
    f.Values["cpu magnifier"].push_back(cpu);
    s.Move(who.Rest);
    Sleep(100ms);
    MeasureCpu(s, seconds, nullptr, cpu, wakeUps);
    f.Values["wakeups magnifier still"].push_back(wakeUps);
    s.Key(XK_F4);
    Sleep(300ms);
  }

  s.Move(who.Rest);
  Sleep(50ms);
  s.Button(true);
  Sleep(300ms);
  MeasureCpu(s, seconds, nullptr, cpu, wakeUps);
  s.Button(false);
  f.Values["cpu held"].push_back(cpu);
  Sleep(100ms);

  StrokeLatency(s, f.Strokes);
  ClickLatency(s, 20, f.Clicks);
  FillLatency(s, 10, f.Fills);

  if (who.Dialog) {
    s.Click({55, 30});
    Sleep(300ms);
    s.Click({50, 222});
    s.Move({600, 20});
    Sleep(500ms);
    MeasureCpu(s, seconds, nullptr, cpu, wakeUps);
    f.Values["cpu dialog"].push_back(cpu);
    f.Values["wakeups dialog"].push_back(wakeUps);
  }
  Stop(s);
}

double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

bool Installed(const std::string& exe) {
  if (exe.find('/') != std::string::npos) return access(exe.c_str(), X_OK) == 0;
  return std::system(("command -v " + exe + " >/dev/null 2>&1").c_str()) == 0;
}

Subject QuilmaraSubject(const std::string& name, const std::string& exe) {
  Subject q;
  q.Name = name;
  q.Exe = exe;
  q.Title = "Quilmara";
  q.Stroke = {100, 100};
  q.Rest = {300, 250};
  q.ClickA = q.ClickB = {100, 436};  // the swatch: each click steps the colour
  q.Dialog = true;
  // F2 at the pointer, in blue and green in turn (their palette cells).
  q.BeforeFill = [](Session& s, int i) {
    s.Click({i % 2 ? 320 : 270, 419});
    Sleep(60ms);
  };
  q.Fill = [](Session& s, int) { s.Key(XK_F2); };
  q.Magnifier = true;
  return q;
}

std::vector<Subject> Subjects(const std::string& baseline) {
  std::vector<Subject> all{QuilmaraSubject("Quilmara", QUILMARA_EXE)};
  if (!baseline.empty()) all.push_back(QuilmaraSubject("baseline", baseline));
  Subject g;
  g.Name = "grafx2";
  g.Exe = "grafx2";
  g.Title = "GrafX2";
  g.Stroke = {100, 40};
  g.StrokeSteps = 24;
  g.Rest = {300, 200};
  g.ClickA = {530, 372};
  g.ClickB = {560, 372};
  all.push_back(g);
  Subject m;
  m.Name = "mtPaint";
  m.Exe = "mtpaint";
  m.Title = "mtPaint";
  m.Stroke = {300, 200};
  m.Rest = {450, 300};
  m.ClickA = {38, 215};
  m.ClickB = {38, 231};
  // Its settings toolbar opens over the main window (there is no window
  // manager to place it): moved aside; then the pen tool.
  m.Prepare = [](Session& s) {
    if (Window t = FindWindow("Settings Toolbar")) XMoveWindow(display, t, 700, 0);
    XSync(display, False);
    Sleep(200ms);
    s.Click({16, 79});
  };
  // Its flood fill; the left button fills in colour A, the right in B (the
  // background's), in turn, each held until the fill showed.
  m.FillTool = [](Session& s) { s.Click({82, 79}); };
  m.Fill = [](Session& s, int i) { s.Hold(i % 2 ? 3 : 1, true); };
  m.AfterFill = [](Session& s, int i) { s.Hold(i % 2 ? 3 : 1, false); };
  all.push_back(m);
  std::vector<Subject> there;
  for (const Subject& s : all)
    if (Installed(s.Exe)) there.push_back(s);
  return there;
}

}  // namespace

void WindowBenchmarks(const char* name, int rounds, const std::string& baseline) {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows that go away meanwhile
  display = XOpenDisplay(name);
  displayName = name;
  if (!display) {
    std::printf("window benchmarks: no display %s\n", name);
    return;
  }
  root = DefaultRootWindow(display);
  int testEvent, testError, major, minor;
  if (!XTestQueryExtension(display, &testEvent, &testError, &major, &minor) ||
      !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::printf("window benchmarks: the display has no XTest or no XDamage\n");
    return;
  }
  const std::vector<Subject> subjects = Subjects(baseline);
  std::map<std::string, Figures> figures;
  const double seconds = 2;
  std::printf("window benchmarks on %s: %d rounds of", name, rounds);
  for (const Subject& s : subjects) std::printf(" %s", s.Name.c_str());
  std::printf(", in turn\n");
  // A first start of each shows its complete main window; then the rounds.
  for (const Subject& s : subjects) {
    Session session;
    double ignored;
    Start(s, session, figures[s.Name].Complete, ignored);
    Stop(session);
  }
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < subjects.size(); ++i) {
      const Subject& s = subjects[(i + r) % subjects.size()];
      Round(s, figures[s.Name], seconds);
    }

  struct Row {
    const char* Label;
    std::function<double(const Figures&)> Value;
    const char* Unit;
  };
  const auto median = [](const char* key) {
    return [key](const Figures& f) { return f.Values.count(key) ? Median(f.Values.at(key)) : NAN; };
  };
  const Row rows[] = {
      {"pen drag: motion to stroke, median", [](const Figures& f) { return Median(f.Strokes); }, "ms"},
      {"pen drag: motion to stroke, p95", [](const Figures& f) { return Percentile(f.Strokes, 0.95); }, "ms"},
      {"click to frame, median", [](const Figures& f) { return Median(f.Clicks); }, "ms"},
      {"fill (most of the canvas) to frame, median", [](const Figures& f) { return Median(f.Fills); }, "ms"},
      {"CPU, pointer still", median("cpu still"), "%"},
      {"wake-ups a second, pointer still", median("wakeups still"), "/s"},
      {"CPU, pointer moving 125 times a second", median("cpu moving"), "%"},
      {"CPU, the same with the magnifier shown", median("cpu magnifier"), "%"},
      {"wake-ups a second, magnifier shown, still", median("wakeups magnifier still"), "/s"},
      {"CPU, button held still on the canvas", median("cpu held"), "%"},
      {"CPU, text dialog open", median("cpu dialog"), "%"},
      {"wake-ups a second, text dialog open", median("wakeups dialog"), "/s"},
      {"memory (RSS)", median("rss"), "MB"},
      {"threads", median("threads"), ""},
      {"start to the complete main window", median("start"), "ms"},
  };
  std::printf("\n%-42s", "");
  for (const Subject& s : subjects) std::printf("%12s", s.Name.c_str());
  for (const Subject& s : subjects)
    if (s.Name != "Quilmara") std::printf("%14s", ("Q/" + s.Name).c_str());
  std::printf("\n");
  for (const Row& row : rows) {
    std::printf("%-42s", (std::string(row.Label) + (*row.Unit ? " (" + std::string(row.Unit) + ")" : "")).c_str());
    const double q = row.Value(figures["Quilmara"]);
    for (const Subject& s : subjects) {
      const double v = row.Value(figures[s.Name]);
      if (std::isnan(v)) std::printf("%12s", "-");
      else std::printf("%12.2f", v);
    }
    for (const Subject& s : subjects) {
      if (s.Name == "Quilmara") continue;
      const double v = row.Value(figures[s.Name]);
      if (std::isnan(v) || std::isnan(q) || v == 0) std::printf("%14s", "-");
      else std::printf("%14.2f", q / v);
    }
    std::printf("\n");
  }
  std::printf("(Q/X: Quilmara's figure divided by X's; below 1 Quilmara takes less. Medians of %d rounds;\n"
              " latencies over every sample of every round, a sample never shown counting 250 ms.)\n",
              rounds);
  XCloseDisplay(display);
}
