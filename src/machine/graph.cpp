// The BGI graphics library over the in-memory screen: mode set-up, colours,
// patterned and thick lines, circles and arcs, bars, flood fill, pixels,
// images in the planar EGA layout and text in the built-in 8 x 8 font.
#include "machine/graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/config.h"
#include "machine/dos.h"
#include "machine/driver_file.h"
#include "machine/hostcalls.h"

// Draws into Graph.Pixels, which holds one byte a pixel, and keeps the colours, styles and current
// point that later calls draw with. InitGraph has to succeed first: it sizes that array and sets
// the width, height and colour count by which the other calls clip and mask. Lines, rings and text
// go through Plot, while bars, fills, pixel rows and images clip for themselves and write straight
// into the array. Both ways report the touched rows with MarkRowsDrawn and raise Graph.Changes, so
// that a display can tell what to compare again. Errors wait in Graph.Result until GraphResult
// fetches them.
extern const uint8_t Font8x8[256][8];

GraphState Graph;

namespace {

// Holds plain ints, so a point that a radius or thickness pushes past the 16 bits of a Coord is
// clipped by Plot and does not wrap back onto the screen.
struct Pt {
  int x;
  int y;
  // Orders by row, then column, over the same two fields as ==, so sorting brings equal points
  // together for std::unique to drop.
  bool operator<(const Pt& o) const { return y != o.y ? y < o.y : x < o.x; }
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

uint8_t Mask() { return Graph.Colours == 2 ? 1 : 15; }

bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x < Graph.Width && y < Graph.Height; }

// Clips, so callers may pass points off the screen. It leaves Graph.Changes alone: the calling
// routine raises that once for the whole shape.
void Plot(int x, int y, uint8_t value, int mode) {
  if (!OnScreen(x, y)) return;
  uint8_t& p = Graph.Pixels[static_cast<size_t>(y) * Graph.Width + x];
  MarkRowsDrawn(y, y);
  value &= Mask();
  switch (mode) {
    case XORPut: p ^= value; break;
    case OrPut: p |= value; break;
    case AndPut: p &= value; break;
    // The inverted byte has its high bits set, so it is masked again: value 5 gives 10 with 16
    // colours.
    case NotPut: p = static_cast<uint8_t>(~value) & Mask(); break;
    default: p = value; break;
  }
}

// The pattern a line style draws with. Bit i (from bit 0) decides the i-th
// pixel from the line's first end point, repeating every 16 pixels.
uint16_t StylePattern() {
  // Bit 0 comes first: 0x3333 inks two pixels and skips two, 0x1F1F inks five and skips three, and
  // 0x3CFF inks eight, skips two, inks four and skips two.
  switch (Graph.Line.LineStyle) {
    case DottedLn: return 0x3333;
    case CenterLn: return 0x3CFF;
    case DashedLn: return 0x1F1F;
    case UserBitLn: return Graph.Line.Pattern;
    default: return 0xFFFF;
  }
}

// Offsets across the line for each thickness: 1 one pixel, 2 the line and
// the pixel below or right of it, 3 one pixel each side.
void ThicknessOffsets(int thickness, int& first, int& last) {
  if (thickness >= 3) {
    first = -1;
    last = 1;
  } else if (thickness == 2) {
    first = 0;
    last = 1;
  } else {
    first = 0;
    last = 0;
  }
}

// Gives Put each inked pixel of a line in the current style and thickness.
template <typename F>
void ForLinePoints(int x1, int y1, int x2, int y2, F&& put) {
  uint16_t pattern = StylePattern();
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // The longer axis moves on at every step, so thickness is laid across the other one: up and down
  // for a flat line, sideways for a steep one.
  bool horizontal = dx >= dy;
  int first, last;
  ThicknessOffsets(Graph.Line.Thickness, first, last);
  // The error term decides which axis moves. From (0, 0) to (4, 2) it starts at 2 and the walk
  // visits (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
  int err = dx - dy;
  int x = x1, y = y1;
  for (int i = 0;; ++i) {
    if (pattern & (1u << (i & 15))) {
      for (int o = first; o <= last; ++o) put(horizontal ? Pt{x, y + o} : Pt{x + o, y});
    }
    // Tested after the pixel is put, so the end point is included and a line of no length still
    // gives one point.
    if (x == x2 && y == y2) break;
    // Taken once, before err changes, because both tests below must judge the same error value.
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

// Appends the inked pixels of a line in the current style and thickness.
void LinePoints(int x1, int y1, int x2, int y2, std::vector<Pt>& out) {
  ForLinePoints(x1, y1, x2, y2, [&](Pt p) { out.push_back(p); });
}

// Draws a set of pixels once each in the drawing colour and the write mode.
void DrawPoints(std::vector<Pt>& points) {
  // Under XORPut a pixel plotted twice would return to its old value, so shared points, such as
  // the corners of a rectangle, must be dropped before plotting.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (const Pt& p : points) Plot(p.x, p.y, static_cast<uint8_t>(Graph.Colour), Graph.WriteMode);
  ++Graph.Changes;
}

// The pixels of a circle of the current thickness around (0, 0).
std::vector<Pt> RingPoints(int r) {
  std::vector<Pt> pts;
  int t = Graph.Line.Thickness;
  if (t <= 1 || r == 0) {
    for (int x = 0; x <= r; ++x) {
      int y = static_cast<int>(std::floor(std::sqrt(static_cast<double>(r) * r - static_cast<double>(x) * x) + 0.5));
      // One eighth is computed and mirrored. For r = 5 it gives (0, 5), (1, 5), (2, 5), (3, 4) and
      // stops at x = 4, where y is 3.
      if (x > y) break;
      const Pt eight[8] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
      pts.insert(pts.end(), eight, eight + 8);
    }
  } else {
    // Every pixel whose distance from the centre differs from r by less than t / 2.
    double half = t >= 3 ? 1.5 : 1.0;
    // The band reaches less than 1.5 beyond r, so a margin of 2 holds all of it. The scan covers
    // the whole square, so its cost grows with the square of the radius.
    int reach = r + 2;
    for (int y = -reach; y <= reach; ++y)
      for (int x = -reach; x <= reach; ++x) {
        double d = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
        if (std::fabs(d - r) < half) pts.push_back({x, y});
      }
  }
  // Mirroring repeats points where x is 0 or equals y; here they are reduced to one each.
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  return pts;
}

// Circles and arcs always overwrite: Graph.WriteMode has no effect on them, unlike lines and
// rectangles.
void PlotCopy(const std::vector<Pt>& pts, int cx, int cy) {
  for (const Pt& p : pts) Plot(cx + p.x, cy + p.y, static_cast<uint8_t>(Graph.Colour), CopyPut);
  ++Graph.Changes;
}

// Graph.Colours must be set before this call, because GetMaxColor derives the drawing and fill
// colours from it.
void ResetDrawingState() {
  Graph.Colour = GetMaxColor();
  Graph.BkColour = 0;
  Graph.Line = LineSettingsType{};
  Graph.FillPattern = SolidFill;
  Graph.FillColour = GetMaxColor();
  Graph.WriteMode = CopyPut;
  Graph.CpX = Graph.CpY = 0;
  Graph.TextFont = DefaultFont;
  Graph.TextDirection = HorizDir;
  Graph.TextSize = 1;
}

// Bit planes in an image row, one for each bit of a pixel value; GetImage, PutImage and ImageSize
// must agree on it.
int Planes() { return Graph.Colours == 2 ? 1 : 4; }

}  // namespace

// Driver and mode are also outputs: Detect is replaced by the adapter found and its mode, and on
// failure driver receives the error code. The screen fields of Graph are set after the last check,
// so a failed call changes none of them but Result.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view path) {
  if (driver == Detect) {
    driver = Machine.AdapterDriver;
    switch (driver) {
      case CGA: mode = CGAHi; break;
      case EGA: mode = EGAHi; break;
      case HercMono: mode = HercMonoHi; break;
      default: mode = VGAHi; break;
    }
  }
  // Our one driver file serves every adapter.
  std::string file(path);
  // An empty path or one ending in a colon gets no backslash, so "C:" becomes "C:EGAVGA.BGI",
  // relative to that drive's current directory, while "C:\BGI" becomes "C:\BGI\EGAVGA.BGI".
  if (!file.empty() && file.back() != '\\' && file.back() != ':') file += '\\';
  file += "EGAVGA.BGI";
  int16_t handle = 0;
  if (DosOpen(file, DosReadOnly, handle) != 0) {
    Graph.Result = grFileNotFound;
    driver = grFileNotFound;
    return;
  }
  char head[kDriverSignatureLength] = {};
  uint16_t got = 0;
  uint16_t err = DosRead(handle, head, kDriverSignatureLength, got);
  // Closed before the result is judged, so the handle is released on the error path too.
  DosClose(handle);
  // The length is tested before the bytes, so a file shorter than the signature is refused even if
  // what it holds matches.
  if (err != 0 || got != kDriverSignatureLength || std::memcmp(head, kDriverSignature, got) != 0) {
    Graph.Result = grInvalidDriver;
    driver = grInvalidDriver;
    return;
  }
  int w, h;
  AdapterScreenSize(driver, w, h);
  if (!HostOpenDisplay(w, h)) {
    Graph.Result = grNotDetected;
    driver = grNotDetected;
    return;
  }
  Graph.Driver = driver;
  Graph.Mode = mode;
  Graph.Width = w;
  Graph.Height = h;
  Graph.Colours = (driver == CGA || driver == HercMono) ? 2 : 16;
  // Every pixel starts at 0, and the array gets the exact size that the clipping against Width and
  // Height relies on.
  Graph.Pixels.assign(static_cast<size_t>(w) * h, 0);
  ResetDrawingState();
  Graph.Active = true;
  Graph.EverActive = true;
  Graph.Result = grOk;
  MarkRowsDrawn(0, h - 1);
  ++Graph.Changes;
}

// Reading clears the code, so a caller that needs it twice must keep it; a second call gives grOk.
int16_t GraphResult() {
  int16_t r = Graph.Result;
  Graph.Result = grOk;
  return r;
}

std::string GraphErrorMsg(int16_t code) {
  switch (code) {
    case 0: return "No error";
    case -1: return "(BGI) graphics not installed";
    case -2: return "Graphics hardware not detected";
    case -3: return "Device driver file not found (EGAVGA.BGI)";
    case -4: return "Invalid device driver file (EGAVGA.BGI)";
    case -5: return "Not enough memory to load driver";
    case -6: return "Out of memory in scan fill";
    case -7: return "Out of memory in flood fill";
    case -8: return "Font file not found";
    case -9: return "Not enough memory to load font";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics I/O error";
    case -13: return "Invalid font file";
    case -14: return "Invalid font number";
    case -15: return "Invalid device number";
    case -18: return "Invalid version number";
    // Codes without a text, such as -16, end here as "Graphics error #-16".
    default: return "Graphics error #" + std::to_string(code);
  }
}

void AdapterScreenSize(int16_t driver, int& width, int& height) {
  switch (driver) {
    case EGA: width = 640; height = 350; break;
    case HercMono: width = 720; height = 348; break;
    case CGA: width = 640; height = 200; break;
    default: width = 640; height = 480; break;
  }
}

// Does nothing when graphics mode is off, so it can be called repeatedly. Pixels, drawing settings
// and EverActive stay as they were.
void CloseGraph() {
  if (!Graph.Active) return;
  HostCloseDisplay();
  Graph.Active = false;
}

// Sets pixels to value 0 and moves the current point to the corner, but keeps colours, line style
// and fill settings.
void ClearDevice() {
  std::fill(Graph.Pixels.begin(), Graph.Pixels.end(), 0);
  MarkRowsDrawn(0, Graph.Height - 1);
  Graph.CpX = Graph.CpY = 0;
  ++Graph.Changes;
}

int16_t GetMaxX() { return static_cast<int16_t>(Graph.Width - 1); }
int16_t GetMaxY() { return static_cast<int16_t>(Graph.Height - 1); }
uint16_t GetMaxColor() { return Graph.Colours == 2 ? 1 : 15; }

// Kept as given, so GetColor returns the same number; it is cut to the adapter's colours when Plot
// draws.
void SetColor(uint16_t colour) { Graph.Colour = colour; }
uint16_t GetColor() { return Graph.Colour; }

void SetBkColor(uint16_t colour) {
  // The low four bits count, so 17 selects 1. No pixel is rewritten; the raised change count alone
  // tells of the new background.
  Graph.BkColour = colour & 15;
  ++Graph.Changes;
}
uint16_t GetBkColor() { return Graph.BkColour; }

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  // A refused call leaves the old settings whole and reports grError. The pattern is stored for
  // any style but used for UserBitLn alone.
  if (style > UserBitLn || thickness < 1 || thickness > 3) {
    Graph.Result = grError;
    return;
  }
  Graph.Line.LineStyle = style;
  Graph.Line.Pattern = pattern;
  Graph.Line.Thickness = thickness;
}

