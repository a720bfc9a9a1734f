// The program's command line, run as the real program: a picture named on
// it opens at the start in the place of the remembered one (a GSG picture
// where it is, so that Save writes it back; a picture of another program
// converted as a drop converts it), "/s" keeps its meaning as the first
// argument only, --help and --version print and end before any window, and
// an argument that names no file is left alone as it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange_support.h"
#include "program_support.h"

namespace {

using namespace script;

// The remembered picture of these runs, which a named picture replaces.
const std::string kRemembered = GsgFile(40, 30, 0, [](int, int) { return 12; });
const std::map<std::string, std::string> kFiles = {{"quilmara.dat", "larkspen\r\nREM.GSG\r\n"},
                                                   {"REM.GSG", kRemembered}};

// Runs the program with the arguments and the script, which ends in the
// window and on the farewell screen; the font is open in this process for
// the checks of the name field.
RunResult RunWith(const std::vector<std::string>& args, const std::string& script) {
  static TempDir reference;
  CopyRuntimeFiles(reference.Path);
  StartReferenceScreen(reference);
  RunOptions o;
  o.Args = args;
  o.Files = kFiles;
  o.Script = script + EndInWindow() + "wait 50\nkey x\n";
  return RunQuilmara(o);
}

// The disc of the background colour is filled (its inside at (60, 439) shows
// colour 0) unless "/s" is the first argument.
bool DiscFilled(const Snapshot& s) { return s.At(60, 439) == 0; }

TEST(Arguments, APictureNamedOnTheCommandLineOpensInThePlaceOfTheRememberedOne) {
  TempDir elsewhere;
  const std::string picture = GsgFile(60, 50, 0, [](int x, int y) { return Pattern(x, y, 1); });
  WriteFile(elsewhere / "Cat Picture.gsg", picture);
  const std::string path = elsewhere / "Cat Picture.gsg";
  struct Case {
    const char* Label;
    std::vector<std::string> Args;
    bool Opened;
    bool Filled;
  };
  const Case cases[] = {
      {"the picture alone", {path}, true, true},
      {"/s, then the picture", {"/s", path}, true, false},
      {"the picture, then /s: only the first argument is /s", {path, "/s"}, true, true},
      {"a word that names no file", {"cat"}, false, true},
      {"/S in capitals, a picture after it: neither", {"/S", path}, false, true},
  };
  for (const Case& c : cases) {
    const RunResult r = RunWith(c.Args, Move(600, 20) + Shot("start.png"));
    EXPECT_EQ(r.ExitCode, 0) << c.Label << r.Err;
    const Snapshot start = SnapIn(*r.Folder, "start.png");
    const std::string shown = c.Opened ? picture : kRemembered;
    EXPECT_EQ(SnapshotDifference(start, 22, 87, 22 + 39, 87 + 29,
                                 [&](int x, int y) {
                                   const int w = static_cast<uint8_t>(shown[3]), h = static_cast<uint8_t>(shown[5]);
                                   const int i = x - 22, j = y - 87;
                                   return i < w && j < h ? static_cast<uint8_t>(shown[20 + j * w + i]) : 0;
                                 }),
              "")
        << c.Label;
    ExpectNameField(start, c.Opened ? "Z:\\CATPICTU.GSG" : "REM.GSG", c.Label);
    EXPECT_EQ(DiscFilled(start), c.Filled) << c.Label;
    // The settings file remembers it by its DOS name.
    EXPECT_EQ(ReadFile(r / "quilmara.dat"),
              std::string("larkspen\r\n") + (c.Opened ? "Z:\\CATPICTU.GSG" : "REM.GSG") + "\r\n")
        << c.Label;
  }
}

TEST(Arguments, SaveWritesAPictureNamedOnTheCommandLineBackWhereItIs) {
  TempDir elsewhere;
  const std::string picture = GsgFile(60, 50, 0, [](int x, int y) { return Pattern(x, y, 4); });
  WriteFile(elsewhere / "sketch.gsg", picture);
  const RunResult r = RunWith({elsewhere / "sketch.gsg"},
                          Drag(100, 100, 300, 200) + Move(600, 20) + File(4) + CloseMessage() + Shot("saved.png"));
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  ExpectGsgOf(ReadFile(elsewhere / "sketch.gsg"), SnapIn(*r.Folder, "saved.png"), CX1 + 1, CY1 + 1, CX2, CY2, 0,
              "saved back");
  EXPECT_EQ(ReadFile(r / "REM.GSG"), kRemembered);
}

TEST(Arguments, APictureOfAnotherProgramIsConvertedIntoTheStartFolderAndOpened) {
  TempDir elsewhere;
  WriteFile(elsewhere / "Holiday Photo.png", EgaPng(70, 40, [](int x, int y) { return 1 + (x + y) % 15; }));
  const RunResult r = RunWith({elsewhere / "Holiday Photo.png"}, Move(600, 20) + Shot("start.png"));
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(r / "HOLIDAYP.GSG"), FromPngFitWindow(elsewhere, elsewhere / "Holiday Photo.png"));
  const Snapshot start = SnapIn(*r.Folder, "start.png");
  ExpectNameField(start, "HOLIDAYP.GSG", "converted");
  EXPECT_EQ(SnapshotDifference(start, 22, 87, 91, 126, [](int x, int y) { return 1 + (x - 22 + y - 87) % 15; }), "");
}

TEST(Arguments, HelpAndVersionPrintAndEndBeforeAnyWindow) {
  struct Case {
    const char* Arg;
    const char* Says;
  };
  for (const Case& c : {Case{"--help", "usage: quilmara [/s] [PICTURE]"}, Case{"--version", "quilmara 1."}}) {
    RunOptions o;
    o.Args = {c.Arg, "ignored.gsg"};
    o.NoScript = true;
    o.Env = {{"QUILMARA_DISPLAY", "window"}, {"QUILMARA_SNAP_AT_EXIT", "exit.png"}};
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << c.Arg << r.Err;
    EXPECT_EQ(r.Out.find(c.Says), 0u) << c.Arg << ": " << r.Out;
    EXPECT_EQ(r.Err, "") << c.Arg;
    EXPECT_FALSE(Exists(r / "exit.png")) << c.Arg << ": no graphics";
    EXPECT_FALSE(Exists(r / "quilmara.dat")) << c.Arg << ": the program never ran";
  }
}

}  // namespace
