// Shared helpers of the File menu and start-up tests: GSG files, the program
// started in this process, scripts that work the File menu and its dialogs,
// and checks of the texts the boxes and the name field show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "common/globals.h"
#include "platform/graph.h"
#include "screen/hztext.h"
#include "support.h"
#include "ui_support.h"

// ------------------------------------------------------------ GSG files

inline std::string GsgHeader(uint16_t w, uint16_t h, uint8_t transparent) {
  std::string s = {'Q', 'Z', static_cast<char>(w >> 8), static_cast<char>(w & 0xFF), static_cast<char>(h >> 8),
                   static_cast<char>(h & 0xFF), static_cast<char>(transparent)};
  return s + std::string(13, '\0');
}

// A picture of W x H pixels whose pixel (x, y) is Value(x, y).
inline std::string GsgFile(uint16_t w, uint16_t h, uint8_t transparent, const std::function<int(int, int)>& value) {
  std::string s = GsgHeader(w, h, transparent);
  s.reserve(s.size() + static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s += static_cast<char>(value(x, y));
  return s;
}

// A pattern of the colours 1 ... 15 that differs from one seed to the next.
inline int Pattern(int x, int y, int seed = 0) { return 1 + (x * 3 + y * 5 + seed * 7) % 15; }

// What SaveGsg writes for the rectangle as the in-process screen shows it now.
inline std::string ScreenAsGsg(int x1, int y1, int x2, int y2) {
  return GsgFile(static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1),
                 static_cast<uint8_t>(GetBkColor()), [&](int x, int y) { return Px(x1 + x, y1 + y); });
}

// The screen with a picture drawn at (X, Y), its transparent pixels skipped,
// cut only by the screen.
inline std::vector<uint8_t> DrawnOver(std::vector<uint8_t> screen, const std::string& file, int x0, int y0) {
  const int w = static_cast<uint8_t>(file[2]) * 256 + static_cast<uint8_t>(file[3]);
  const auto t = static_cast<uint8_t>(file[6]);
  for (size_t i = 20; i < file.size(); ++i) {
    const int x = x0 + static_cast<int>(i - 20) % w, y = y0 + static_cast<int>(i - 20) / w;
    const auto v = static_cast<uint8_t>(file[i]);
    if (v != t && x < 640 && y < 480) screen[y * 640 + x] = v;
  }
  return screen;
}

// The names of a host folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The names of a host folder without the snapshots the scripts wrote there.
inline std::vector<std::string> FilesBesideSnapshots(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& n : FilesIn(dir))
    if (n.size() < 4 || n.substr(n.size() - 4) != ".png") names.push_back(n);
  return names;
}

inline void MakeReadOnly(const std::string& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
}

// ------------------------------------------------------------ the program in this process

// The window's canvas on the 640 x 480 screen, and its inside.
constexpr int CX1 = 21, CY1 = 86, CX2 = 617, CY2 = 397;

inline const std::string kSettings = "larkspen\r\nNOFILE.GSG\r\n";

// Starts the program in this process with drive C: at Dir, the settings file
// given and the script; returns when start-up has set the starting values.
inline void StartProgram(const TempDir& dir, const std::string& script, const std::string& settings = kSettings) {
  WriteFile(dir / "quilmara.dat", settings);
  CopyRuntimeFiles(dir.Path);
  StartHeadless(script, dir.Path);
  StartUp();
}

// Paints the inside of the window's canvas with all 16 colours.
inline void PaintCanvas(int seed = 0) {
  for (int y = CY1 + 1; y < CY2; ++y)
    for (int x = CX1 + 1; x < CX2; ++x)
      PutPixel(x, y, static_cast<uint16_t>((x * 7 + y * 3 + seed) % 16));
}

// ------------------------------------------------------------ scripts

// The pointer off the canvas and off every control, where the scripts start.
inline const std::string kStart = "move 600 20\nwait 30\n";

// Clicks item K of the open File menu (Left 3, Top 60, Width 110). The
// pointer is moved off the menu first, so that the menu follows it to the item.
inline std::string MenuItem(int k) {
  return "move 300 20\nwait 30\nclick 50 " + std::to_string(83 + 35 * (k - 1)) + "\nwait 30\n";
}
// Opens the File menu by the menu-bar button "程序" and chooses item K:
// 1 open, 2 new, 3 path, 4 save, 5 save as, 6 delete, 7 exit.
inline std::string FileItem(int k) { return "click 55 30\nwait 30\n" + MenuItem(k); }
// Answers the text dialog with Text: the field is emptied first, then Enter.
inline std::string Answer(const std::string& text) {
  std::string s;
  for (int i = 0; i < 25; ++i) s += "key Backspace\n";
  if (!text.empty()) s += "type " + text + "\n";
  return s + "key Enter\nwait 30\n";
}
inline const std::string kPromptCancel = "click 275 186\nwait 30\n";
inline const std::string kMessageOk = "click 270 245\nwait 30\n";  // the message box's "确定 "
inline const std::string kFirst = "click 227 235\nwait 30\n";      // a two-button box's first button
inline const std::string kSecond = "click 312 235\nwait 30\n";     // ... and its second
inline const std::string kOnly = "click 262 235\nwait 30\n";       // a one-button box's button
inline std::string Snap(const std::string& file) { return "wait 30\nsnap " + file + "\n"; }
// Closes the window and answers the Exit question with "确定".
inline const std::string kQuit = "move 600 20\nwait 30\nclose\nwait 30\n" + kFirst;