void GetLineSettings(LineSettingsType& settings) { settings = Graph.Line; }

// Any mode other than XORPut becomes CopyPut; the remaining put modes work in PutImage only.
void SetWriteMode(int16_t mode) { Graph.WriteMode = (mode == XORPut) ? XORPut : CopyPut; }
int16_t GetWriteMode() { return Graph.WriteMode; }

void MoveTo(Coord x, Coord y) {
  Graph.CpX = x;
  Graph.CpY = y;
}

// The current point moves to the end given, even when the line lies off the screen.
void LineTo(Coord x, Coord y) {
  Line(Graph.CpX, Graph.CpY, x, y);
  Graph.CpX = x;
  Graph.CpY = y;
}

void Line(Coord x1, Coord y1, Coord x2, Coord y2) {
  if (Graph.Line.Thickness <= 1 && y1 == y2) {
    // A thin line across: only its pixels on the screen are visited; pixel i
    // from the first end point takes bit i of the pattern.
    const uint16_t pattern = StylePattern();
    const uint8_t colour = static_cast<uint8_t>(Graph.Colour);
    const int step = x1 <= x2 ? 1 : -1, n = std::abs(x2 - x1) + 1;
    if (y1 >= 0 && y1 < Graph.Height) {
      // Skips the part before the screen without losing the pattern's phase. From x = -5 to 10,
      // from is 5, so column 0 takes bit 5; from x = 700 down to 600 on a width of 640, from is
      // 61, which is column 639.
      const int from = std::clamp(step > 0 ? -x1 : x1 - (Graph.Width - 1), 0, n);
      const int to = std::clamp(step > 0 ? Graph.Width - x1 : x1 + 1, 0, n);
      for (int i = from; i < to; ++i)
        if (pattern & (1u << (i & 15))) Plot(x1 + step * i, y1, colour, Graph.WriteMode);
    }
    ++Graph.Changes;
    return;
  }
  if (Graph.Line.Thickness <= 1) {
    // A thin line visits each of its pixels once: drawn as it is walked.
    ForLinePoints(x1, y1, x2, y2, [](Pt p) { Plot(p.x, p.y, static_cast<uint8_t>(Graph.Colour), Graph.WriteMode); });
    ++Graph.Changes;
    return;
  }
  // Thick lines can give the same pixel at more than one step, so the points are collected and
  // made unique first.
  std::vector<Pt> pts;
  LinePoints(x1, y1, x2, y2, pts);
  DrawPoints(pts);
}

