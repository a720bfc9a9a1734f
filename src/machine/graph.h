// The BGI graphics library: mode set-up, colours, lines, areas, pixels, images
// and 8 x 8 text over an in-memory screen of pixel values, shown by the display
// backend (a window or the headless screen).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Drivers and modes that detection reports.
inline constexpr int16_t Detect = 0;
inline constexpr int16_t CGA = 1;
inline constexpr int16_t EGA = 3;
inline constexpr int16_t HercMono = 7;
inline constexpr int16_t VGA = 9;
inline constexpr int16_t CGAHi = 4;
inline constexpr int16_t EGAHi = 1;
inline constexpr int16_t HercMonoHi = 0;
inline constexpr int16_t VGAHi = 2;

// GraphResult codes.
inline constexpr int16_t grOk = 0;
inline constexpr int16_t grNoInitGraph = -1;
inline constexpr int16_t grNotDetected = -2;
inline constexpr int16_t grFileNotFound = -3;
inline constexpr int16_t grInvalidDriver = -4;
inline constexpr int16_t grNoLoadMem = -5;
inline constexpr int16_t grError = -11;

// Line styles and thicknesses.
inline constexpr uint16_t SolidLn = 0;
inline constexpr uint16_t DottedLn = 1;
inline constexpr uint16_t CenterLn = 2;
inline constexpr uint16_t DashedLn = 3;
inline constexpr uint16_t UserBitLn = 4;
inline constexpr uint16_t NormWidth = 1;
inline constexpr uint16_t ThickWidth = 3;

// Fill styles.
inline constexpr uint16_t EmptyFill = 0;
inline constexpr uint16_t SolidFill = 1;

// Write modes of lines and rectangles, and the put modes of PutImage.
inline constexpr int16_t CopyPut = 0;
inline constexpr int16_t XORPut = 1;
inline constexpr int16_t OrPut = 2;
inline constexpr int16_t AndPut = 3;
inline constexpr int16_t NotPut = 4;
inline constexpr int16_t NormalPut = CopyPut;

// Text.
inline constexpr uint16_t DefaultFont = 0;
inline constexpr uint16_t HorizDir = 0;

// A screen coordinate as the library takes it: callers compute in int, and
// the value is narrowed here, once, to the signed 16 bits of a coordinate,
// wrapping as a 16-bit variable does.
struct Coord {
  int16_t Value;
  Coord(int v) : Value(static_cast<int16_t>(v)) {}
  operator int16_t() const { return Value; }
};

struct LineSettingsType {
  uint16_t LineStyle = SolidLn;
  uint16_t Pattern = 0xFFFF;
  uint16_t Thickness = NormWidth;
};

// The library's whole state; assigning a fresh one resets it (graphics mode off).
struct GraphState {
  bool Active = false;        // graphics mode is on
  bool EverActive = false;    // graphics mode was on at some time in this process
  int16_t Driver = 0;
  int16_t Mode = 0;
  int16_t Result = grOk;      // what GraphResult reports next
  int Width = 0;
  int Height = 0;
  int Colours = 16;           // 16, or 2 on the monochrome adapters
  std::vector<uint8_t> Pixels;  // Width * Height pixel values, row by row
  uint16_t Colour = 15;
  uint16_t BkColour = 0;
  LineSettingsType Line;
  uint16_t FillPattern = SolidFill;
  uint16_t FillColour = 15;
  int16_t WriteMode = CopyPut;
  int16_t CpX = 0;
  int16_t CpY = 0;
  uint16_t TextFont = DefaultFont;
  uint16_t TextDirection = HorizDir;
  uint16_t TextSize = 1;
  uint64_t Changes = 0;       // counts every change of what the screen shows
  // The rows drawn on since a display last looked (none while Top > Bottom):
  // a display compares only these with what it shows.
  int DirtyTop = 0;
  int DirtyBottom = -1;
};

extern GraphState Graph;

