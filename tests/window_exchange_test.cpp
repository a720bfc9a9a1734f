// Pictures in and out of the real window under a virtual X display (Xvfb):
// the CLIPBOARD selection served and read by the window itself, with xclip
// on the other side (image/png both ways, image/jpeg read, large pictures in
// parts), a file dropped on the window by an XDND source of the test's own
// as a file manager drops one, and what the window sets on its X window
// (WM_NAME of a type every X tool reads, _NET_WM_ICON).
#include <functional>
#include <string>
#include <vector>

#include "exchange_support.h"
// X11 last: its macros would clash with the program's names.
#include "window_support.h"
#include <X11/Xatom.h>

namespace {

// The window's canvas on the 640 x 480 screen.
constexpr int CX2 = 617, CY2 = 397;

// A GSG picture of W x H pixels, Value(x, y) each, transparent colour 0.
std::string PictureOf(int w, int h, const std::function<int(int, int)>& value) {
  std::string s = {'Q', 'Z', static_cast<char>(w >> 8), static_cast<char>(w & 0xFF), static_cast<char>(h >> 8),
                   static_cast<char>(h & 0xFF), 0};
  s += std::string(13, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s += static_cast<char>(value(x, y));
  return s;
}

// The screen with the GSG picture File drawn at (X, Y) as a block is, cut
// at the canvas's right and bottom edges, its transparent pixels skipped.
std::vector<uint8_t> PlacedOver(std::vector<uint8_t> screen, const std::string& file, int x0, int y0) {
  const int w = static_cast<uint8_t>(file[2]) * 256 + static_cast<uint8_t>(file[3]);
  const auto t = static_cast<uint8_t>(file[6]);
  for (size_t i = 20; i < file.size(); ++i) {
    const int x = x0 + static_cast<int>(i - 20) % w, y = y0 + static_cast<int>(i - 20) / w;
    const auto v = static_cast<uint8_t>(file[i]);
    if (v != t && x < CX2 && y < CY2) screen[static_cast<size_t>(y) * 640 + x] = v;
  }
  return screen;
}

// A PNG file of Size x Size pixels decoded to RGBA bytes.
std::string DecodedRgba(const std::string& file, int size) {
  const std::string bytes = ReadFile(file);
  MemorySource m{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  RgbaPicture p;
  EXPECT_EQ(DecodePng(m.Source(), p, 0, 0).Why, "") << file;
  EXPECT_EQ(p.Width, size) << file;
  return std::string(p.Pixels.begin(), p.Pixels.end());
}

// The program's window keys and clicks as xdotool sends them.
void Send(WindowRun& run, const std::string& what) { Xdotool(run.X.Name, what); }
std::string At(WindowRun& run, int x, int y) {
  return "mousemove --window " + std::to_string(run.W) + " " + std::to_string(x) + " " + std::to_string(y);
}

// xclip on the run's display; its exit status, its output in Out.
int Xclip(WindowRun& run, const std::string& args, std::string* out = nullptr) {
  return Shell("DISPLAY=" + run.X.Name + " xclip -selection clipboard " + args, out);
}

// A remembered picture of the canvas's size, each pixel one of the colours
// 1 ... 15: a pattern, or noise, whose PNG is too large for one answer.
std::string CanvasPicture(bool noise) {
  uint32_t seed = 12345;
  return PictureOf(595, 310, [&](int x, int y) {
    seed = seed * 1103515245u + 12345u;
    return noise ? 1 + static_cast<int>((seed >> 16) % 15) : 1 + (x / 7 + y / 5) % 15;
  });
}

TEST(WindowBackend, CopyPutsTheCanvasOnTheClipboardAsAPngThatOtherProgramsRead) {
  for (const bool noise : {false, true}) {
    const std::string label = noise ? "noise, sent in parts" : "a pattern";
    WindowRun run("1024x768x24", {},
                  {{"quilmara.dat", "larkspen\r\nREM.GSG\r\n"}, {"REM.GSG", CanvasPicture(noise)}});
    ASSERT_TRUE(MainWindowShown(run)) << label;
    Send(run, At(run, 600, 20) + " key ctrl+shift+c");
    std::string targets;
    EXPECT_TRUE(WaitUntil([&] { return Xclip(run, "-t TARGETS -o", &targets) == 0 && targets.find("image/png") != std::string::npos; }))
        << label << ": " << targets;
    ASSERT_EQ(Xclip(run, "-t image/png -o > " + Quoted(run.Dir / "clip.png")), 0) << label;
    if (noise) {
      EXPECT_GT(ReadFile(run.Dir / "clip.png").size(), 64u * 1024) << "larger than one part";
    }
    const Snapshot screen = TakeSnapshot(run, 1);
    Snapshot clip;
    ASSERT_TRUE(ReadSnapshot(run.Dir / "clip.png", clip)) << label;
    ASSERT_EQ(clip.Width, 595) << label;
    ASSERT_EQ(clip.Height, 310) << label;
    EXPECT_EQ(SnapshotDifference(clip, 0, 0, 594, 309, [&](int x, int y) { return screen.At(22 + x, 87 + y); }), "")
        << label;
    EXPECT_EQ(clip.Palette, screen.Palette) << label;
    CloseAndEnd(run);
  }
}

TEST(WindowBackend, PasteReadsAPictureAnotherProgramPutOnTheClipboardAndPlacesItAtTheClick) {
  TempDir pictures;
  auto value = [](int x, int y) { return 1 + (x / 4 + y / 3) % 15; };
  WriteFile(pictures / "small.png", EgaPng(50, 40, value));
  // A picture of 1194 x 900 pixels of noise: a PNG of three megabytes,
  // which xclip answers in parts (beyond its megabyte for one answer).
  uint32_t seed = 7;
  WriteFile(pictures / "photo.png", RgbPng(1194, 900, [&](int, int) {
              seed = seed * 1664525u + 1013904223u;
              return static_cast<Rgb>(seed >> 8);
            }));
  ASSERT_GT(ReadFile(pictures / "photo.png").size(), 2u << 20);
  WriteFile(pictures / "flat.png", EgaPng(64, 48, [](int, int) { return 1; }));
  const std::string jpeg = ConvertedByImageMagick(pictures / "flat.png", "jpg");
  struct Case {
    const char* Label;
    std::string File, Type;
    int X, Y;
    std::string Picture;  // the GSG picture placed
  };
  const Case cases[] = {
      {"a small PNG", pictures / "small.png", "image/png", 200, 150, PictureOf(50, 40, value)},
      {"a large PNG, read in parts", pictures / "photo.png", "image/png", 22, 87,
       FromPngFitWindow(pictures, pictures / "photo.png")},
      {"a JPEG", jpeg, "image/jpeg", 300, 200, PictureOf(64, 48, [](int, int) { return 1; })},
  };
  for (const Case& c : cases) {
    WindowRun run("1024x768x24", {});
    ASSERT_TRUE(MainWindowShown(run)) << c.Label;
    ASSERT_EQ(Xclip(run, "-t " + c.Type + " -i " + Quoted(c.File)), 0) << c.Label;
    const Snapshot before = TakeSnapshot(run, 1);
    Send(run, At(run, 600, 20) + " key shift+Insert");
    ASSERT_TRUE(WaitForColour(run.D, run.W, 370, 170, 0x0000AA)) << c.Label << ": the box asking for the click";
    Send(run, "key Return");
    ASSERT_TRUE(WaitForColour(run.D, run.W, 370, 170, EgaRgb(before.At(370, 170)))) << c.Label << ": the box closed";
    Send(run, At(run, c.X, c.Y) + " click 2 " + At(run, 600, 20));
    const std::vector<uint8_t> want = PlacedOver(before.Pixels, c.Picture, c.X, c.Y);
    const int w = static_cast<uint8_t>(c.Picture[2]) << 8 | static_cast<uint8_t>(c.Picture[3]);
    const int h = static_cast<uint8_t>(c.Picture[4]) << 8 | static_cast<uint8_t>(c.Picture[5]);
    const int probeX = c.X + w / 2, probeY = c.Y + h / 2;
    EXPECT_TRUE(WaitForColour(run.D, run.W, probeX, probeY, EgaRgb(want[static_cast<size_t>(probeY) * 640 + probeX])))
        << c.Label;
    const Snapshot after = TakeSnapshot(run, 2);
    EXPECT_EQ(FirstDifference(after.Pixels, want), "") << c.Label;
    CloseAndEnd(run);
  }
}

TEST(WindowBackend, ACopyIsPastedBackFromTheWindowsOwnClipboard) {
  WindowRun run("1024x768x24", {},
                {{"quilmara.dat", "larkspen\r\nREM.GSG\r\n"},
                 {"REM.GSG", PictureOf(30, 20, [](int x, int y) { return 1 + (x + y) % 15; })}});
  ASSERT_TRUE(MainWindowShown(run));
  const Snapshot before = TakeSnapshot(run, 1);
  Send(run, At(run, 600, 20) + " key ctrl+Insert");
  std::string targets;
  EXPECT_TRUE(WaitUntil([&] { return Xclip(run, "-t TARGETS -o", &targets) == 0 && !targets.empty(); }));
  // The keys held down for a while: one paste, whatever the key's repeats.
  Send(run, "keydown ctrl+shift+v sleep 0.8 keyup ctrl+shift+v");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 370, 170, 0x0000AA)) << "the box asking for the click";
  Send(run, "key Return");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 370, 170, EgaRgb(before.At(370, 170))));
  // The whole canvas placed 300 pixels to the right: cut at the canvas's edge.
  Send(run, At(run, 322, 87) + " click 2 " + At(run, 600, 20));
  EXPECT_TRUE(WaitForColour(run.D, run.W, 322, 87, EgaRgb(before.At(22, 87))));
  const Snapshot after = TakeSnapshot(run, 2);
  std::vector<uint8_t> want = before.Pixels;
  for (int y = 87; y <= 396; ++y)
    for (int x = 322; x <= 616; ++x)
      if (before.At(x - 300, y) != 0) want[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(before.At(x - 300, y));
  EXPECT_EQ(FirstDifference(after.Pixels, want), "");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(FirstDifference(TakeSnapshot(run, 3).Pixels, want), "") << "no second paste";
  CloseAndEnd(run);
}