void Rectangle(Coord x1, Coord y1, Coord x2, Coord y2) {
  // The four sides are collected in one set so that a corner is drawn once. The line pattern
  // starts again at bit 0 on each side.
  std::vector<Pt> pts;
  LinePoints(x1, y1, x2, y1, pts);
  LinePoints(x2, y1, x2, y2, pts);
  LinePoints(x2, y2, x1, y2, pts);
  LinePoints(x1, y2, x1, y1, pts);
  DrawPoints(pts);
}

int16_t GetX() { return Graph.CpX; }
int16_t GetY() { return Graph.CpY; }

void Circle(Coord x, Coord y, uint16_t radius) { PlotCopy(RingPoints(radius), x, y); }

void Arc(Coord x, Coord y, uint16_t startAngle, uint16_t endAngle, uint16_t radius) {
  std::vector<Pt> ring = RingPoints(radius), arc;
  // When the start is greater than the end, the arc runs through 0: from 350 to 10 it takes angles
  // of at least 350 or at most 10.
  double s = startAngle % 360, e = endAngle >= 360 ? 360.0 : endAngle;
  for (const Pt& p : ring) {
    // Screen rows grow downwards, so y is negated to make angles run counter-clockwise from the
    // right.
    double a = std::atan2(-static_cast<double>(p.y), static_cast<double>(p.x)) * 180.0 / M_PI;
    if (a < 0) a += 360.0;
    bool in = s <= e ? (a >= s && a <= e) : (a >= s || a <= e);
    // The rightmost pixel has angle 0, never 360, so an arc from 270 to 360 would lack its last
    // point without this.
    if (!in && e >= 360.0 && a == 0.0) in = true;
    if (in) arc.push_back(p);
  }
  PlotCopy(arc, x, y);
}

