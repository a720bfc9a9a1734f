// The settings file and the picture it remembers, reopened at start-up: the
// name read, the picture drawn from the canvas corner at full size, files
// that are not pictures or cannot be read, and the real program's round trip.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/mainloop.h"
#include "common/texts.h"
#include "machine/dos.h"
#include "machine/heap.h"
#include "program_support.h"
#include "tools/toolbox.h"

namespace {

using namespace script;

namespace fs = std::filesystem;

// The screen start-up leaves for the settings file that names no picture.
std::vector<uint8_t> EmptyStart() {
  TempDir dir;
  StartProgram(dir, "");
  return Graph.Pixels;
}

// The window with Name in the name field, drawn on the in-process screen
// over a copy of Screen.
std::vector<uint8_t> WithName(const std::vector<uint8_t>& screen, const std::string& name) {
  const std::vector<uint8_t> keep = Graph.Pixels;
  Graph.Pixels = screen;
  SetFillStyle(SolidFill, 7);
  Bar(120, 62, 425, 82);
  DrawHzText(120, 65, name, 0);
  std::vector<uint8_t> result = Graph.Pixels;
  Graph.Pixels = keep;
  return result;
}

struct ReloadCase {
  const char* Label;
  std::string Settings;
  bool Welcome;       // the welcome box is shown first
  const char* Name;   // the picture's name afterwards
  const char* Drawn;  // the host file drawn from (22, 87), or none
};

TEST(StartUpReload, TheRememberedPictureIsDrawnFromTheCanvasCorner) {
  const std::map<std::string, std::string> files = {
      {"PIC.GSG", GsgFile(120, 70, 0, [](int x, int y) { return (x + y) % 9 == 0 ? 0 : Pattern(x, y, 1); })},
      {"LARKSPEN", GsgFile(40, 30, 0, [](int x, int y) { return Pattern(x, y, 2); })},
      {"NOTE.TXT", "this is no picture"},
      {"RO.GSG", GsgFile(20, 20, 0, [](int x, int y) { return Pattern(x, y, 7); })},
      {"TRUNC.GSG", GsgFile(100, 50, 0, [](int x, int y) { return Pattern(x, y, 3); }).substr(0, 20 + 777)},
  };
  const ReloadCase cases[] = {
      {"the marker and an existing picture", "larkspen\r\nPIC.GSG\r\n", false, "PIC.GSG", "PIC.GSG"},
      {"the name in other letters", "larkspen\r\npic.gsg\r\n", false, "pic.gsg", "PIC.GSG"},
      {"a read-only picture is read like any other", "larkspen\r\nRO.GSG\r\n", false, "RO.GSG", "RO.GSG"},
      {"lines ended by LF alone", "larkspen\nPIC.GSG\n", false, "PIC.GSG", "PIC.GSG"},
      {"the marker in capitals: the first line is the name", "LARKSPEN\r\n", true, "LARKSPEN", "LARKSPEN"},
      {"the marker and no second line", "larkspen\r\n", false, Text::Untitled.Chinese, nullptr},
      {"a name that is not there", "larkspen\r\nNOFILE.GSG\r\n", false, Text::Untitled.Chinese, nullptr},
      {"a directory of that name", "larkspen\r\nDIR.GSG\r\n", false, Text::Untitled.Chinese, nullptr},
      {"a file that is not GSG keeps its name", "larkspen\r\nNOTE.TXT\r\n", false, "NOTE.TXT", nullptr},
      {"a truncated picture draws the pixels it holds", "larkspen\r\nTRUNC.GSG\r\n", false, "TRUNC.GSG",
       "TRUNC.GSG"},
  };
  const std::vector<uint8_t> empty = EmptyStart();
  for (const ReloadCase& c : cases) {
    TempDir dir;
    for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
    MakeReadOnly(dir / "RO.GSG");
    fs::create_directory(dir / "DIR.GSG");
    StartProgram(dir, c.Welcome ? "wait 30\nsnap welcome.png\n" + OnlyButton() : "", c.Settings);
    EXPECT_EQ(App.PictureName, c.Name) << c.Label;
    EXPECT_EQ(Exists(dir / "welcome.png"), c.Welcome) << c.Label;
    std::vector<uint8_t> expect = WithName(empty, c.Name);
    if (c.Drawn) expect = DrawnOver(expect, files.at(c.Drawn), 22, 87);
    EXPECT_TRUE(Graph.Pixels == expect) << c.Label;
    EXPECT_EQ(Heap.BlocksInUse, 0u) << c.Label;
  }
}

// A remembered picture too large for the canvas (over 597 x 312) is drawn
// from (22, 87) and cut where the canvas ends, at (617, 397): the frame, the
// palette and the swatch stay as they were.
TEST(StartUpReload, ARememberedPictureLargerThanTheCanvasIsDrawnWithinIt) {
  const std::vector<uint8_t> empty = EmptyStart();
  struct Case {
    const char* Label;
    std::string File;
  };
  const Case cases[] = {
      {"the whole screen's size", GsgFile(640, 480, 0, [](int x, int y) { return Pattern(x, y, 4); })},
      {"one pixel too large each way", GsgFile(598, 313, 0, [](int x, int y) { return Pattern(x, y, 8); })},
      {"one pixel too wide", GsgFile(598, 312, 0, [](int x, int y) { return Pattern(x, y, 10); })},
      {"one pixel too high", GsgFile(597, 313, 0, [](int x, int y) { return Pattern(x, y, 11); })},
      {"one column 65535 rows high", GsgFile(1, 65535, 0, [](int, int y) { return 1 + y % 15; })},
      {"one row 65535 columns wide", GsgFile(65535, 1, 0, [](int x, int) { return 1 + x % 15; })},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "BIG.GSG", c.File);
    StartProgram(dir, "", "larkspen\r\nBIG.GSG\r\n");
    EXPECT_EQ(App.PictureName, "BIG.GSG") << c.Label;
    EXPECT_EQ(FirstDifference(Graph.Pixels, DrawnOver(WithName(empty, "BIG.GSG"), c.File, 22, 87, CX2, CY2)), "")
        << c.Label;
  }
}