// Notes that the rows Top ... Bottom were drawn on.
inline void MarkRowsDrawn(int top, int bottom) {
  if (top < Graph.DirtyTop || Graph.DirtyTop > Graph.DirtyBottom) Graph.DirtyTop = top;
  if (bottom > Graph.DirtyBottom) Graph.DirtyBottom = bottom;
}

// Mode set-up. InitGraph detects the adapter, checks the driver file
// "EGAVGA.BGI" in the DOS directory Path (the current one when Path is empty),
// opens the display and clears the screen; on failure GraphResult reports why.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view path);
int16_t GraphResult();
std::string GraphErrorMsg(int16_t code);
void CloseGraph();
void ClearDevice();
int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();

// Colours.
void SetColor(uint16_t colour);
uint16_t GetColor();
void SetBkColor(uint16_t colour);
uint16_t GetBkColor();

// Lines. Patterns are applied from a line's first end point, bit 0 first.
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
void GetLineSettings(LineSettingsType& settings);
void SetWriteMode(int16_t mode);
// The write mode SetWriteMode set last (CopyPut or XORPut).
int16_t GetWriteMode();
void MoveTo(Coord x, Coord y);
void LineTo(Coord x, Coord y);
void Line(Coord x1, Coord y1, Coord x2, Coord y2);
void Rectangle(Coord x1, Coord y1, Coord x2, Coord y2);
int16_t GetX();
int16_t GetY();
void Circle(Coord x, Coord y, uint16_t radius);
void Arc(Coord x, Coord y, uint16_t startAngle, uint16_t endAngle, uint16_t radius);

// Areas.
struct FillSettingsType {
  uint16_t Pattern = SolidFill;
  uint16_t Colour = 15;
};

void SetFillStyle(uint16_t pattern, uint16_t colour);
void GetFillSettings(FillSettingsType& settings);
void Bar(Coord x1, Coord y1, Coord x2, Coord y2);
void FloodFill(Coord x, Coord y, uint16_t border);

// Pixels and images. An image buffer starts with its width - 1 and height - 1
// as two little-endian 16-bit words; ImageSize is 0 above 64 KB.
// PutPixel and GetPixel are inline: pictures travel through them one pixel at
// a time. A pixel outside the screen is not drawn and reads 0.
inline void PutPixel(Coord x, Coord y, uint16_t colour) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(Graph.Width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(Graph.Height))
    return;
  Graph.Pixels[static_cast<size_t>(y) * static_cast<size_t>(Graph.Width) + static_cast<size_t>(x)] =
      static_cast<uint8_t>(colour & (Graph.Colours == 2 ? 1 : 15));
  MarkRowsDrawn(y, y);
  ++Graph.Changes;
}
inline uint16_t GetPixel(Coord x, Coord y) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(Graph.Width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(Graph.Height))
    return 0;
  return Graph.Pixels[static_cast<size_t>(y) * static_cast<size_t>(Graph.Width) + static_cast<size_t>(x)];
}
// A row of pixels at once, for pictures read and written pixel by pixel:
// PutPixelRow draws Count values from (X, Y) to the right, skipping those
// equal to Skip (pass a value above 15 to skip none) and those off the
// screen; GetPixelRow reads Count values (0 outside the screen).
void PutPixelRow(Coord x, Coord y, const uint8_t* values, int count, int skip);
void GetPixelRow(Coord x, Coord y, uint8_t* values, int count);
uint16_t ImageSize(Coord x1, Coord y1, Coord x2, Coord y2);
void GetImage(Coord x1, Coord y1, Coord x2, Coord y2, void* buffer);
void PutImage(Coord x, Coord y, const void* buffer, int16_t mode);

// Text in the built-in 8 x 8 font.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size);
void OutText(std::string_view text);
void OutTextXY(Coord x, Coord y, std::string_view text);

// The screen of an adapter's graphics mode (a driver number as detection gives it).
void AdapterScreenSize(int16_t driver, int& width, int& height);