void SetFillStyle(uint16_t pattern, uint16_t colour) {
  Graph.FillPattern = pattern;
  Graph.FillColour = colour;
}

void GetFillSettings(FillSettingsType& settings) { settings = FillSettingsType{Graph.FillPattern, Graph.FillColour}; }

void Bar(Coord x1, Coord y1, Coord x2, Coord y2) {
  // The corners may come in any order. A bar wholly off the screen leaves an empty range, so the
  // loops below do not run.
  int l = std::max(0, std::min<int>(x1, x2)), r = std::min(Graph.Width - 1, std::max<int>(x1, x2));
  int t = std::max(0, std::min<int>(y1, y2)), b = std::min(Graph.Height - 1, std::max<int>(y1, y2));
  // EmptyFill paints value 0; any other pattern number paints solid in the fill colour. The write
  // mode plays no part.
  uint8_t v = Graph.FillPattern == EmptyFill ? 0 : static_cast<uint8_t>(Graph.FillColour & Mask());
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) Graph.Pixels[static_cast<size_t>(y) * Graph.Width + x] = v;
  if (t <= b && l <= r) MarkRowsDrawn(t, b);
  ++Graph.Changes;
}

void FloodFill(Coord x, Coord y, uint16_t border) {
  if (!OnScreen(x, y)) return;
  uint8_t edge = static_cast<uint8_t>(border & Mask());
  uint8_t v = Graph.FillPattern == EmptyFill ? 0 : static_cast<uint8_t>(Graph.FillColour & Mask());
  const int w = Graph.Width;
  // Without these marks a filled pixel that differs from the border colour would be pushed again
  // by its neighbours and the loop would never end.
  std::vector<uint8_t> seen(Graph.Pixels.size(), 0);
  std::vector<Pt> stack{{x, y}};
  while (!stack.empty()) {
    Pt p = stack.back();
    stack.pop_back();
    if (!OnScreen(p.x, p.y)) continue;
    size_t i = static_cast<size_t>(p.y) * w + p.x;
    // Anything but the border colour is filled over, whatever its value. Starting on a border
    // pixel fills nothing.
    if (seen[i] || Graph.Pixels[i] == edge) continue;
    seen[i] = 1;
    Graph.Pixels[i] = v;
    MarkRowsDrawn(p.y, p.y);
    stack.push_back({p.x + 1, p.y});
    stack.push_back({p.x - 1, p.y});
    stack.push_back({p.x, p.y + 1});
    stack.push_back({p.x, p.y - 1});
  }
  ++Graph.Changes;
}