// A remembered picture that fits (up to 597 x 312) is drawn at the start
// exactly as Open draws it: the largest reach one column and one row past
// the canvas onto its frame, column 618 and row 398.
TEST(StartUpReload, ARememberedPictureThatFitsIsDrawnAsOpenDrawsIt) {
  const std::vector<uint8_t> empty = EmptyStart();
  struct Case {
    const char* Label;
    uint16_t W, H;
  };
  const Case cases[] = {
      {"the size from-png --fit window makes of a wide photograph", 597, 299},
      {"the largest that fits", 597, 312},
      {"the canvas picture's own size", 596, 311},
      {"the largest height, narrow", 40, 312},
  };
  for (const Case& c : cases) {
    const std::string file = GsgFile(c.W, c.H, 0, [](int x, int y) { return Pattern(x, y, 12); });
    TempDir started, opened;
    WriteFile(started / "FIT.GSG", file);
    StartProgram(started, "", "larkspen\r\nFIT.GSG\r\n");
    const std::vector<uint8_t> atStart = Graph.Pixels;
    EXPECT_EQ(FirstDifference(atStart, DrawnOver(WithName(empty, "FIT.GSG"), file, 22, 87)), "") << c.Label;
    if (c.W == 597) {
      EXPECT_EQ(atStart[88 * 640 + 618], Pattern(596, 1, 12)) << c.Label << ": column 618";
    }
    // File, Open of the same file draws the same screen.
    WriteFile(opened / "FIT.GSG", file);
    StartProgram(opened, script::Move(600, 20) + script::File(1) + script::Answer("FIT.GSG") +
                             script::Move(600, 20) + script::Shot("open.png") + script::EndInWindow());
    MainLoop();
    Snapshot open;
    ASSERT_TRUE(ReadSnapshot(opened / "open.png", open)) << c.Label;
    EXPECT_EQ(FirstDifference(open.Pixels, atStart), "") << c.Label;
  }
}

// Each file operation of the reload fails in turn (open, header, chunks of 40
// and 10 rows, close): the canvas stays empty with the name shown and
// start-up goes on; a failing close comes after the whole picture was read.
TEST(StartUpReload, ARememberedPictureThatCannotBeReadLeavesTheCanvasEmpty) {
  const std::string picture = GsgFile(100, 50, 0, [](int x, int y) { return Pattern(x, y, 5); });
  const std::vector<uint8_t> empty = EmptyStart();
  auto start = [&](TempDir& dir, int64_t failAt, const std::string& script) {
    WriteFile(dir / "quilmara.dat", "larkspen\r\nPIC.GSG\r\n");
    WriteFile(dir / "PIC.GSG", picture);
    CopyRuntimeFiles(dir.Path);
    StartHeadless(script, dir.Path);
    Dos.Faults = DosFaultSwitch{failAt, 0};
    StartUp();
  };
  int64_t pre = 0;
  {
    TempDir dir;
    start(dir, int64_t{1} << 60, "");
    pre = Dos.Faults.Count - 5;
    ASSERT_GE(pre, 0);
    ASSERT_TRUE(Graph.Pixels == DrawnOver(WithName(empty, "PIC.GSG"), picture, 22, 87));
  }
  for (int64_t n = 1; n <= 5; ++n) {
    const std::string label = "operation " + std::to_string(n) + " of the reload fails";
    TempDir dir;
    start(dir, pre + n, Move(600, 20) + File(2) + Shot("new.png") + EndInWindow());
    EXPECT_GE(Dos.Faults.Count, pre + n) << label;
    Dos.Faults = DosFaultSwitch{};
    EXPECT_EQ(App.PictureName, "PIC.GSG") << label;
    const std::vector<uint8_t> expect =
        n == 5 ? DrawnOver(WithName(empty, "PIC.GSG"), picture, 22, 87) : WithName(empty, "PIC.GSG");
    EXPECT_TRUE(Graph.Pixels == expect) << label;
    // Start-up set the starting values and the main loop runs.
    EXPECT_EQ(App.CurrentTool, Tool::Pen) << label;
    EXPECT_EQ(App.WorkFileName, "*.GSG") << label;
    MainLoop();
    EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << label;
    EXPECT_EQ(Heap.BlocksInUse, 0u) << label;
  }
}