// Drops the host file Path at (X, Y) of the window as a file manager does,
// through XDND: the drop offered as text/uri-list, the target's answers
// waited for, the file's URI given when it asks. False when the window does
// not take it.
bool DropWithXdnd(WindowRun& run, const std::string& path, int x, int y) {
  Display* d = run.D;
  auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = atom("XdndSelection"), uriList = atom("text/uri-list");
  XSetSelectionOwner(d, selection, source, CurrentTime);
  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = run.W;
    e.xclient.message_type = atom(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, run.W, False, NoEventMask, &e);
    XFlush(d);
  };
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(d, run.W, DefaultRootWindow(d), x, y, &rx, &ry, &child);
  send("XdndEnter", 5L << 24, static_cast<long>(uriList), 0, 0);
  send("XdndPosition", 0, (static_cast<long>(rx) << 16) | ry, CurrentTime, static_cast<long>(atom("XdndActionCopy")));
  std::string uri = "file://";
  for (char c : path) uri += c == ' ' ? std::string("%20") : std::string(1, c);
  uri += "\r\n";
  bool accepted = false, dropped = false, finished = false;
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!finished && std::chrono::steady_clock::now() < end) {
    if (!XPending(d)) {
      std::this_thread::sleep_for(5ms);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus")) {
      accepted = e.xclient.data.l[1] & 1;
      if (!accepted) break;
      if (!dropped) send("XdndDrop", 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (e.type == SelectionRequest && e.xselectionrequest.selection == selection) {
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(uri.data()), static_cast<int>(uri.size()));
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.property = r.property;
      reply.xselection.time = r.time;
      XSendEvent(d, r.requestor, False, NoEventMask, &reply);
      XFlush(d);
    } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
      finished = true;
    }
  }
  XDestroyWindow(d, source);
  XFlush(d);
  return accepted && finished;
}