void PutPixelRow(Coord x, Coord y, const uint8_t* values, int count, int skip) {
  if (y < 0 || y >= Graph.Height) return;
  const int from = std::max(0, -static_cast<int>(x));
  const int to = std::min(count, Graph.Width - x);
  const uint8_t mask = Mask();
  uint8_t* row = Graph.Pixels.data() + static_cast<size_t>(y) * Graph.Width + x;
  if (to > from) MarkRowsDrawn(y, y);
  // Without a branch, so that the loop runs in vector steps: a skipped pixel
  // keeps the screen's value, the others take the picture's.
  const uint8_t skipped = static_cast<uint8_t>(skip), none = skip > 255 ? 0xFF : 0x00;
  // Where v equals the skipped value, keep is 0xFF and the old pixel survives; elsewhere it is 0.
  // A skip above 255 makes none 0xFF, which forces keep to 0 throughout. The comparison uses v
  // before masking.
  for (int i = from; i < to; ++i) {
    const uint8_t v = values[i];
    const uint8_t keep = static_cast<uint8_t>((v == skipped ? 0xFF : 0x00) & ~none);
    row[i] = static_cast<uint8_t>((row[i] & keep) | (v & mask & ~keep));
  }
  ++Graph.Changes;
}

void GetPixelRow(Coord x, Coord y, uint8_t* values, int count) {
  // Cleared first, so the values left of, right of, above or below the screen read 0 and only the
  // visible stretch is copied.
  std::fill(values, values + count, 0);
  if (y < 0 || y >= Graph.Height) return;
  const int from = std::max(0, -static_cast<int>(x)), to = std::min(count, Graph.Width - x);
  if (to > from) std::memcpy(values + from, Graph.Pixels.data() + static_cast<size_t>(y) * Graph.Width + x + from, static_cast<size_t>(to - from));
}

