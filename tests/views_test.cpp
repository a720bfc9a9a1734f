// The host's views on their own: the keys panel's lines come from the window
// keys' table, its texts in both languages are the 8 x 16 font's and the
// font file's glyphs, 4 pixels inside its frame; the README gives the same
// keys; the magnifier's squares, grid, outline and steps; and a script's
// magnify, which no snapshot shows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/keyspanel.h"
#include "host/magnifier.h"
#include "host/windowkeys.h"
#include "machine/config.h"
#include "program_support.h"
#include "support.h"

extern const uint8_t Font8x16[256][16];

namespace {

constexpr uint32_t kFace = 0xFFAAAAAA, kBlue = 0xFF0000AA, kBlack = 0xFF000000;

// ------------------------------------------------------------ the keys panel

TEST(KeysPanel, ListsEachListedWindowKeyInTheTablesOrderWithWhatItDoes) {
  for (int i = 0; i < WindowKeyCount; ++i)
    EXPECT_NE(LabelOf(WindowKeys[i]), nullptr) << WindowKeys[i].Key << " has no label for the panel";
  for (const Language lang : {Language::English, Language::Chinese}) {
    Machine.Lang = lang;
    const std::vector<KeysPanelRow> rows = KeysPanelRows();
    size_t at = 0;
    for (int i = 0; i < WindowKeyCount; ++i) {
      const WindowKey& k = WindowKeys[i];
      if (!k.Listed) continue;
      ASSERT_LT(at, rows.size()) << k.Key;
      EXPECT_EQ(rows[at].Key, k.Key);
      EXPECT_EQ(rows[at].What, lang == Language::English ? LabelOf(k)->English : LabelOf(k)->Chinese) << k.Key;
      ++at;
    }
    EXPECT_EQ(at, rows.size());
  }
  Machine.Lang = Language::Chinese;
  // Each thing the keys do is listed once.
  std::set<std::pair<HostKey, WindowRequest>> things;
  for (int i = 0; i < WindowKeyCount; ++i)
    if (WindowKeys[i].Listed) {
      EXPECT_TRUE(things.insert({WindowKeys[i].Does, WindowKeys[i].Request}).second) << WindowKeys[i].Key;
    }
}

// The panel composed in a language, with drive C: at a folder that holds the
// font file, as the program's start folder does.
struct ComposedPanel {
  std::vector<uint32_t> Px;
  int W = 0, H = 0;
  uint32_t At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
};
ComposedPanel Compose(Language lang, int scale) {
  TempDir dir;
  CopyRuntimeFiles(dir.Path);
  StartHeadless("", dir.Path);
  Machine.Lang = lang;
  ComposedPanel p;
  ComposeKeysPanel(scale, p.Px, p.W, p.H);
  Machine.Lang = Language::Chinese;
  return p;
}

// The glyph of a GB2312 character as the font file holds it.
std::vector<uint8_t> Glyph(uint8_t b1, uint8_t b2) {
  std::ifstream in(QUILMARA_HZK16, std::ios::binary);
  in.seekg(((b1 - 0xA1) * 94 + (b2 - 0xA1)) * 32);
  std::vector<uint8_t> rows(32);
  in.read(reinterpret_cast<char*>(rows.data()), 32);
  return rows;
}

// Where a text of the panel differs from its characters drawn from (X, Y)
// in Ink over the face: ASCII the 8 x 16 font's, GB2312 the font file's.
std::string TextDifference(const ComposedPanel& p, int x, int y, const std::string& text, uint32_t ink) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    const bool pair = b >= 0x80 && i + 1 < text.size();
    const std::vector<uint8_t> glyph = pair ? Glyph(b, static_cast<uint8_t>(text[i + 1])) : std::vector<uint8_t>{};
    const int width = pair ? 16 : 8;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < width; ++c) {
        const bool set = pair ? (glyph[2 * r + c / 8] & (0x80 >> (c % 8))) : (Font8x16[b][r] & (0x80 >> c));
        if (p.At(x + c, y + r) != (set ? ink : kFace))
          return "character " + std::to_string(i) + " of \"" + text + "\" at (" + std::to_string(x + c) + ", " +
                 std::to_string(y + r) + ")";
      }
    x += width;
    if (pair) ++i;
  }
  return "";
}

