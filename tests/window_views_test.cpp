// The host's views in the real window under a virtual X display (Xvfb): the
// magnifier beside the screen (the window grows for it) or over its corner
// farthest from the pointer, each screen pixel a square of magnification x
// scale window pixels, the grid from 6x, the wheel and F6; the keys panel
// over the screen, closed by any key or click that goes no further; the
// program's screen never drawn on; no frame while nothing changes.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/keyspanel.h"
#include "host/magnifier.h"
#include "machine/config.h"
#include "window_support.h"

namespace {

// The window's pixels of a rectangle, row by row.
std::vector<uint32_t> WindowPixels(Display* d, Window w, int x, int y, int width, int height) {
  std::vector<uint32_t> px;
  XImage* img = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!img) return px;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) px.push_back(static_cast<uint32_t>(XGetPixel(img, c, r)) & 0xFFFFFF);
  XDestroyImage(img);
  return px;
}

// The palette as the snapshot gives it, for a pixel value.
uint32_t Rgb(const Snapshot& s, int v) { return s.Palette[static_cast<size_t>(v)]; }

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

// The magnifier beside a frame at scale S in a window that grew for it: the
// frame and the view centred together, the view at the top.
struct BesideLayout {
  int Scale;
  int FrameX() const {
    return ((640 + MagnifierSide + 2 * MagnifierGap) * Scale - (640 + MagnifierGap + MagnifierSide) * Scale) / 2;
  }
  int ViewX() const { return FrameX() + (640 + MagnifierGap) * Scale; }
};

// Where the view shows screen pixel (X, Y) when it centres on the pointer's
// pixel (Px, Py) at magnification M: the top-left window pixel of its square.
struct Cell {
  int X, Y;
};
Cell CellOf(int viewX, int viewY, int scale, int m, int px, int py, int x, int y) {
  const int cells = MagnifierInside / m;
  return {viewX + scale + (x - (px - cells / 2)) * m * scale, viewY + scale + (y - (py - cells / 2)) * m * scale};
}

// Checks the squares of the screen pixels around (X, Y) in the view: each
// shows its pixel's colour in the snapshot, whole but for the grid's first
// row and column from 6x; the pointer's outline round its pixel aside.
void ExpectSquares(WindowRun& run, const Snapshot& screen, int viewX, int viewY, int scale, int m, int px, int py,
                   int x0, int y0, const std::string& label) {
  const int side = m * scale;
  const Cell pointer = CellOf(viewX, viewY, scale, m, px, py, px, py);
  const bool grid = m >= 6;
  for (int y = y0 - 2; y <= y0 + 2; ++y)
    for (int x = x0 - 2; x <= x0 + 2; ++x) {
      const Cell c = CellOf(viewX, viewY, scale, m, px, py, x, y);
      const std::vector<uint32_t> px2 = WindowPixels(run.D, run.W, c.X, c.Y, side, side);
      ASSERT_EQ(px2.size(), static_cast<size_t>(side * side)) << label;
      const uint32_t want = Rgb(screen, screen.At(x, y));
      for (int dy = 0; dy < side; ++dy)
        for (int dx = 0; dx < side; ++dx) {
          const int wx = c.X + dx, wy = c.Y + dy;
          if (wx >= pointer.X - 2 && wx <= pointer.X + side + 1 && wy >= pointer.Y - 2 && wy <= pointer.Y + side + 1)
            continue;
          const bool line = grid && (dx == 0 || dy == 0);
          const uint32_t expect = line ? want ^ 0x282828 : want;
          if (px2[static_cast<size_t>(dy) * side + dx] != expect) {
            ADD_FAILURE() << label << ": screen pixel (" << x << ", " << y << ") at window (" << wx << ", " << wy
                          << ") is " << Hex(px2[static_cast<size_t>(dy) * side + dx]) << ", not " << Hex(expect);
            return;
          }
        }
    }
}