uint16_t ImageSize(Coord x1, Coord y1, Coord x2, Coord y2) {
  // Each side is at most 65536, so the product stays within 32 bits and the test against 0xFFFF is
  // reliable. A 16 x 16 image with four planes needs 6 + 2 * 4 * 16 = 134 bytes.
  uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1) + 1), h = static_cast<uint32_t>(std::abs(y2 - y1) + 1);
  uint32_t size = 6 + (w + 7) / 8 * Planes() * h;
  if (size > 0xFFFF) {
    Graph.Result = grError;
    return 0;
  }
  return static_cast<uint16_t>(size);
}

// The caller must supply the room; ImageSize gives enough for the same corners. The rows follow
// the four header bytes, each row holding its planes one after another.
void GetImage(Coord x1, Coord y1, Coord x2, Coord y2, void* buffer) {
  int l = std::min<int>(x1, x2), t = std::min<int>(y1, y2);
  int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  auto* out = static_cast<uint8_t*>(buffer);
  out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<uint8_t>((w - 1) >> 8);
  out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<uint8_t>((h - 1) >> 8);
  const int rowBytes = (w + 7) / 8, planes = Planes();
  uint8_t* data = out + 4;
  std::memset(data, 0, static_cast<size_t>(rowBytes) * planes * h);
  const bool inside = l >= 0 && t >= 0 && l + w <= Graph.Width && t + h <= Graph.Height;
  for (int r = 0; r < h; ++r) {
    uint8_t* row = data + static_cast<size_t>(r) * planes * rowBytes;
    // On the screen the row's pixels are read straight; off it as GetPixel reads them.
    const uint8_t* src = inside ? &Graph.Pixels[static_cast<size_t>(t + r) * Graph.Width + l] : nullptr;
    for (int c = 0; c < w; ++c) {
      const uint8_t v = src ? src[c] : static_cast<uint8_t>(GetPixel(static_cast<int16_t>(l + c), static_cast<int16_t>(t + r)));
      // The leftmost pixel takes the highest bit. Value 5 in column 9 sets 0x40 in byte 1 of
      // planes 0 and 2.
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (c % 8));
      for (int p = 0; p < planes; ++p)
        if (v & (1 << p)) row[p * rowBytes + c / 8] |= bit;
    }
  }
}