TEST(KeysPanel, ShowsItsKeysAndLabelsInTheFontsFourPixelsInsideItsFrame) {
  for (const Language lang : {Language::English, Language::Chinese}) {
    const std::string label = lang == Language::English ? "English" : "Chinese";
    Machine.Lang = lang;
    const KeysPanelLayout l = LayOutKeysPanel();
    const std::vector<KeysPanelRow> rows = KeysPanelRows();
    const std::string manual = KeysPanelManual();
    Machine.Lang = Language::Chinese;
    const ComposedPanel p = Compose(lang, 1);
    ASSERT_EQ(p.W, l.Width) << label;
    ASSERT_EQ(p.H, l.Height) << label;
    // A black outline round a raised bevel.
    for (int x = 0; x < p.W; ++x) EXPECT_EQ(p.At(x, 0), kBlack) << label;
    for (int y = 0; y < p.H; ++y) EXPECT_EQ(p.At(p.W - 1, y), kBlack) << label;
    EXPECT_EQ(p.At(1, 5), 0xFFFFFFFFu) << label;
    EXPECT_EQ(p.At(p.W - 2, 5), 0xFF555555u) << label;
    // Each key and its label where the layout puts them.
    for (size_t i = 0; i < rows.size(); ++i) {
      const int y = l.FirstRowY + static_cast<int>(i) * l.RowPitch;
      EXPECT_EQ(TextDifference(p, l.KeyX, y, rows[i].Key, kBlue), "") << label;
      EXPECT_EQ(TextDifference(p, l.WhatX, y, rows[i].What, kBlack), "") << label;
    }
    // Below them the line that says where the manual is.
    EXPECT_GT(l.ManualY, l.FirstRowY + static_cast<int>(rows.size() - 1) * l.RowPitch + 16) << label;
    EXPECT_EQ(TextDifference(p, l.KeyX, l.ManualY, manual, kBlack), "") << label;
    // Nothing but the face within 4 pixels of the frame, on both sides.
    const int in = KeysPanelFrame;
    for (int y = in; y < p.H - in; ++y)
      for (int x = in; x < p.W - in; ++x) {
        const bool margin = x < in + 4 || x >= p.W - in - 4 || y < in + 4 || y >= p.H - in - 4;
        if (margin && p.At(x, y) != kFace) {
          ADD_FAILURE() << label << ": ink at (" << x << ", " << y << "), nearer its frame than 4 pixels";
          break;
        }
      }
    // At scale 2 each pixel is a square of 2.
    const ComposedPanel two = Compose(lang, 2);
    ASSERT_EQ(two.W, 2 * p.W);
    for (int y = 0; y < two.H; ++y)
      for (int x = 0; x < two.W; ++x)
        if (two.At(x, y) != p.At(x / 2, y / 2)) {
          ADD_FAILURE() << label << ": scale 2 at (" << x << ", " << y << ")";
          y = two.H;
          break;
        }
  }
}

// The README's table of the window keys, at the top of its usage section,
// gives every key the panel lists, with what the panel says it does.
TEST(KeysPanel, TheReadmeGivesTheSameKeys) {
  const std::string readme = ReadFile(std::string(QUILMARA_SOURCE_DIR) + "/README.md");
  const size_t from = readme.find("## Using the program");
  ASSERT_NE(from, std::string::npos);
  const size_t to = readme.find("\n## ", from + 1);
  const std::string usage = readme.substr(from, to - from);
  Machine.Lang = Language::English;
  for (const KeysPanelRow& r : KeysPanelRows())
    EXPECT_NE(usage.find("| **" + r.Key + "** | " + r.What), std::string::npos) << r.Key << " | " << r.What;
  Machine.Lang = Language::Chinese;
}

// ------------------------------------------------------------ the magnifier

