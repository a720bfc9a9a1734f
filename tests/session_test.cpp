// A whole session of the real program, driven by a script as a user would
// work: painting with each tool, a block defined, moved, saved and read back
// elsewhere, full-screen editing and the way back, the picture saved and the
// program left through the File menu. Every file written is checked against
// the screen as it was just before it was written, and the settings file
// against the picture's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "program_support.h"

namespace {

using namespace script;

// The snapshot with the block outline on (X1, Y1)-(X2, Y2) taken off: the
// red dotted rectangle drawn once more in XOR mode by the graphics library.
Snapshot WithoutOutline(Snapshot s, int x1, int y1, int x2, int y2) {
  TempDir dir;
  StartHeadlessGraphics("", dir.Path);
  Graph.Pixels = s.Pixels;
  SetLineStyle(DottedLn, 0, NormWidth);
  SetColor(4);
  SetWriteMode(XORPut);
  Rectangle(x1, y1, x2, y2);
  EXPECT_NE(Graph.Pixels, s.Pixels) << "the outline was on the screen";
  s.Pixels = Graph.Pixels;
  return s;
}

Snapshot Read(const RunResult& r, const std::string& name) {
  Snapshot s;
  EXPECT_TRUE(ReadSnapshot(r / name, s)) << name;
  if (s.Pixels.empty()) s = Snapshot{640, 480, std::vector<uint8_t>(640 * 480, 255), {}};
  return s;
}

TEST(Session, PaintEditSaveAndLeaveAsAUserWould) {
  const std::string session =
      Shot("start.png") +
      // The pen, white, two pixels wide.
      Drag(100, 120, 250, 130) + Shot("pen.png") +
      // A red drawing colour from the palette, then the medium brush.
      Click(420, 420) + Tools(2) + Item(kBrushMenu, 2) + Drag(300, 120, 400, 140) + Shot("brush.png") +
      // The ruler, the rectangle and the circle.
      Shape(4) + Drag(100, 200, 250, 260) + Shot("line.png") + Shape(3) + Drag(300, 200, 400, 260) +
      Shot("rectangle.png") + Shape(1) + Click(500, 200) + Click(530, 200, "right") + Shot("circle.png") +
      // The block over the pen and brush strokes, saved to a file.
      Edit(2) + Drag(90, 110, 420, 150) + Shot("block.png") + Edit(7) + Answer("BLK") + CloseMessage() +
      // Moved lower down, then the file read back below it.
      Edit(4) + CloseMessage() + Click(150, 280, "both") + Shot("moved.png") + Edit(5) + Key("Enter") +
      CloseMessage() + Click(200, 340, "both") + Shot("read.png") +
      // Full-screen editing, saving the window's picture first.
      Screen(1) + Yes() + Answer("PIC1") + CloseMessage() + OnlyButton() + Drag(100, 100, 300, 300) +
      Shot("full.png") +
      // Back to the window, saving the full-screen picture.
      FullScreenBar(2) + Item(kEditMenu, 8) + Item(kScreenMenu, 2) + Yes() + Answer("PIC2") + Shot("window.png") +
      // A last stroke, the picture saved under a new name, and the exit.
      Drag(100, 350, 300, 380) + Shot("final.png") + Bar(1) + Item(kFileMenu, 5) + Answer("FINAL") +
      CloseMessage() + Bar(1) + Item(kFileMenu, 7) + Yes() + "wait 50\n" + Key("Enter");
  RunOptions o;
  o.Script = session;
  o.Files["quilmara.dat"] = kSettingsFile;
  const RunResult r = RunQuilmara(o);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;

  const Snapshot start = Read(r, "start.png");
  EXPECT_EQ(CountIn(start, 22, 87, 616, 396, 0), 595 * 310) << "no picture is reloaded";

  // Each tool drew where it was used.
  const Snapshot pen = Read(r, "pen.png");
  EXPECT_EQ(pen.At(100, 120), 15);
  EXPECT_EQ(pen.At(250, 130), 15);
  EXPECT_GT(CountIn(pen, 100, 118, 250, 132, 15), 2 * 150);
  const Snapshot brush = Read(r, "brush.png");
  EXPECT_EQ(CountIn(brush, 300, 120, 309, 129, 4), 100) << "a 10 x 10 square at the press";
  EXPECT_EQ(CountIn(brush, 400, 140, 409, 149, 4), 100) << "and at the release";
  EXPECT_EQ(CountIn(brush, 410, 150, 420, 160, 4), 0);
  EXPECT_EQ(CountIn(brush, 77, 421, 128, 452, 4), 52 * 32) << "the swatch is red";
  const Snapshot line = Read(r, "line.png");
  EXPECT_EQ(line.At(100, 200), 4);
  EXPECT_EQ(line.At(250, 260), 4);
  const Snapshot rectangle = Read(r, "rectangle.png");
  for (auto [x, y] : {std::pair{300, 200}, {400, 200}, {300, 260}, {400, 260}, {350, 200}, {300, 230}})
    EXPECT_EQ(rectangle.At(x, y), 4) << x << "," << y;
  EXPECT_EQ(rectangle.At(350, 230), 0);
  const Snapshot circle = Read(r, "circle.png");
  for (auto [x, y] : {std::pair{530, 200}, {470, 200}, {500, 170}, {500, 230}})
    EXPECT_EQ(circle.At(x, y), 4) << x << "," << y;
  EXPECT_EQ(CountIn(circle, 495, 195, 505, 205, 4), 0) << "the centre mark is gone";

  // The block file holds the inside of the block as the screen showed it.
  const Snapshot block = Read(r, "block.png");
  ExpectGsgOf(ReadFile(r / "BLK.gsg"), block, 91, 111, 419, 149, 0, "BLK.gsg");

  // The move: the old place is blank, the block and its outline stand at the click.
  const Snapshot moved = Read(r, "moved.png");
  EXPECT_EQ(CountIn(moved, 90, 110, 420, 150, 0), 331 * 41);
  int wrong = 0;
  for (int y = 109; y <= 151; ++y)
    for (int x = 89; x <= 421; ++x) {
      const int v = block.At(x, y), at = 150 - 90 + x, row = 280 - 110 + y;
      if (v != 0) wrong += moved.At(at, row) != v;
    }
  EXPECT_EQ(wrong, 0) << "the moved block";

  // The file read back below it, its blank pixels letting the picture through.
  const Snapshot read = Read(r, "read.png");
  wrong = 0;
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 329; ++x) {
      const int v = block.At(91 + x, 111 + y);
      wrong += read.At(200 + x, 340 + y) != (v != 0 ? v : moved.At(200 + x, 340 + y));
    }
  EXPECT_EQ(wrong, 0) << "the block read back";