void PutImage(Coord x, Coord y, const void* buffer, int16_t mode) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  // The stored sizes are one less than the real ones. The buffer must have been made with the same
  // number of planes as the current mode, since that number is not stored.
  int w = (in[0] | (in[1] << 8)) + 1, h = (in[2] | (in[3] << 8)) + 1;
  const int rowBytes = (w + 7) / 8, planes = Planes();
  const uint8_t* data = in + 4;
  // The columns on the screen, the same for every row.
  const int c1 = std::max(0, -static_cast<int>(x)), c2 = std::min(w, Graph.Width - x);
  const uint8_t mask = Mask();
  for (int r = 0; r < h; ++r) {
    int sy = y + r;
    // Rows off the screen are skipped, but r still counts them, so the visible rows read their own
    // data.
    if (sy < 0 || sy >= Graph.Height || c1 >= c2) continue;
    const uint8_t* row = data + static_cast<size_t>(r) * planes * rowBytes;
    uint8_t* dst = Graph.Pixels.data() + static_cast<size_t>(sy) * Graph.Width;
    for (int c = c1; c < c2; ++c) {
      uint8_t v = 0;
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (c % 8));
      for (int p = 0; p < planes; ++p)
        if (row[p * rowBytes + c / 8] & bit) v |= 1 << p;
      v &= mask;
      uint8_t& px = dst[x + c];
      switch (mode) {
        case XORPut: px ^= v; break;
        case OrPut: px |= v; break;
        case AndPut: px &= v; break;
        case NotPut: px = static_cast<uint8_t>(~v) & mask; break;
        default: px = v; break;
      }
    }
    MarkRowsDrawn(sy, sy);
  }
  ++Graph.Changes;
}

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  Graph.TextFont = font;
  Graph.TextDirection = direction;
  // Size 0 counts as 1; otherwise characters would have no pixels and no width.
  Graph.TextSize = size == 0 ? 1 : size;
}

void OutTextXY(Coord x, Coord y, std::string_view text) {
  const int s = Graph.TextSize;
  // An int, so long text runs off the right edge and is clipped there, where a 16-bit position
  // could wrap.
  int cx = x;
  for (unsigned char ch : text) {
    for (int row = 0; row < 8; ++row) {
      uint8_t bits = Font8x8[ch][row];
      for (int col = 0; col < 8; ++col) {
        // Bit 7 is the left column. Just the inked dots are drawn, as squares of s by s pixels, so
        // the background shows through.
        if (!(bits & (0x80 >> col))) continue;
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx)
            Plot(cx + col * s + dx, y + row * s + dy, static_cast<uint8_t>(Graph.Colour), CopyPut);
      }
    }
    cx += 8 * s;
  }
  ++Graph.Changes;
}

void OutText(std::string_view text) {
  OutTextXY(Graph.CpX, Graph.CpY, text);
  // The current point moves right by the text's full width: three characters at size 2 move it 48
  // pixels. OutTextXY itself leaves it in place.
  Graph.CpX = static_cast<int16_t>(Graph.CpX + 8 * Graph.TextSize * static_cast<int>(text.size()));
}