// The real program: the remembered picture is drawn with its name, and the
// settings file written at the end names it again.
TEST(StartUpReload, TheRealProgramReopensTheLastPictureAndRemembersItAgain) {
  const std::string picture = GsgFile(200, 100, 0, [](int x, int y) { return Pattern(x, y, 6); });
  RunOptions o;
  o.Files["quilmara.dat"] = "larkspen\r\nCAT.GSG\r\n";
  o.Files["CAT.GSG"] = picture;
  o.Script = "wait 30\nsnap start.png\n" + EndInWindow() + "wait 30\nkey Enter\n";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(r / "quilmara.dat"), "larkspen\r\nCAT.GSG\r\n");
  Snapshot start;
  ASSERT_TRUE(ReadSnapshot(r / "start.png", start));
  const std::vector<uint8_t> empty = EmptyStart();
  EXPECT_TRUE(start.Pixels == DrawnOver(WithName(empty, "CAT.GSG"), picture, 22, 87));
}

}  // namespace

namespace {

// A picture whose header claims 65535 x 65535 pixels (a sparse file of 4 GB:
// ten rows of pixels, then zeros, the transparent colour), and the same ten
// rows in a picture of 65535 x 10.
constexpr uint64_t kHugeSide = 65535;
std::string TenRows() {
  std::string rows(kHugeSide * 10, '\0');
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<char>(Pattern(static_cast<int>(i % kHugeSide), static_cast<int>(i / kHugeSide), 9));
  return rows;
}
void MakeHugePicture(const std::string& path) {
  WriteFile(path, GsgHeader(65535, 65535, 0) + TenRows());
  fs::resize_file(path, 20 + kHugeSide * kHugeSide);
}

// No reader takes memory for what a file claims beyond what can be drawn:
// the start-up reload, Open in full-screen mode and the block read of the
// huge picture read only the rows and columns that reach the screen (or the
// canvas), in an address space far smaller than the picture, and draw what
// the ten-row picture draws.
TEST(HugePictures, ReadersReadOnlyWhatCanReachTheScreen) {
  struct Case {
    const char* Label;
    std::string Settings;
    std::string Steps;
  };
  const Case cases[] = {
      {"the start-up reload", "larkspen\r\nBIG.GSG\r\n", ""},
      {"Open in full-screen mode", kSettingsFile,
       Screen(1) + No() + OnlyButton() + FullScreenBar(1) + Item(kFileMenu, 1) + Answer("BIG")},
      {"the block read", kSettingsFile, Edit(5) + Answer("BIG") + CloseMessage() + Click(300, 200, "both")},
  };
  for (const Case& c : cases) {
    std::string shown[2];
    for (int huge = 0; huge < 2; ++huge) {
      RunOptions o;
      o.Files["quilmara.dat"] = c.Settings;
      if (!huge) o.Files["BIG.GSG"] = GsgHeader(65535, 10, 0) + TenRows();
      else o.Prepare = [](const std::string& dir) { MakeHugePicture(dir + "/BIG.GSG"); };
      o.MemoryLimit = int64_t{512} << 20;
      o.Script = "move 600 20\nwait 30\n" + c.Steps + "wait 50\nsnap shown.png\n";
      const RunResult r = RunQuilmara(o);
      EXPECT_EQ(r.ExitCode, 124) << c.Label << (huge ? ", huge" : "") << ": the script ran to its end\n" << r.Err;
      shown[huge] = ReadFile(r / "shown.png");
    }
    EXPECT_FALSE(shown[0].empty()) << c.Label;
    EXPECT_EQ(shown[1], shown[0]) << c.Label;
  }
}

}  // namespace