  // Full-screen mode saved the window's canvas before giving it up.
  // The block (the one moved, at (150, 280)-(480, 320)) was defined: its dotted
  // outline is not in the picture.
  ExpectGsgOf(ReadFile(r / "PIC1.gsg"), WithoutOutline(read, 150, 280, 480, 320), 22, 87, 617, 397, 0, "PIC1.gsg");
  const Snapshot full = Read(r, "full.png");
  EXPECT_EQ(full.At(100, 100), 4);
  EXPECT_EQ(full.At(300, 300), 4);
  EXPECT_EQ(full.At(150, 300), 0) << "the old picture is gone";
  // The way back saved the whole full-screen canvas.
  ExpectGsgOf(ReadFile(r / "PIC2.gsg"), full, 1, 3, 639, 479, 0, "PIC2.gsg");
  const Snapshot window = Read(r, "window.png");
  EXPECT_EQ(CountIn(window, 22, 87, 616, 396, 0), 595 * 310) << "the window comes back with an empty canvas";
  EXPECT_TRUE(SameIn(window, start, 0, 0, 639, 85)) << "the menu bar and the untitled name field";

  // The last save and the settings file.
  ExpectGsgOf(ReadFile(r / "FINAL.gsg"), Read(r, "final.png"), 22, 87, 617, 397, 0, "FINAL.gsg");
  EXPECT_EQ(ReadFile(r / "quilmara.dat"), "larkspen\r\nFINAL.gsg\r\n");

  // No other file was made: the block move kept its picture in no file of the folder.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(r.Dir)) {
    const std::string n = e.path().filename().string();
    if (n.size() < 4 || n.substr(n.size() - 4) != ".png") names.insert(n);
  }
  EXPECT_EQ(names, (std::set<std::string>{"BLK.gsg", "FINAL.gsg", "PIC1.gsg", "PIC2.gsg", "egavga.bgi", "hzk16",
                                          "input.txt", "quilmara.dat"}));
}

}  // namespace
