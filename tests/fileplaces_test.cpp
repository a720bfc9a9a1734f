// Names and places of the File menu through the real program: a name picked
// from a list keeps the directory and drive of its mask, a picture is saved
// where it came from, the program's own files cannot be replaced, the
// settings file names the picture with its place, and the temporary files of
// killed saves go from any folder that is used next.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "common/texts.h"
#include "machine/config.h"
#include "program_support.h"

namespace {

using namespace script;

namespace fs = std::filesystem;

// C:\BOTH.GSG, C:\SUB\BOTH.GSG, C:\SUB\ONLY.GSG and D:\DPIC.GSG, each its own picture.
std::string PlaceFile(int seed) { return GsgFile(30, 20, 0, [seed](int x, int y) { return Pattern(x, y, seed); }); }

// A name picked from the list of a mask with a directory (and a drive) lies
// in that directory: Open, Delete, Save As and the View menu's list all work
// on the file the list showed.
TEST(FileNamesAndPlaces, APickedNameKeepsTheDirectoryAndDriveOfTheMask) {
  struct Case {
    const char* Label;
    std::string Steps;        // from the menu bar
    const char* Name;         // PictureName afterwards (Open), or WorkFileName (View)
    const char* Drawn;        // the host file whose picture is drawn at (22, 87), or none
    const char* Gone;         // a host file deleted, or none
    const char* Written;      // a host file that holds the canvas afterwards, or none
  };
  const Case cases[] = {
      {"Open, the name only in SUB", File(1) + Answer("SUB\\*.GSG") + Item(kFileList, 2), "SUB\\ONLY.GSG",
       "SUB/ONLY.GSG", nullptr, nullptr},
      {"Open, the name in both folders", File(1) + Answer("SUB\\*.GSG") + Item(kFileList, 1), "SUB\\BOTH.GSG",
       "SUB/BOTH.GSG", nullptr, nullptr},
      {"Open on another drive", File(1) + Answer("D:\\*.GSG") + Item(kFileList, 1), "D:\\DPIC.GSG", "d/DPIC.GSG",
       nullptr, nullptr},
      {"Delete", File(6) + Answer("SUB\\*.GSG") + Item(kFileList, 1) + Yes() + MessageOk(), Text::Untitled.Chinese, nullptr,
       "SUB/BOTH.GSG", nullptr},
      {"Save As over a listed file", File(5) + Answer("SUB\\*.GSG") + Item(kFileList, 1) + Yes() + CloseMessage(),
       "SUB\\BOTH.GSG", nullptr, nullptr, "SUB/BOTH.GSG"},
  };
  for (const Case& c : cases) {
    TempDir dir, drive;
    WriteFile(dir / "BOTH.GSG", PlaceFile(1));
    WriteFile(dir / "SUB/BOTH.GSG", PlaceFile(2));
    WriteFile(dir / "SUB/ONLY.GSG", PlaceFile(3));
    WriteFile(drive / "DPIC.GSG", PlaceFile(4));
    StartProgram(dir, Move(600, 20) + c.Steps + Shot("after.png") + EndInWindow());
    Machine.Drives[3] = drive.Path;
    PaintCanvas();
    const std::string canvas = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
    const std::vector<uint8_t> before = Graph.Pixels;
    MainLoop();
    EXPECT_EQ(App.PictureName, c.Name) << c.Label;
    const std::map<std::string, std::string> files = {{"BOTH.GSG", PlaceFile(1)},
                                                      {"SUB/BOTH.GSG", PlaceFile(2)},
                                                      {"SUB/ONLY.GSG", PlaceFile(3)},
                                                      {"d/DPIC.GSG", PlaceFile(4)}};
    if (c.Drawn) {
      EXPECT_TRUE(SameBesideNameField(SnapIn(dir, "after.png").Pixels, AfterOpen(before, files.at(c.Drawn))))
          << c.Label;
    }
    for (const auto& [name, bytes] : files) {
      const std::string host = name.rfind("d/", 0) == 0 ? drive / name.substr(2) : dir / name;
      if (c.Gone && name == c.Gone) EXPECT_FALSE(Exists(host)) << c.Label << ": " << name;
      else if (c.Written && name == c.Written) EXPECT_EQ(ReadFile(host), canvas) << c.Label << ": " << name;
      else EXPECT_EQ(ReadFile(host), bytes) << c.Label << ": " << name << " is untouched";
    }
  }
}

TEST(FileNamesAndPlaces, TheViewMenusPickIsTheBlockReadsPromptWithItsDirectory) {
  TempDir dir;
  WriteFile(dir / "BOTH.GSG", PlaceFile(1));
  WriteFile(dir / "SUB/BOTH.GSG", PlaceFile(2));
  StartProgram(dir, Move(600, 20) + Bar(4) + Item(script::kViewMenu, 1) + Answer("SUB\\*.GSG") +
                        Item(kFileList, 1) + Edit(5) + Key("Enter") + CloseMessage() + Click(300, 200, "both") +
                        Shot("read.png") + EndInWindow());
  PaintCanvas();
  MainLoop();
  EXPECT_EQ(App.WorkFileName, "SUB\\BOTH.GSG");
  // The picture read at (300, 200) is SUB\BOTH.GSG's.
  const Snapshot read = SnapIn(dir, "read.png");
  int wrong = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) wrong += read.At(300 + x, 200 + y) != Pattern(x, y, 2);
  EXPECT_EQ(wrong, 0);
}

