// A picture's round trip through every format: drawn in the program, saved as
// GSG, exported to PNG, imported back, and opened again in the program.
#include <gtest/gtest.h>

#include "gsgtool.h"
#include "support.h"

namespace {

const char kEnd[] = "move 5 5\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\nkey x\n";

TEST(RoundTrip, APictureComesBackFromPngWithTheSamePixels) {
  // Draw: a right click on a palette cell for a blue background, a left
  // click for yellow, two pen strokes; then File, Save As "PIC", Enter, and
  // the success box closed with Enter.
  RunOptions draw;
  draw.Files["quilmara.dat"] = "larkspen\r\nNOFILE.GSG\r\n";
  draw.Script =
      "click 270 419 right\nwait 50\n"
      "click 270 449\nwait 50\n"
      "drag 100 150 300 250\nmove 40 40\nwait 50\n"
      "drag 200 300 400 120\nmove 40 40\nwait 50\n"
      "click 55 30\nwait 100\nclick 50 222\nwait 100\n"
      // The prompt starts with "*.GSG": five Backspaces clear it.
      "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
      "type PIC\nkey Enter\nwait 200\nkey Enter\nwait 100\n"
      "snap drawn.png\n" +
      std::string(kEnd);
  RunResult a = RunQuilmara(draw);
  ASSERT_EQ(a.ExitCode, 0) << a.Err;
  ASSERT_TRUE(Exists(a / "PIC.gsg"));
  const std::string gsg = ReadFile(a / "PIC.gsg");
  ASSERT_EQ(gsg.size(), 20u + 596 * 311);
  EXPECT_EQ(static_cast<uint8_t>(gsg[6]), 1) << "saved with the blue background as its transparent colour";

  // Out to PNG and back with the command-line tool.
  std::string out, err;
  ASSERT_EQ(RunGsgTool({"to-png", a / "PIC.gsg", a / "pic.png"}, out, err), 0) << err;
  ASSERT_EQ(RunGsgTool({"from-png", a / "pic.png", a / "BACK.GSG"}, out, err), 0) << err;
  const std::string back = ReadFile(a / "BACK.GSG");
  EXPECT_EQ(back.substr(20), gsg.substr(20)) << "the pixels";

  // Opened again at the next start: the canvas shows the same pixels.
  RunOptions open;
  open.Files["quilmara.dat"] = "larkspen\r\nBACK.GSG\r\n";
  open.Files["BACK.GSG"] = back;
  open.Script = "wait 100\nsnap opened.png\n" + std::string(kEnd);
  RunResult b = RunQuilmara(open);
  ASSERT_EQ(b.ExitCode, 0) << b.Err;
  Snapshot s1, s2;
  ASSERT_TRUE(ReadSnapshot(a / "drawn.png", s1));
  ASSERT_TRUE(ReadSnapshot(b / "opened.png", s2));
  int painted = 0;
  for (int y = 87; y <= 397; ++y)
    for (int x = 22; x <= 617; ++x) {
      ASSERT_EQ(s2.At(x, y), s1.At(x, y)) << x << "," << y;
      painted += s1.At(x, y) == 14;
    }
  EXPECT_GT(painted, 300) << "the strokes are in the picture";
}

}  // namespace