TEST(MagnifierView, ShowsEachPixelAsASquareWithTheGridFrom6xAndThePointersPixelOutlined) {
  FrameState f;
  f.Width = 640;
  f.Height = 480;
  f.Picture.assign(640 * 480, 0);
  for (int i = 0; i < 16; ++i) f.Colours[i] = 0xFF000000u | (0x111111u * static_cast<uint32_t>(i));
  f.Picture[100 * 640 + 103] = 9;  // a dot right of the pointer's pixel
  for (const int m : MagnifierSteps) {
    for (const int scale : {1, 3}) {
      MagnifierState mag;
      mag.Magnification = m;
      std::vector<uint32_t> v;
      ComposeMagnifier(mag, f, 100, 100, scale, v);
      const int side = MagnifierSide * scale, cell = m * scale, cells = MagnifierInside / m;
      ASSERT_EQ(v.size(), static_cast<size_t>(side) * side);
      const auto at = [&](int x, int y) { return v[static_cast<size_t>(y) * side + x]; };
      // The dot's square: (103 - (100 - cells / 2)) cells from the inside's corner.
      const int x1 = scale + (3 + cells / 2) * cell, y1 = scale + (cells / 2) * cell;
      for (int dy = 0; dy < cell; ++dy)
        for (int dx = 0; dx < cell; ++dx) {
          if (x1 + dx >= side - scale) continue;  // the frame's side, at 2x the dot is near it
          const bool line = m >= 6 && (dx == 0 || dy == 0);
          const uint32_t got = at(x1 + dx, y1 + dy);
          if (line) {
            EXPECT_EQ(got, f.Colours[9] ^ 0x282828u) << m << "x " << dx << "," << dy;
          } else if (dx >= 2 && dy >= 2) {
            EXPECT_EQ(got, f.Colours[9]) << m << "x " << dx << "," << dy;
          }
        }
      // The pointer's pixel, of colour 0, is ringed in white, then black.
      const int px = scale + (cells / 2) * cell;
      EXPECT_EQ(at(px - 1, y1 + cell / 2), 0xFFFFFFFFu) << m << "x";
      EXPECT_EQ(at(px - 2, y1 + cell / 2), 0xFF000000u) << m << "x";
      // The frame all round.
      EXPECT_EQ(at(0, 0), 0xFF808080u);
      EXPECT_EQ(at(side - 1, side / 2), 0xFF808080u);
    }
  }
  // Off the screen: a colour no pixel has.
  MagnifierState mag;
  std::vector<uint32_t> v;
  ComposeMagnifier(mag, f, 0, 0, 1, v);
  EXPECT_EQ(v[static_cast<size_t>(5) * MagnifierSide + 5], 0xFF202028u);
}

TEST(MagnifierView, StepsFrom2xTo16xAndStopsAtTheEnds) {
  MagnifierState m;
  EXPECT_EQ(m.Magnification, 4);
  std::vector<int> up;
  while (StepMagnification(m, 1)) up.push_back(m.Magnification);
  EXPECT_EQ(up, (std::vector<int>{6, 8, 12, 16}));
  EXPECT_FALSE(StepMagnification(m, 1));
  std::vector<int> down;
  while (StepMagnification(m, -1)) down.push_back(m.Magnification);
  EXPECT_EQ(down, (std::vector<int>{12, 8, 6, 4, 3, 2}));
  EXPECT_EQ(m.Magnification, 2);
}

TEST(MagnifierScript, MagnifyTogglesTheViewAndNoSnapshotShowsIt) {
  using namespace script;
  // The same session with and without the magnifier shown at every step:
  // the same snapshots.
  const std::string steps[] = {Drag(100, 150, 300, 200), Shape(3), Drag(320, 120, 420, 220), Bar(3)};
  std::string plain, magnified;
  for (size_t i = 0; i < std::size(steps); ++i) {
    plain += steps[i] + Shot("s" + std::to_string(i) + ".png");
    magnified += "magnify\n" + steps[i] + Shot("s" + std::to_string(i) + ".png") + "magnify\nmagnify\n";
  }
  RunOptions o;
  o.Files["quilmara.dat"] = kSettingsFile;
  o.Script = plain + Key("Esc") + EndInWindow() + Key("Enter");
  RunResult a = RunQuilmara(o);
  o.Script = magnified + Key("Esc") + EndInWindow() + Key("Enter");
  RunResult b = RunQuilmara(o);
  ASSERT_EQ(a.ExitCode, 0) << a.Err;
  ASSERT_EQ(b.ExitCode, 0) << b.Err;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const std::string name = "s" + std::to_string(i) + ".png";
    EXPECT_EQ(ReadFile(b / name), ReadFile(a / name)) << name;
    EXPECT_FALSE(ReadFile(a / name).empty()) << name;
  }
  // In this process: each magnify shows or hides the view.
  TempDir dir;
  StartHeadless("magnify\nwait 1\nmagnify\nwait 1\nmagnify\n", dir.Path);
  EXPECT_FALSE(Magnifier.Shown);
  while (HostMicroseconds() < 500) PollMouse();
  EXPECT_TRUE(Magnifier.Shown);
  while (HostMicroseconds() < 1500) PollMouse();
  EXPECT_FALSE(Magnifier.Shown);
  while (HostMicroseconds() < 2500) PollMouse();
  EXPECT_TRUE(Magnifier.Shown);
}

}  // namespace