// Runs Steps from the menu bar in Dir with two pictures of the same name,
// C:\P.GSG and C:\SUB\P.GSG, painting the canvas first when Paint is set.
void RunOnTwoPictures(const TempDir& dir, const std::string& steps, bool paint) {
  WriteFile(dir / "P.GSG", PlaceFile(1));
  WriteFile(dir / "SUB/P.GSG", PlaceFile(2));
  StartProgram(dir, Move(600, 20) + steps + EndInWindow());
  if (paint) PaintCanvas();
  MainLoop();
}

// A picture is saved where it was opened or last saved, whatever directory
// Path made current since: the file of the same name there stays as it was.
TEST(FileNamesAndPlaces, SaveWritesThePictureWhereItWasOpenedOrSaved) {
  struct Case {
    const char* Label;
    std::string Steps;
    const char* Written;  // the host file the last Save wrote
  };
  const Case cases[] = {
      {"opened in C:\\, Path to SUB", File(1) + Answer("P") + File(3) + Answer("SUB") + File(4) + CloseMessage(),
       "P.GSG"},
      {"opened in SUB, Path back to C:\\",
       File(3) + Answer("SUB") + File(1) + Answer("P") + File(3) + Answer("C:\\") + File(4) + CloseMessage(),
       "SUB/P.GSG"},
      {"saved as a new name in SUB, Path back to C:\\",
       File(3) + Answer("SUB") + File(5) + Answer("Q") + CloseMessage() + File(3) + Answer("C:\\") + Click(300, 200) +
           File(4) + CloseMessage(),
       "SUB/Q.gsg"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunOnTwoPictures(dir, c.Steps, true);
    // The last Save wrote the canvas as the screen shows it now.
    EXPECT_EQ(ReadFile(dir / c.Written), ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2)) << c.Label;
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"P.GSG", PlaceFile(1)}, {"SUB/P.GSG", PlaceFile(2)}}) {
      if (name == c.Written) continue;
      EXPECT_EQ(ReadFile(dir / name), bytes) << c.Label << ": " << name << " is untouched";
    }
  }
}