TEST(WindowBackend, AFileDroppedOnTheWindowThroughXdndIsConvertedAndOpened) {
  TempDir pictures;
  auto value = [](int x, int y) { return 1 + (x / 5 + y / 4) % 15; };
  WriteFile(pictures / "My Photo.png", EgaPng(90, 60, value));
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  ASSERT_TRUE(DropWithXdnd(run, pictures / "My Photo.png", 300, 200));
  EXPECT_TRUE(WaitUntil([&] { return Exists(run.Dir / "MYPHOTO.GSG"); }));
  EXPECT_EQ(ReadFile(run.Dir / "MYPHOTO.GSG"), PictureOf(90, 60, value));
  EXPECT_TRUE(WaitForColour(run.D, run.W, 22 + 45, 87 + 30, EgaRgb(value(45, 30))));
  const Snapshot opened = TakeSnapshot(run, 1);
  EXPECT_EQ(SnapshotDifference(opened, 22, 87, 22 + 89, 87 + 59, [&](int x, int y) { return value(x - 22, y - 87); }),
            "");
  CloseAndEnd(run);
}

// _NET_WM_ICON: the icon in the sizes 16 ... 128, each the icon set's file of
// that size pixel for pixel (transparent where it is).
TEST(WindowBackend, TheWindowsIconIsTheIconSetsPictureInEverySize) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(run.D, run.W, XInternAtom(run.D, "_NET_WM_ICON", False), 0, 1 << 20, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  std::vector<long> icon(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  XFree(data);
  std::vector<int> sizes;
  for (size_t at = 0; at + 2 <= icon.size();) {
    const int w = static_cast<int>(icon[at]), h = static_cast<int>(icon[at + 1]);
    ASSERT_EQ(w, h);
    sizes.push_back(w);
    const std::string file = (kSourceDir / "packaging/icons").string() + "/quilmara-" + std::to_string(w) + ".png";
    const std::string rgba = DecodedRgba(file, w);
    for (int i = 0; i < w * h; ++i) {
      const auto* p = reinterpret_cast<const uint8_t*>(&rgba[static_cast<size_t>(i) * 4]);
      const unsigned long want = p[3] == 0 ? 0 : 0xFF000000ul | p[0] << 16 | p[1] << 8 | p[2];
      // The X library gives each 32-bit item of the property in a long.
      ASSERT_EQ(static_cast<unsigned long>(icon[at + 2 + i]) & 0xFFFFFFFFul, want) << file << " pixel " << i;
    }
    at += 2 + static_cast<size_t>(w) * h;
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128}));
  CloseAndEnd(run);
}

}  // namespace