void Key(WindowRun& run, const std::string& keys) { Xdotool(run.X.Name, "key " + keys); }
void MoveTo(WindowRun& run, int x, int y) {
  Xdotool(run.X.Name,
          "mousemove --sync --window " + std::to_string(run.W) + " " + std::to_string(x) + " " + std::to_string(y));
}

// Ends a run at scale S through the close button and the farewell screen.
void CloseAndEndAt(WindowRun& run, int s) {
  AskToClose(run.D, run.W);
  ASSERT_TRUE(WaitForColour(run.D, run.W, 160 * s, 200 * s, 0xAAAAAA)) << "the exit question";
  MoveTo(run, 227 * s, 235 * s);
  Xdotool(run.X.Name, "click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 400 * s, 280 * s, 0xAAAAAA)) << "the farewell screen";
  Key(run, "space");
  int status = 0;
  ASSERT_TRUE(WaitForExit(run.Pid, status));
  run.Pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(run.Dir / "stderr.txt");
}

// A scale and a way of drawing the window.
struct Drawing {
  int Scale;
  const char* Renderer;
};

// The magnifier beside the screen at a scale and a way of drawing.
void MagnifierBesideTheScreen(const Drawing& d) {
  SCOPED_TRACE(std::string("scale ") + std::to_string(d.Scale) + ", " + d.Renderer);
  const int s = d.Scale;
  WindowRun run(s == 1 ? "1024x768x24" : "1800x1100x24",
                {{"QUILMARA_SCALE", std::to_string(s)}, {"QUILMARA_RENDERER", d.Renderer}});
  ASSERT_TRUE(MainWindowShown(run));
  // A yellow dot at (300, 200), drawn before the view is shown.
  MoveTo(run, 270 * s, 449 * s);
  Xdotool(run.X.Name, "click 1");
  MoveTo(run, 300 * s, 200 * s);
  Xdotool(run.X.Name, "click 1");
  MoveTo(run, 300 * s, 300 * s);
  ASSERT_TRUE(WaitForColour(run.D, run.W, 300 * s, 200 * s, 0xFFFF55)) << "the dot";
  const Snapshot before = TakeSnapshot(run, 1);

  Key(run, "F4");
  const BesideLayout l{s};
  ASSERT_TRUE(WaitUntil([&] { return run.Attributes().width == WidthWithMagnifier(640, s); }))
      << "the window grew to " << run.Attributes().width;
  // The pointer on (302, 200) of the screen: the view centres there.
  MoveTo(run, l.FrameX() + 302 * s, 200 * s);
  const Cell dot = CellOf(l.ViewX(), 0, s, 4, 302, 200, 300, 200);
  ASSERT_TRUE(WaitForColour(run.D, run.W, dot.X + 1, dot.Y + 1, 0xFFFF55)) << "the dot in the view";
  ExpectSquares(run, before, l.ViewX(), 0, s, 4, 302, 200, 300, 200, "4x");
  EXPECT_EQ(PixelAt(run.D, run.W, l.ViewX(), 0), 0x808080u) << "the view's frame";
  EXPECT_EQ(FirstDifference(TakeSnapshot(run, 2).Pixels, before.Pixels), "") << "the screen is as it was";

  // F6: 6x, with the grid; the wheel down: 4x again.
  Key(run, "F6");
  const Cell six = CellOf(l.ViewX(), 0, s, 6, 302, 200, 300, 200);
  ASSERT_TRUE(WaitForColour(run.D, run.W, six.X + 1, six.Y + 1, 0xFFFF55)) << "6x";
  ExpectSquares(run, before, l.ViewX(), 0, s, 6, 302, 200, 300, 200, "6x");
  Xdotool(run.X.Name, "click 5");
  ASSERT_TRUE(WaitForColour(run.D, run.W, dot.X, dot.Y, 0xFFFF55)) << "4x again, no grid";
  ExpectSquares(run, before, l.ViewX(), 0, s, 4, 302, 200, 300, 200, "4x after the wheel");

  // A stroke shows in the view while the button is still down.
  MoveTo(run, l.FrameX() + 310 * s, 210 * s);
  Xdotool(run.X.Name, "mousedown 1");
  MoveTo(run, l.FrameX() + 320 * s, 210 * s);
  const Cell stroke = CellOf(l.ViewX(), 0, s, 4, 320, 210, 315, 210);
  EXPECT_TRUE(WaitForColour(run.D, run.W, stroke.X + 1, stroke.Y + 1, 0xFFFF55)) << "the stroke as it is drawn";
  Xdotool(run.X.Name, "mouseup 1");

  // F4 again: the view goes and the window is as wide as the screen again.
  Key(run, "F4");
  ASSERT_TRUE(WaitUntil([&] { return run.Attributes().width == 640 * s; })) << run.Attributes().width;
  CloseAndEndAt(run, s);
}

TEST(WindowBackend, TheMagnifierShowsEachPixelAsASquareBesideTheScreenAndNeverInIt) {
  for (const Drawing& d : {Drawing{1, "surface"}, Drawing{2, "surface"}, Drawing{1, "accelerated"}})
    MagnifierBesideTheScreen(d);
}

TEST(WindowBackend, TheMagnifierOverTheScreenStandsInTheCornerFarthestFromThePointerAndMovesAway) {
  // A desktop too narrow for the view beside the screen.
  WindowRun run("700x560x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  MoveTo(run, 100, 100);
  const Snapshot before = TakeSnapshot(run, 1);
  Key(run, "F4");
  const int far = 640 - MagnifierGap - MagnifierSide, low = 480 - MagnifierGap - MagnifierSide;
  ASSERT_TRUE(WaitForColour(run.D, run.W, far, low, 0x808080)) << "the view at the lower right";
  EXPECT_EQ(run.Attributes().width, 640) << "the window cannot grow";
  EXPECT_EQ(PixelAt(run.D, run.W, MagnifierGap, MagnifierGap), Rgb(before, before.At(MagnifierGap, MagnifierGap)));
  // The pointer comes to the view: it goes to the upper left, and the screen
  // shows again where it was.
  MoveTo(run, far + 100, low + 100);
  ASSERT_TRUE(WaitForColour(run.D, run.W, MagnifierGap, MagnifierGap, 0x808080)) << "the view at the upper left";
  EXPECT_TRUE(WaitForColour(run.D, run.W, far + 150, low + 150, Rgb(before, before.At(far + 150, low + 150))));
  EXPECT_EQ(FirstDifference(TakeSnapshot(run, 2).Pixels, before.Pixels), "") << "the screen is as it was";
  Key(run, "F4");
  CloseAndEnd(run);
}

// ------------------------------------------------------------ the keys panel

// The panel as the host composes it at scale 1, in the run's language, with
// the Chinese glyphs of the run's font file: through a headless platform of
// this process whose drive C: is the run's folder.
std::vector<uint32_t> PanelOf(const std::string& dir, Language lang, int& w, int& h) {
  StartHeadless("", dir);
  Machine.Lang = lang;
  std::vector<uint32_t> px;
  ComposeKeysPanel(1, px, w, h);
  Machine.Lang = Language::Chinese;
  for (uint32_t& p : px) p &= 0xFFFFFF;
  return px;
}

// The keys panel of a run in a language.
void KeysPanelOverTheScreen(Language lang) {
  const bool english = lang == Language::English;
  SCOPED_TRACE(english ? "English" : "Chinese");
  WindowRun run("1024x768x24", {{"QUILMARA_LANG", english ? "en" : "zh"}});
  ASSERT_TRUE(MainWindowShown(run));
  int w = 0, h = 0;
  const std::vector<uint32_t> panel = PanelOf(run.Dir.Path, lang, w, h);
  const int x = (640 - w) / 2, y = (480 - h) / 2;
  MoveTo(run, 50, 300);
  const Snapshot before = TakeSnapshot(run, 1);

  Key(run, "F1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, x, y, 0x000000) && WaitForColour(run.D, run.W, x + 5, y + 5, 0xAAAAAA))
      << "the panel";
  EXPECT_EQ(WindowPixels(run.D, run.W, x, y, w, h), panel) << "the panel over the middle of the screen";

  // A click on the canvas closes it, and paints nothing: the screen, under
  // the panel too, is as it was.
  Xdotool(run.X.Name, "click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, x + 5, y + 5, Rgb(before, before.At(x + 5, y + 5)))) << "closed";
  EXPECT_EQ(FirstDifference(TakeSnapshot(run, 2).Pixels, before.Pixels), "") << "the click went no further";

  // The File menu open: a key (F12 too) closes the panel and does not move
  // the highlight, nor write a snapshot.
  MoveTo(run, 55, 30);
  Xdotool(run.X.Name, "click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 60, 75, 0x5555FF)) << "the File menu, its first item lit";
  const Snapshot menu = TakeSnapshot(run, 3);
  for (const char* key : {"Down", "F12"}) {
    Key(run, "F1");
    ASSERT_TRUE(WaitForColour(run.D, run.W, x + 5, y + 5, 0xAAAAAA)) << "the panel over the menu";
    Key(run, key);
    ASSERT_TRUE(WaitForColour(run.D, run.W, x + 5, y + 5, Rgb(menu, menu.At(x + 5, y + 5)))) << "closed by " << key;
  }
  EXPECT_EQ(FirstDifference(TakeSnapshot(run, 4).Pixels, menu.Pixels), "") << "the keys went no further";
  EXPECT_FALSE(Exists(run.Dir / "quilmara-0005.png")) << "F12 wrote no snapshot";
  Key(run, "Down");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 60, 110, 0x5555FF)) << "the next Down reaches the menu";
  Key(run, "Escape");
  CloseAndEnd(run);
}

TEST(WindowBackend, TheKeysPanelShowsOverTheScreenAndAnyKeyOrClickClosesItAndGoesNoFurther) {
  for (const Language lang : {Language::Chinese, Language::English}) KeysPanelOverTheScreen(lang);
}

// ------------------------------------------------------------ frames and recordings

std::map<std::string, long> Stats(const std::string& path) {
  std::map<std::string, long> figures;
  std::istringstream in(ReadFile(path));
  std::string name, value;
  while (in >> name >> value) figures[name] = std::atol(value.c_str());
  return figures;
}

// With the magnifier shown, a pen held still presents no frame, however
// long; the key is in the recording, which a headless run replays.
TEST(WindowBackend, TheMagnifierPresentsNoFrameWhileNothingChangesAndIsRecorded) {
  WindowRun run("1024x768x24", {{"QUILMARA_STATS", "stats.txt"}, {"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  Key(run, "F4");
  ASSERT_TRUE(WaitUntil([&] { return run.Attributes().width == WidthWithMagnifier(640, 1); }));
  const BesideLayout l{1};
  MoveTo(run, l.FrameX() + 300, 250);
  Xdotool(run.X.Name, "mousedown 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, l.FrameX() + 300, 250, 0xFFFFFF)) << "the dot";
  std::this_thread::sleep_for(500ms);
  Xdotool(run.X.Name, "mouseup 1");
  Key(run, "F4");
  ASSERT_TRUE(WaitUntil([&] { return run.Attributes().width == 640; }));
  CloseAndEnd(run);
  const auto stats = Stats(run.Dir / "stats.txt");
  ASSERT_TRUE(stats.count("frames")) << ReadFile(run.Dir / "stats.txt");
  EXPECT_LE(stats.at("frames"), 24) << ReadFile(run.Dir / "stats.txt");
  const std::string recording = ReadFile(run.Dir / "input.txt");
  size_t n = 0;
  for (size_t at = 0; (at = recording.find("\nmagnify\n", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 2u) << recording;
}

}  // namespace