// The settings file names a picture of the start folder as the name field
// shows it, and one elsewhere with its drive and directory: the next start
// opens the same file.
TEST(FileNamesAndPlaces, TheSettingsFileNamesThePicturesFolderWhenItIsNotTheStartFolder) {
  struct Case {
    const char* Label;
    std::string Steps;
    std::string Remembered;  // the second line of the settings file
    int Seed;                // the picture the next start draws
  };
  const Case cases[] = {
      {"opened in the start folder", File(1) + Answer("P"), "P.gsg", 1},
      {"opened in SUB", File(3) + Answer("SUB") + File(1) + Answer("P"), "C:\\SUB\\P.gsg", 2},
      {"opened through SUB\\*.GSG", File(1) + Answer("SUB\\*.GSG") + Item(kFileList, 1), "C:\\SUB\\P.GSG", 2},
      {"opened in SUB, Path back to C:\\", File(3) + Answer("SUB") + File(1) + Answer("P") + File(3) + Answer("C:\\"),
       "C:\\SUB\\P.gsg", 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunOnTwoPictures(dir, c.Steps, false);
    WriteSettings();
    const std::string settings = ReadFile(dir / "quilmara.dat");
    EXPECT_EQ(settings, "larkspen\r\n" + c.Remembered + "\r\n") << c.Label;
    // The next start, in the start folder again, draws that picture.
    StartProgram(dir, "", settings);
    EXPECT_EQ(App.PictureName, c.Remembered) << c.Label;
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) wrong += Px(22 + x, 87 + y) != Pattern(x, y, c.Seed);
    EXPECT_EQ(wrong, 0) << c.Label;
  }
}