// ------------------------------------------------------------ texts on the screen

struct TextAt {
  int X, Y;
  std::string Text;
};

// True when, inside the rectangle, the pixels of colour C in S are exactly
// the ink that Draw puts there in colour C over a face of another colour.
// The reference is drawn on the in-process screen, which is given back as it was.
inline bool ShowsInk(const Snapshot& s, int x1, int y1, int x2, int y2, int c, const std::function<void()>& draw) {
  const std::vector<uint8_t> keep = Graph.Pixels;
  const uint16_t colour = GetColor();
  SetFillStyle(SolidFill, c == 7 ? 1 : 7);
  Bar(x1, y1, x2, y2);
  SetColor(static_cast<uint16_t>(c));
  draw();
  int wrong = 0, ink = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      ink += Px(x, y) == c;
      wrong += (s.At(x, y) == c) != (Px(x, y) == c);
    }
  Graph.Pixels = keep;
  SetColor(colour);
  return wrong == 0 && ink > 0;
}

// The same for texts drawn with DrawHzText at their places.
inline bool ShowsTexts(const Snapshot& s, int x1, int y1, int x2, int y2, int c, const std::vector<TextAt>& texts) {
  return ShowsInk(s, x1, y1, x2, y2, c, [&] {
    for (const TextAt& t : texts)
      DrawHzText(t.X, t.Y, t.Text, static_cast<uint16_t>(c));
  });
}

// The text dialog's field (120, 120)-(330, 150) shows Text in white 8 x 8
// characters from (125, 135).
inline bool FieldShows(const Snapshot& s, const std::string& text) {
  return ShowsInk(s, 120, 120, 330, 150, 15, [&] {
    MoveTo(125, 135);
    OutText(text);
  });
}

// A headless screen with the font open in this process, for the reference
// texts of snapshots that the real program wrote.
inline void StartReferenceScreen(const TempDir& dir) {
  StartHeadlessGraphics("", dir.Path);
  Font = FontModuleState{};
  OpenFont("hzk16");
}

// The message box (150, 150)-(381, 271) with its title and text.
inline void ExpectMessageBox(const Snapshot& s, const std::string& title, const std::string& text,
                             const std::string& label) {
  EXPECT_EQ(s.At(150, 150), 15) << label << ": no message box";
  EXPECT_EQ(s.At(381, 271), 8) << label << ": no message box";
  EXPECT_EQ(s.At(153, 154), 1) << label << ": no message box";
  EXPECT_TRUE(ShowsTexts(s, 152, 153, 379, 175, 4, {{155, 158, title}})) << label << ": the title";
  EXPECT_TRUE(ShowsTexts(s, 152, 176, 379, 229, 0, {{170, 195, text}})) << label << ": the text";
}

// The choice box (150, 130)-(381, 261) with its title, captions and lines.
inline void ExpectChoiceBox(const Snapshot& s, const std::string& title, const std::string& caption1,
                            const std::string& caption2, const std::string& line1, const std::string& line2,
                            const std::string& label) {
  EXPECT_EQ(s.At(150, 130), 15) << label << ": no choice box";
  EXPECT_EQ(s.At(381, 261), 8) << label << ": no choice box";
  EXPECT_EQ(s.At(151, 131), 1) << label << ": no choice box";
  EXPECT_TRUE(ShowsTexts(s, 151, 131, 380, 154, 7, {{155, 136, title}})) << label << ": the title";
  std::vector<TextAt> lines;
  if (line2.empty()) lines = {{155, 180, line1}};
  else lines = {{155, 170, line1}, {155, 190, line2}};
  EXPECT_TRUE(ShowsTexts(s, 152, 155, 379, 217, 8, lines)) << label << ": the lines";
  if (caption2.empty()) {
    EXPECT_TRUE(ShowsTexts(s, 236, 221, 289, 249, 8, {{245, 228, caption1}})) << label << ": the button";
  } else {
    EXPECT_TRUE(ShowsTexts(s, 201, 221, 254, 249, 8, {{210, 228, caption1}})) << label << ": button 1";
    EXPECT_TRUE(ShowsTexts(s, 286, 221, 339, 249, 8, {{295, 228, caption2}})) << label << ": button 2";
  }
}

// The name field (120, 62)-(425, 82): light grey with Name in black at (120, 65).
inline void ExpectNameField(const Snapshot& s, const std::string& name, const std::string& label) {
  EXPECT_TRUE(ShowsTexts(s, 120, 62, 425, 82, 0, {{120, 65, name}})) << label << ": the name field";
  int other = 0;
  for (int y = 62; y <= 82; ++y)
    for (int x = 120; x <= 425; ++x) other += s.At(x, y) != 0 && s.At(x, y) != 7;
  EXPECT_EQ(other, 0) << label << ": the name field holds more than its name";
}