// The settings file and the two run-time files of the start folder are
// neither written over nor deleted by Save As, Save, Delete or the block
// save, however the name reaches them: "   无效的文件名", and they stay as
// they were.
TEST(FileNamesAndPlaces, TheProgramsOwnFilesAreNeitherOverwrittenNorDeleted) {
  struct Case {
    const char* Label;
    std::string Steps;    // from the menu bar
    std::string Settings;
  };
  auto saveAs = [](const std::string& name) { return File(5) + Answer(name); };
  const Case cases[] = {
      {"Save As the settings file", saveAs("QUILMARA.DAT"), kSettingsFile},
      {"Save As the font, in other letters", saveAs("hzk16."), kSettingsFile},
      {"Save As the driver with the drive", saveAs("C:\\EGAVGA.BGI"), kSettingsFile},
      {"Save As from a subdirectory", File(3) + Answer("SUB") + saveAs("..\\QUILMARA.DAT"), kSettingsFile},
      {"Save As on a drive of the same folder", saveAs("D:\\QUILMARA.DAT"), kSettingsFile},
      {"Save As through the file list", saveAs("*.DAT") + Item(kFileList, 1), kSettingsFile},
      {"Delete the settings file", File(6) + Answer("QUILMARA.DAT"), kSettingsFile},
      {"Delete the font", File(6) + Answer("HZK16."), kSettingsFile},
      {"the block save to the driver", Edit(2) + Drag(100, 100, 200, 150) + Edit(7) + Answer("EGAVGA.BGI"),
       kSettingsFile},
      {"Save of a remembered picture named like the settings file", File(4), "larkspen\r\nquilmara.dat\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "SUB");
    StartProgram(dir, Move(600, 20) + c.Steps + Shot("box.png") + MessageOk() + EndInWindow(), c.Settings);
    Machine.Drives[3] = dir.Path;
    const std::string settings = ReadFile(dir / "quilmara.dat"), font = ReadFile(dir / "hzk16"),
                      driver = ReadFile(dir / "egavga.bgi");
    PaintCanvas();
    MainLoop();
    ExpectMessageBox(SnapIn(dir, "box.png"), Text::Warning, Text::InvalidFileName, c.Label);
    EXPECT_EQ(ReadFile(dir / "quilmara.dat"), settings) << c.Label;
    EXPECT_EQ(ReadFile(dir / "hzk16"), font) << c.Label;
    EXPECT_EQ(ReadFile(dir / "egavga.bgi"), driver) << c.Label;
    EXPECT_EQ(FilesBesideSnapshots(dir.Path),
              (std::vector<std::string>{"SUB", "egavga.bgi", "hzk16", "quilmara.dat"}))
        << c.Label;
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- lists on the screen

// On EGA (640 x 350) the file list shows the 8 names whose items lie wholly
// on the screen, and the Screen sub-menu, which would end below it, moves up
// to end at its last row: its third item "  映像" can be chosen there.
// The temporary files a killed save leaves (~QMxxxxx.TMP, whole or in part)
// go from a folder, whichever it is, as soon as a run saves into it, lists it
// or opens a picture from it; those of other folders stay until then, and so
// does one that a save of another program still writes.
TEST(LeftTemporaries, GoFromAnyFolderTheNextRunSavesIntoListsOrOpensFrom) {
  const std::string picture = PlaceFile(1);
  struct Case {
    const char* Label;
    std::string Steps;
    std::string Settings = kSettingsFile;
  };
  const Case cases[] = {
      {"Save As into SUB", File(5) + Answer("SUB\\NEW") + CloseMessage()},
      {"the block saved into SUB", Edit(2) + Drag(100, 100, 200, 150) + Edit(7) + Answer("SUB\\BLK") + CloseMessage()},
      {"the list of SUB", File(1) + Answer("SUB\\*.GSG") + Item(kFileList, 1)},
      {"Open from SUB", File(1) + Answer("SUB\\PIC")},
      {"a block read from SUB", Edit(5) + Answer("SUB\\PIC") + CloseMessage() + Click(300, 200, "both")},
      {"the picture of SUB reopened at the start", "", "larkspen\r\nSUB\\PIC.GSG\r\n"},
  };
  const std::vector<std::string> left = {"~QM0001A.TMP", "~QMABCDE.TMP", "~qm0ff00.tmp"};
  for (const Case& c : cases) {
    RunOptions o;
    o.Files["quilmara.dat"] = c.Settings;
    o.Files["SUB/PIC.GSG"] = picture;
    for (const std::string& n : left) {
      o.Files["SUB/" + n] = std::string(185376, '\x05');
      o.Files["OTHER/" + n] = "left";
    }
    o.Files["SUB/~QMNOTE.TMP"] = "not one of them";
    o.Script = Move(600, 20) + c.Steps + EndInWindow() + "wait 50\nkey Enter\n";
    // A save of another program's under way: its temporary file is held.
    int held = -1;
    o.Prepare = [&held](const std::string& dir) {
      held = open((dir + "/SUB/~QM0BEEF.TMP").c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
      flock(held, LOCK_EX);
    };
    const RunResult r = RunQuilmara(o);
    close(held);
    EXPECT_EQ(r.ExitCode, 0) << c.Label << ": " << r.Err;
    std::vector<std::string> sub;
    for (const std::string& n : FilesIn(r / "SUB"))
      if (n.find("TMP") != std::string::npos || n.find("tmp") != std::string::npos) sub.push_back(n);
    EXPECT_EQ(sub, (std::vector<std::string>{"~QM0BEEF.TMP", "~QMNOTE.TMP"})) << c.Label;
    EXPECT_EQ(FilesIn(r / "OTHER"), (std::vector<std::string>{"~QM0001A.TMP", "~QMABCDE.TMP", "~qm0ff00.tmp"}))
        << c.Label << ": another folder's stay";
  }
}

// Real kills of the real program while it saves a large picture into SUB
// again and again, at random moments: whatever a kill leaves there is gone
// after the next run that saves into SUB.
TEST(LeftTemporaries, WhatRandomKillsLeaveGoesWithTheNextSave) {
  std::mt19937 random(12);
  int leftovers = 0;
  for (int run = 0; run < 24; ++run) {
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    std::string saves = Move(600, 20) + File(5) + Answer("SUB\\BIG") + CloseMessage();
    for (int i = 0; i < 40; ++i) saves += File(4) + CloseMessage();
    o.Script = saves + EndInWindow() + "wait 50\nkey Enter\n";
    o.Prepare = [](const std::string& dir) { std::filesystem::create_directory(dir + "/SUB"); };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5 + random() % 60);
    o.KillWhen = [until](const std::string&) { return std::chrono::steady_clock::now() >= until; };
    const RunResult killed = RunQuilmara(o);
    int here = 0;
    for (const std::string& n : FilesIn(killed / "SUB")) here += n.rfind("~QM", 0) == 0;
    leftovers += here;
    // The next run, with what the kill left in SUB: a save into SUB.
    RunOptions next;
    next.Files["quilmara.dat"] = kSettingsFile;
    next.Script = Move(600, 20) + File(5) + Answer("SUB\\NEXT") + CloseMessage() + EndInWindow() +
                  "wait 50\nkey Enter\n";
    next.Prepare = [&killed](const std::string& dir) {
      std::filesystem::copy(killed / "SUB", dir + "/SUB", std::filesystem::copy_options::recursive);
    };
    const RunResult after = RunQuilmara(next);
    EXPECT_EQ(after.ExitCode, 0) << after.Err;
    for (const std::string& n : FilesIn(after / "SUB")) EXPECT_NE(n.rfind("~QM", 0), 0u) << "run " << run << ": " << n;
  }
  std::printf("random kills: %d temporary files left in SUB, all gone with the next save\n", leftovers);
}

TEST(ListsOnTheScreen, OnEgaEveryItemOfAListLiesOnTheScreen) {
  RunOptions o;
  o.Env["QUILMARA_ADAPTER"] = "ega";
  o.Files["quilmara.dat"] = kSettingsFile;
  for (int i = 0; i < 17; ++i)
    o.Files[std::string(1, static_cast<char>('A' + i)) + ".GSG"] = GsgHeader(1, 1, 0) + "\x01";
  const int itemThree = 349 - 115 + 22 + 70;  // the middle of item 3's band, the menu's top at 234
  o.Script = Move(600, 20) + File(1) + CloseMessage() + Shot("list.png") + Key("Esc") + Shot("before.png") + Bar(7) +
             Drag(100, 150, 300, 200) + Shot("stroke.png") + Bar(2) + Item(kEditMenu, 8) + Shot("screen.png") +
             Click(185, itemThree) + Shot("after.png") + EndInWindow() + "wait 50\nkey Enter\n";
  const RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  TempDir ref;
  StartReferenceScreen(ref);
  Snapshot list, before, stroke, screen, after;
  ASSERT_TRUE(ReadSnapshot(r / "list.png", list));
  ASSERT_TRUE(ReadSnapshot(r / "before.png", before));
  ASSERT_TRUE(ReadSnapshot(r / "stroke.png", stroke));
  ASSERT_TRUE(ReadSnapshot(r / "screen.png", screen));
  ASSERT_TRUE(ReadSnapshot(r / "after.png", after));
  ASSERT_EQ(list.Height, 350);
  EXPECT_EQ(MenuPicture(220, 60, 165, {"A.GSG", "B.GSG", "C.GSG", "D.GSG", "E.GSG", "F.GSG", "G.GSG", "H.GSG"}, 1)
                .Difference(list),
            "");
  std::vector<std::string> items(Text::ScreenItems, Text::ScreenItems + 3);
  EXPECT_EQ(MenuPicture(130, 234, 110, items, 1).Difference(screen), "");
  // "  映像" put the first store back: the stroke is gone from the canvas.
  EXPECT_FALSE(SameIn(stroke, before, 22, 87, 616, 266)) << "the stroke was drawn";
  EXPECT_TRUE(SameIn(after, before, 22, 87, 616, 266)) << "the canvas as it was stored";
  CloseFont();
}

}  // namespace
