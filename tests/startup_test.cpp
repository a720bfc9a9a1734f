// Start-up and shut-down of the real program: the fatal cases with their
// console texts and exit codes, the settings file, the command line, the
// farewell screen, exit snapshots and run-time errors.
#include "app/startup.h"
#include "machine/hostcalls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/texts.h"
#include "host/settings.h"
#include "input/mouse.h"
#include "machine/config.h"
#include "machine/console.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "machine/keyboard.h"
#include "screen/hztext.h"
#include "support.h"
#include "tools/toolbox.h"

namespace fs = std::filesystem;

namespace {

// The name PictureName falls back to when the settings name no picture that exists. The settings
// cases below compare the name in memory with it, and the normal-end cases compare the bytes
// written to quilmara.dat with it.
const std::string kUntitled = Text::Untitled.Chinese;

// The names in a host folder, sorted.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A small GSG picture: the signature, big-endian width and height, the
// transparent colour, reserved bytes, then one byte per pixel.
std::string GsgFile(int w, int h, uint8_t colour) {
  // The list gives the first 7 bytes and the resize pads the header with zeros to 20. GsgFile(3,
  // 2, 12) has the size bytes 0, 3, 0, 2 and 3 * 2 pixel bytes of value 12 after the header, 26
  // bytes in all. Width and height must fit 16 bits.
  std::string s = {'Q',
                   'Z',
                   static_cast<char>(w >> 8),
                   static_cast<char>(w & 255),
                   static_cast<char>(h >> 8),
                   static_cast<char>(h & 255),
                   0};
  s.resize(20, '\0');
  s.append(static_cast<size_t>(w) * h, static_cast<char>(colour));
  return s;
}

// The script of a run that leaves the main loop by closing the window and
// ends the farewell screen with a key. The pointer rests off every control.
const char kCloseScript[] = "move 5 5\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\nkey x\n";
// The same after a click on the welcome box's button, where the first start
// shows it (elsewhere the click is a dot of the pen).
const std::string kWelcomeCloseScript = std::string("wait 20\nclick 262 235\nwait 50\n") + kCloseScript;

// ---- Fatal cases ----------------------------------------------------------------

TEST(StartUp, FatalCasesWriteTheirTextAndExitCode) {
  struct Case {
    const char* Label;
    bool Font, Driver;
    std::map<std::string, std::string> Env;
    // Three meanings share this field: an empty string stands for the real driver file, the word
    // "empty" for a file of no bytes, and other text for the file's literal contents. It counts
    // only where Driver is true.
    std::string Driverbytes;
    std::string Out;
    int Code;
  };
  // The rows with two faults fix the order of the checks. With neither font nor driver the font's
  // text appears, and with no mouse on CGA the adapter's text appears. The texts that begin with
  // ERROR: go with exit code 1, the others with 0.
  const Case cases[] = {
      {"no font", false, false, {}, "", "not find file \"hzk16\"", 0},
      {"no font, driver present", false, true, {}, "", "not find file \"hzk16\"", 0},
      {"no driver", true, false, {}, "", "not found EGAVGA.BGI", 0},
      {"CGA", true, true, {{"QUILMARA_ADAPTER", "cga"}}, "", "sorroy! this computer isn\"t so advanced!\n", 0},
      {"no mouse",
       true,
       true,
       {{"QUILMARA_MOUSE", "no"}},
       "",
       "NOT READY FOR \"MOUSE.COM\"\n  PLEASE RUN  [MOUSE.COM] FIRST!\n",
       0},
      {"no mouse on CGA",
       true,
       true,
       {{"QUILMARA_MOUSE", "no"}, {"QUILMARA_ADAPTER", "cga"}},
       "",
       "sorroy! this computer isn\"t so advanced!\n",
       0},
      {"empty driver file", true, true, {}, "empty", "ERROR:Invalid device driver file (EGAVGA.BGI)\n", 1},
      {"foreign driver file",
       true,
       true,
       {},
       "pk\x08\x08"
       "BGI Device Driver (EGAVGA) 2.00",
       "ERROR:Invalid device driver file (EGAVGA.BGI)\n",
       1},
      {"no display for a window",
       true,
       true,
       {{"QUILMARA_DISPLAY", "window"}},
       "",
       "ERROR:Graphics hardware not detected\n",
       1},
  };
  // This folder only supplies the genuine bytes of the font and the driver. The runs below switch
  // off the automatic copying, so that each case can leave out or replace either file by itself.
  TempDir probe;
  CopyRuntimeFiles(probe.Path);
  for (const Case& c : cases) {
    RunOptions o;
    o.Script = "wait 10\n";
    o.RuntimeFiles = false;
    o.Env = c.Env;
    if (c.Font) o.Files["hzk16"] = ReadFile(probe / "hzk16");
    if (c.Driver)
      o.Files["egavga.bgi"] = c.Driverbytes.empty()      ? ReadFile(probe / "egavga.bgi")
                              : c.Driverbytes == "empty" ? ""
                                                         : c.Driverbytes;
    RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.Out, c.Out) << c.Label;
    EXPECT_EQ(r.ExitCode, c.Code) << c.Label;
    // A start that ends in a fatal case must not create a settings file, or the next start would
    // read one that no normal end had written.
    EXPECT_FALSE(Exists(r / "quilmara.dat")) << c.Label;
  }
}

TEST(StartUp, RunTimeFilesThatAreDirectoriesAreNotFound) {
  struct Case {
    const char* Dir;
    const char* Out;
  };
  const Case cases[] = {{"hzk16", "not find file \"hzk16\""}, {"egavga.bgi", "not found EGAVGA.BGI"}};
  for (const Case& c : cases) {
    // RunQuilmara makes its run folder itself, so the faulty drive is prepared here beforehand and
    // handed over by its full path in QUILMARA_DRIVE_C. The run folder gets neither run-time file,
    // and the program can find them only on this drive.
    TempDir drive;  // drive C: is this folder
    CopyRuntimeFiles(drive.Path);
    // The file has to go first, because a directory cannot be created under a name that a file
    // still holds.
    fs::remove(drive / c.Dir);
    fs::create_directory(drive / c.Dir);
    RunOptions o;
    o.Script = "wait 10\n";
    o.RuntimeFiles = false;
    o.Env["QUILMARA_DRIVE_C"] = drive.Path;
    RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.Out, c.Out) << c.Dir;
    EXPECT_EQ(r.ExitCode, 0) << c.Dir;
  }
}

// RunQuilmara changes into the run folder before it starts the program, so the relative name
// "drive" leads to a subfolder of it. The font, the driver, the settings and the picture lie only
// there, and the run must find all four.
TEST(StartUp, DriveCIsTheFolderItsSettingNamesRelativeToTheStart) {
  TempDir probe;
  CopyRuntimeFiles(probe.Path);
  RunOptions o;
  o.RuntimeFiles = false;
  o.Files["drive/hzk16"] = ReadFile(probe / "hzk16");
  o.Files["drive/egavga.bgi"] = ReadFile(probe / "egavga.bgi");
  o.Files["drive/quilmara.dat"] = "larkspen\r\nPIC.GSG\r\n";
  o.Files["drive/PIC.GSG"] = GsgFile(2, 2, 1);
  o.Env["QUILMARA_DRIVE_C"] = "drive";
  // The marker in the settings file keeps the welcome box away, so the script needs no click for
  // it.
  o.Script = kCloseScript;
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.ExitCode, 0);
  // PIC.GSG exists on the drive, so its name survives the start and is written back at the normal
  // end. The next check shows that no second settings file appeared in the folder the program was
  // started from.
  EXPECT_EQ(ReadFile(r / "drive/quilmara.dat"), "larkspen\r\nPIC.GSG\r\n");
  EXPECT_FALSE(Exists(r / "quilmara.dat"));
}

TEST(StartUp, RuntimeFilesAreFoundWhateverTheirCase) {
  TempDir probe;
  CopyRuntimeFiles(probe.Path);
  RunOptions o;
  o.RuntimeFiles = false;
  o.Files["HZK16"] = ReadFile(probe / "hzk16");
  o.Files["EgaVga.Bgi"] = ReadFile(probe / "egavga.bgi");
  // There is no settings file here, so this is a first start and the welcome box has to be clicked
  // away before the window can be closed.
  o.Script = kWelcomeCloseScript;
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.ExitCode, 0);
}

// ---- Adapters and exit snapshots ---------------------------------------------------

TEST(StartUp, EachAdapterGivesItsScreenSize) {
  struct Case {
    const char* Adapter;
    int W, H;
    int Code;
  };
  // On the first three adapters the program reaches its main loop and runs out of script, which
  // gives 124. CGA is turned down with exit code 0, but only after graphics mode was entered, so
  // that run leaves a snapshot too, of 640 by 200.
  const Case cases[] = {{"vga", 640, 480, 124}, {"ega", 640, 350, 124}, {"herc", 720, 348, 124}, {"cga", 640, 200, 0}};
  for (const Case& c : cases) {
    RunOptions o;
    o.Script = "move 5 5\n";
    o.Env["QUILMARA_ADAPTER"] = c.Adapter;
    o.Env["QUILMARA_SNAP_AT_EXIT"] = "exit.png";
    RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, c.Code) << c.Adapter << ": " << r.Err;
    Snapshot snap;
    ASSERT_TRUE(ReadSnapshot(r / "exit.png", snap)) << c.Adapter;
    EXPECT_EQ(snap.Width, c.W) << c.Adapter;
    EXPECT_EQ(snap.Height, c.H) << c.Adapter;
  }
}

TEST(StartUp, ExitSnapshotIsWrittenAtEveryEndAfterGraphicsMode) {
  struct Case {
    const char* Label;
    std::map<std::string, std::string> Env;
    bool Driver;
    std::string Script;
    int Code;
    bool Snapshot;
    std::string Err;
  };
  // What decides about the snapshot is whether graphics mode was reached, not how the run ended. A
  // missing mouse or a CGA adapter is noticed after that point and leaves a picture; a missing
  // driver file ends the run before it and leaves none.
  const Case cases[] = {
      {"normal end", {}, true, kWelcomeCloseScript, 0, true, ""},
      {"end of the script", {}, true, "move 5 5\nwait 10\n", 124, true, "input script ended\n"},
      {"no mouse", {{"QUILMARA_MOUSE", "no"}}, true, "wait 10\n", 0, true, ""},
      {"CGA", {{"QUILMARA_ADAPTER", "cga"}}, true, "wait 10\n", 0, true, ""},
      {"no driver file", {}, false, "wait 10\n", 0, false, ""},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.Script = c.Script;
    o.Env = c.Env;
    o.Env["QUILMARA_SNAP_AT_EXIT"] = "exit.png";
    RunResult r;
    if (c.Driver) {
      r = RunQuilmara(o);
    } else {
      // Only the font is supplied, so the run gets past the font check and stops at the missing
      // driver.
      TempDir probe;
      CopyRuntimeFiles(probe.Path);
      o.RuntimeFiles = false;
      o.Files["hzk16"] = ReadFile(probe / "hzk16");
      r = RunQuilmara(o);
    }
    EXPECT_EQ(r.ExitCode, c.Code) << c.Label;
    EXPECT_EQ(r.Err, c.Err) << c.Label;
    EXPECT_EQ(Exists(r / "exit.png"), c.Snapshot) << c.Label;
  }
}

TEST(StartUp, ExitSnapshotShowsTheScreenAsItWasLast) {
  // The farewell screen after a normal end: a black screen around a grey panel.
  RunOptions o;
  o.Script = kWelcomeCloseScript;
  o.Env["QUILMARA_SNAP_AT_EXIT"] = "exit.png";
  RunResult r = RunQuilmara(o);
  Snapshot snap;
  ASSERT_TRUE(ReadSnapshot(r / "exit.png", snap));
  // The first two points lie outside the panel near opposite corners of the screen, the third on
  // the panel's grey face.
  EXPECT_EQ(snap.At(20, 20), 0);
  EXPECT_EQ(snap.At(600, 450), 0);
  EXPECT_EQ(snap.At(300, 240), 7);

  // Without a mouse: "ok" at the top-left corner in white, on a black screen.
  RunOptions m;
  m.Script = "wait 10\n";
  m.Env["QUILMARA_MOUSE"] = "no";
  m.Env["QUILMARA_SNAP_AT_EXIT"] = "exit.png";
  r = RunQuilmara(m);
  ASSERT_TRUE(ReadSnapshot(r / "exit.png", snap));
  // The text "ok" is two characters of 8 by 8 pixels, so white may appear only at x below 16 and y
  // below 8. Any other pixel that is not 0 counts as other, and so does white outside that box.
  int white = 0, other = 0;
  for (int y = 0; y < snap.Height; ++y)
    for (int x = 0; x < snap.Width; ++x) {
      int v = snap.At(x, y);
      if (v == 15 && x < 16 && y < 8)
        ++white;
      else if (v != 0)
        ++other;
    }
  // The bound only shows that something was written there, without tying the test to the exact
  // shapes of the letters. The strict half is the next line, which allows no stray pixel.
  EXPECT_GT(white, 10);
  EXPECT_EQ(other, 0);

  // At the end of the script: the main window.
  RunOptions s;
  s.Script = "move 5 5\n";
  // The marker suppresses the welcome box, and the missing picture leaves the canvas empty, so the
  // two points below show the plain main window.
  s.Files["quilmara.dat"] = "larkspen\r\nNOFILE.GSG\r\n";
  s.Env["QUILMARA_SNAP_AT_EXIT"] = "exit.png";
  r = RunQuilmara(s);
  ASSERT_TRUE(ReadSnapshot(r / "exit.png", snap));
  EXPECT_EQ(snap.At(20, 20), 7) << "the grey menu bar";
  EXPECT_EQ(snap.At(300, 200), 0) << "the empty canvas";
}

// ---- The settings file ---------------------------------------------------------------

struct SettingsCase {
  const char* Label;
  std::map<std::string, std::string> Files;  // besides the run-time files
  bool Welcome;                              // the welcome box is due
  std::string ReadName;                      // PictureName after reading the settings
  std::string StartName;                     // PictureName at the start of the main loop
};

// If the first line is exactly the marker, the second line is the name; otherwise the first line
// itself becomes the name and the welcome box is due. So "PIC.GSG" alone brings up the box and is
// still kept, since the picture exists, while "LARKSPEN" is read as a name and dropped.
std::vector<SettingsCase> SettingsCases() {
  const std::string pic = GsgFile(3, 2, 12);
  // All byte values in order, 0 to 255. A line feed is value 10 and ends the first line, so the
  // name read from it is the ten bytes 0 to 9, the zero byte included.
  const std::string bytes256 = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  // A line is cut at 255 characters. The 1000 letters A without a line end give 255 of them, and a
  // second line of 300 letters B gives 255 as well.
  const std::string a255(255, 'A'), b255(255, 'B');
  // In the last row the file name quilmara.dat/x makes quilmara.dat itself a directory, because
  // WriteFile creates the parent folders of what it writes.
  return {
      {"no settings file", {}, true, "", kUntitled},
      {"marker and an existing picture",
       {{"quilmara.dat", "larkspen\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       false,
       "PIC.GSG",
       "PIC.GSG"},
      {"marker and a name found whatever its case",
       {{"quilmara.dat", "larkspen\r\npic.gsg\r\n"}, {"PIC.GSG", pic}},
       false,
       "pic.gsg",
       "pic.gsg"},
      {"marker and a picture in a directory",
       {{"quilmara.dat", "larkspen\r\nSUB\\IN.GSG\r\n"}, {"SUB/IN.GSG", pic}},
       false,
       "SUB\\IN.GSG",
       "SUB\\IN.GSG"},
      {"marker and a missing picture",
       {{"quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n"}},
       false,
       "NOFILE.GSG",
       kUntitled},
      {"marker with LF line ends",
       {{"quilmara.dat", "larkspen\nPIC.GSG\n"}, {"PIC.GSG", pic}},
       false,
       "PIC.GSG",
       "PIC.GSG"},
      {"marker with CR line ends",
       {{"quilmara.dat", "larkspen\rPIC.GSG\r"}, {"PIC.GSG", pic}},
       false,
       "PIC.GSG",
       "PIC.GSG"},
      {"marker in capitals",
       {{"quilmara.dat", "LARKSPEN\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       true,
       "LARKSPEN",
       kUntitled},
      {"first line names an existing picture",
       {{"quilmara.dat", "PIC.GSG\r\n"}, {"PIC.GSG", pic}},
       true,
       "PIC.GSG",
       "PIC.GSG"},
      {"marker with a trailing blank",
       {{"quilmara.dat", "larkspen \r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       true,
       "larkspen ",
       kUntitled},
      {"marker with no second line", {{"quilmara.dat", "larkspen\r\n"}}, false, "", kUntitled},
      {"marker with no line end", {{"quilmara.dat", "larkspen"}}, false, "", kUntitled},
      {"marker and an empty second line",
       {{"quilmara.dat", "larkspen\r\n\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       false,
       "",
       kUntitled},
      {"empty file", {{"quilmara.dat", ""}}, true, "", kUntitled},
      {"binary content", {{"quilmara.dat", bytes256 + bytes256}}, true, bytes256.substr(0, 10), kUntitled},
      {"no line ends", {{"quilmara.dat", std::string(1000, 'A')}}, true, a255, kUntitled},
      {"a long second line",
       {{"quilmara.dat", "larkspen\r\n" + std::string(300, 'B') + "\r\nX\r\n"}},
       false,
       b255,
       kUntitled},
      {"a long first line",
       {{"quilmara.dat", std::string(300, 'C') + "\r\nlarkspen\r\n"}},
       true,
       std::string(255, 'C'),
       kUntitled},
      {"settings file in capitals",
       {{"QUILMARA.DAT", "larkspen\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       false,
       "PIC.GSG",
       "PIC.GSG"},
      {"settings file is a directory", {{"quilmara.dat/x", ""}}, true, "", kUntitled},
  };
}

// Names use the host's slash, and those with a folder in them, such as SUB/IN.GSG, get the folder
// made by WriteFile.
void PutFiles(const std::string& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) WriteFile(dir + "/" + name, bytes);
}

TEST(Settings, ReadingDecidesTheWelcomeBoxAndTheName) {
  for (const SettingsCase& c : SettingsCases()) {
    TempDir dir;
    StartHeadless("", dir.Path);
    PutFiles(dir.Path, c.Files);
    // App is global and still holds the values of the case before, so it is reset. Otherwise a
    // name left over from that case could pass for one read from this file.
    App = AppGlobals{};
    // ReadSettings returns true when the marker was found, which is the opposite of the welcome
    // box being due.
    EXPECT_EQ(!ReadSettings(), c.Welcome) << c.Label;
    EXPECT_EQ(App.PictureName, c.ReadName) << c.Label;
    EXPECT_EQ(DosOpenHandles(), 0) << c.Label;
  }
}

TEST(Settings, StartUpKeepsTheNameOfAnExistingPictureOnly) {
  for (const SettingsCase& c : SettingsCases()) {
    TempDir dir;
    // A click on the welcome box's button, where one is shown.
    StartHeadless(c.Welcome ? "wait 20\nclick 262 235\n" : "", dir.Path);
    // StartUp looks for the font and the driver in this folder, so they must be in place before it
    // runs. The case's own files are added after them.
    CopyRuntimeFiles(dir.Path);
    PutFiles(dir.Path, c.Files);
    StartUp();
    // From here the state at the entry of the main loop is checked. Apart from the picture's name
    // it must be the same for all settings files, however damaged they are.
    EXPECT_EQ(App.PictureName, c.StartName) << c.Label;
    EXPECT_EQ(App.WorkFileName, "*.GSG") << c.Label;
    EXPECT_EQ(App.TypedFileName, "*.GSG") << c.Label;
    EXPECT_EQ(App.CurrentTool, Tool::Pen) << c.Label;
    EXPECT_EQ(App.BrushSize, 1) << c.Label;
    EXPECT_EQ(GetColor(), 15) << c.Label;
    EXPECT_EQ(GetBkColor(), 0) << c.Label;
    EXPECT_TRUE(MouseState.CursorShown) << c.Label;
    EXPECT_EQ(DosOpenHandles(), 1) << c.Label << ": only the font file stays open";
  }
}

TEST(Settings, AReadErrorIsIgnored) {
  // The n-th file operation after the switch is set fails: 1 the open, then
  // the reads of the bytes of "larkspen" (2 ... 9) and of the rest.
  for (int n = 1; n <= 24; ++n) {
    TempDir dir;
    StartHeadless("", dir.Path);
    WriteFile(dir / "quilmara.dat", "larkspen\r\nPIC.GSG\r\n");
    App = AppGlobals{};
    // The switch is set last, so that counting begins with the opening of the file in
    // ReadSettings. The 19 bytes of the file and the opening make 20 operations, and the loop goes
    // on to 24 to pass the last byte as well.
    Dos.Faults = DosFaultSwitch{n, 0};
    bool marked = ReadSettings();
    EXPECT_EQ(DosOpenHandles(), 0) << n;
    if (n <= 9) {
      EXPECT_FALSE(marked) << n << ": a marker that cannot be read is no marker";
    }
    if (marked) {
      // After a readable marker a failed read may cost the name, but it must not leave a part of
      // it. With n = 13 the failure falls inside the second line, and "PI" would not be accepted.
      EXPECT_TRUE(App.PictureName == "PIC.GSG" || App.PictureName.empty()) << n << ": " << App.PictureName;
    }
  }
}

// The settings file is written whole, like a picture: a failure of any of
// its file operations (the temporary file's creation, the write, the close,
// the replacing) or a full disk leaves the old file as it was, and no
// temporary file; nothing is reported.
TEST(Settings, AWriteErrorLeavesTheOldFileAsItWas) {
  const std::string old = "larkspen\r\nOLD.GSG\r\n";
  struct Case {
    std::string Label;
    int64_t FailAt;   // the file operation that fails, or 0
    int64_t Room;     // the bytes the disk takes, or -1 for no limit
  };
  std::vector<Case> cases;
  // The four operations are tried one at a time, in the order the file is saved: 1 creates the
  // temporary file, 2 writes it, 3 closes it and 4 puts it in the old file's place.
  for (int n = 1; n <= 4; ++n) cases.push_back({"operation " + std::to_string(n) + " fails", n, -1});
  cases.push_back({"a full disk", 0, 0});
  // The new contents, "larkspen", "PIC.GSG" and their line ends, are 19 bytes. With room for 10
  // the first write is cut short instead of refused, which the saving code must also treat as a
  // failure.
  cases.push_back({"a disk with room for half of it", 0, 10});
  for (const Case& c : cases) {
    TempDir dir;
    StartHeadless("", dir.Path);
    WriteFile(dir / "quilmara.dat", old);
    App = AppGlobals{};
    App.PictureName = "PIC.GSG";
    Dos.Faults = DosFaultSwitch{c.FailAt, 0};
    if (c.Room >= 0) FillDiskAfter(c.Room);
    WriteSettings();
    // The fault switch is cleared before the checks, so that it does not reach beyond the one call
    // it is meant for.
    Dos.Faults = DosFaultSwitch{};
    EXPECT_EQ(DosOpenHandles(), 0) << c.Label;
    EXPECT_EQ(ReadFile(dir / "quilmara.dat"), old) << c.Label;
    // The old file must be the only entry, which shows that the temporary file was removed on the
    // way out of the failure.
    EXPECT_EQ(NamesIn(dir.Path), std::vector<std::string>{"quilmara.dat"}) << c.Label;
  }
}

// A settings file that is a link out of the drive is not written through:
// the file it leads to stays as it was. One that leads into the drive is
// replaced by the new settings file, the file it led to left alone.
TEST(Settings, ALinkOutOfTheDriveIsNotWrittenThrough) {
  TempDir outer;
  // The drive is a folder inside the temporary one. The link's target is thus outside the drive
  // but still inside what the test deletes at its end.
  const std::string root = outer / "drive";
  fs::create_directory(root);
  WriteFile(outer / "elsewhere.txt", "someone else's");
  fs::create_symlink(outer / "elsewhere.txt", root + "/quilmara.dat");
  StartHeadless("", root);
  App = AppGlobals{};
  App.PictureName = "PIC.GSG";
  WriteSettings();
  EXPECT_EQ(ReadFile(outer / "elsewhere.txt"), "someone else's");
  // The link must remain a link. Replacing it by a regular file would leave the target untouched
  // too, and only this check tells the two apart.
  EXPECT_TRUE(fs::is_symlink(root + "/quilmara.dat"));
  EXPECT_EQ(NamesIn(root), std::vector<std::string>{"quilmara.dat"});
}

// A save killed while it wrote leaves its temporary file (~QMxxxxx.TMP)
// beside the file it saved; the next start removes those of its start
// folder, and only those.
TEST(StartUp, TemporaryFilesOfAKilledSaveGoAtTheNextStart) {
  TempDir dir;
  // The first two names have five characters between ~QM and .TMP and must go. The next has only
  // four, the fourth has another extension and the last lies in a subfolder, so these three stay.
  for (const char* name : {"~QM0001A.TMP", "~QMABCDE.TMP", "~QMNOTE.TMP", "~QM00001.TXT", "SUB/~QM00002.TMP"})
    WriteFile(dir / name, "left");
  WriteFile(dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
  StartHeadless("", dir.Path);
  CopyRuntimeFiles(dir.Path);
  StartUp();
  // StartUp leaves the font file open, and this test shows no farewell screen that would close it.
  CloseFont();
  EXPECT_EQ(NamesIn(dir.Path), (std::vector<std::string>{"SUB", "egavga.bgi", "hzk16", "quilmara.dat", "~QM00001.TXT",
                                                          "~QMNOTE.TMP"}));
  EXPECT_TRUE(Exists(dir / "SUB/~QM00002.TMP"));
}

TEST(Settings, WrittenAtANormalEndWithTheMarkerAndTheName) {
  struct Case {
    const char* Label;
    std::map<std::string, std::string> Files;
    std::string Name;
    const char* File;  // the host file that holds the settings afterwards
  };
  // The cases cover what may be left from before. The 500 extra letters of the longer old file
  // would still be there if the new text were written over its beginning, and the file named in
  // capitals must be reused under that name.
  const std::string pic = GsgFile(3, 2, 12);
  const Case cases[] = {
      {"first run", {}, kUntitled, "quilmara.dat"},
      {"remembered picture",
       {{"quilmara.dat", "larkspen\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       "PIC.GSG",
       "quilmara.dat"},
      {"missing picture", {{"quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n"}}, kUntitled, "quilmara.dat"},
      {"marker in capitals",
       {{"quilmara.dat", "LARKSPEN\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       kUntitled,
       "quilmara.dat"},
      {"longer old file",
       {{"quilmara.dat", "larkspen\r\nPIC.GSG\r\n" + std::string(500, 'z')}, {"PIC.GSG", pic}},
       "PIC.GSG",
       "quilmara.dat"},
      {"settings file in capitals",
       {{"QUILMARA.DAT", "larkspen\r\nPIC.GSG\r\n"}, {"PIC.GSG", pic}},
       "PIC.GSG",
       "QUILMARA.DAT"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.Files = c.Files;
    o.Script = kWelcomeCloseScript;
    RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << c.Label << ": " << r.Err;
    EXPECT_EQ(r.Out, "") << c.Label;
    EXPECT_EQ(ReadFile(r / c.File), "larkspen\r\n" + c.Name + "\r\n") << c.Label;
    // The folder's names are compared in small letters, so that QUILMARA.DAT and a new
    // quilmara.dat beside it would count as two. The sum must be one.
    int settings = 0;
    for (const auto& e : fs::directory_iterator(r.Dir)) {
      std::string n = e.path().filename().string();
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which a plain char can have for bytes above 127.
      for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      settings += n == "quilmara.dat";
    }
    EXPECT_EQ(settings, 1) << c.Label;
  }
}

TEST(Settings, NotWrittenWhenTheRunDoesNotEndNormally) {
  RunOptions o;
  // OLD.GSG does not exist, so a settings file written by this run would hold the untitled name.
  // Finding the old text again therefore proves that nothing was written.
  o.Files["quilmara.dat"] = "larkspen\r\nOLD.GSG\r\n";
  o.Script = "move 5 5\nwait 10\n";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 124);
  EXPECT_EQ(ReadFile(r / "quilmara.dat"), "larkspen\r\nOLD.GSG\r\n");
}

// An error of the settings file at the end is ignored: a close that fails
// (of its temporary file, or of the font file the farewell screen closes
// just before, or of every file) keeps the old settings file, or writes the
// new one, and the program ends normally, with no run-time error.
TEST(Settings, AFailedCloseAtTheEndIsIgnoredAndTheProgramEndsNormally) {
  const std::string old = "larkspen\r\nOLD.GSG\r\nkept\r\n";
  struct Case {
    const char* Label;
    std::function<bool(const std::string&)> Fails;
    bool Kept;  // the old settings file stays
  };
  const Case cases[] = {
      {"the settings file's temporary file", [](const std::string& p) { return p.find("~QM") != std::string::npos; },
       true},
      {"the font file", [](const std::string& p) { return p.find("hzk16") != std::string::npos; }, false},
      {"every file", [](const std::string&) { return true; }, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "quilmara.dat", old);
    EXPECT_EXIT(
        {
          StartHeadless("wait 10\nkey a\n", dir.Path);
          CopyRuntimeFiles(dir.Path);
          StartUp();
          FailHostCloses(c.Fails);
          dup2(2, 1);  // a run-time error's console text to where the test can see it
          ShutDown();
        },
        ::testing::ExitedWithCode(0), "^$")
        << c.Label;
    EXPECT_EQ(ReadFile(dir / "quilmara.dat"), c.Kept ? old : "larkspen\r\n" + kUntitled + "\r\n") << c.Label;
    EXPECT_EQ(NamesIn(dir.Path), (std::vector<std::string>{"egavga.bgi", "hzk16", "quilmara.dat"})) << c.Label;
  }
}

// ---- The command line ----------------------------------------------------------------------

TEST(CommandLine, OnlyALowerCaseSlashSAsFirstArgumentSkipsTheDiscFill) {
  struct Case {
    std::vector<std::string> Args;
    bool Skip;
  };
  const Case cases[] = {{{}, false},      {{"/s"}, true}, {{"/S"}, false}, {{"x", "/s"}, false}, {{"/s", "x"}, true},
                        {{"/sx"}, false}, {{"s"}, false}, {{"-s"}, false}, {{" /s"}, false},     {{""}, false}};
  for (const Case& c : cases) {
    TempDir dir;
    StartHeadless("", dir.Path);
    CopyRuntimeFiles(dir.Path);
    WriteFile(dir / "quilmara.dat", "larkspen\r\nNAME\r\n");
    Machine.Arguments = c.Args;
    StartUp();
    std::string label = c.Args.empty() ? "(none)" : c.Args[0] + (c.Args.size() > 1 ? " " + c.Args[1] : "");
    EXPECT_EQ(App.SkipDiscFill, c.Skip) << label;
  }
}

TEST(CommandLine, SlashSReachesTheProgram) {
  // The inside of the background disc, left of the swatch: filled with 0, or
  // left as the grey face with "/s".
  struct Case {
    std::vector<std::string> Args;
    bool Filled;
  };
  // The test above sets the arguments by hand; this one passes them through a real process and
  // judges by the picture. Four cases are enough to show that the arguments arrive in order and in
  // their own case.
  const Case cases[] = {{{}, true}, {{"/s"}, false}, {{"/S"}, true}, {{"x", "/s"}, true}};
  for (const Case& c : cases) {
    RunOptions o;
    o.Args = c.Args;
    o.Files["quilmara.dat"] = "larkspen\r\nNAME\r\n";
    // The script takes the snapshot itself while the main window is up, so the end of the script
    // that follows plays no part.
    o.Script = "move 5 5\nwait 10\nsnap main.png\n";
    RunResult r = RunQuilmara(o);
    Snapshot snap;
    ASSERT_TRUE(ReadSnapshot(r / "main.png", snap));
    EXPECT_EQ(snap.At(60, 439) == 0, c.Filled) << (c.Args.empty() ? "" : c.Args[0]);
  }
}

// ---- The farewell screen ---------------------------------------------------------------------

class Farewell : public ::testing::Test {
 protected:
  // Tests call this several times over the same folder, and each call starts the platform again
  // with a new script. The marker keeps the welcome box away, so the script's time and events are
  // left for the farewell screen.
  void Start(const std::string& script) {
    StartHeadless(script, dir.Path);
    CopyRuntimeFiles(dir.Path);
    WriteFile(dir / "quilmara.dat", "larkspen\r\nNAME\r\n");
    StartUp();
  }
  TempDir dir;
};

TEST_F(Farewell, TheKeyThatEndsItStaysInTheKeyboardBuffer) {
  struct Case {
    const char* Key;
    uint8_t Code;
  };
  const Case cases[] = {{"x", 'x'}, {"Enter", 13}, {"Up", 172}};
  for (const Case& c : cases) {
    Start(std::string("wait 100\nkey ") + c.Key + "\n");
    FarewellScreen();
    EXPECT_GE(HostMicroseconds(), 100000) << c.Key;
    EXPECT_EQ(Keyboard.Count, 1) << c.Key;
    EXPECT_EQ(ReadKey(), c.Code) << c.Key;
  }
}

TEST_F(Farewell, AButtonEndsItToo) {
  for (const char* b : {"left", "right", "both"}) {
    Start(std::string("wait 100\npress ") + b + "\n");
    FarewellScreen();
    EXPECT_GE(HostMicroseconds(), 100000) << b;
    EXPECT_EQ(Keyboard.Count, 0) << b;
  }
}

TEST_F(Farewell, ClosingTheWindowEndsItToo) {
  Start("wait 100\nclose\n");
  FarewellScreen();
  EXPECT_GE(HostMicroseconds(), 100000);
  EXPECT_EQ(Keyboard.Count, 0);
}

TEST_F(Farewell, ItClearsTheScreenClosesTheFontAndShowsThePointer) {
  Start("wait 10\nkey a\n");
  // A background colour other than the 0 that StartUp sets shows whether the farewell screen
  // resets it.
  SetBkColor(3);
  FarewellScreen();
  EXPECT_FALSE(Font.IsOpen);
  EXPECT_EQ(DosOpenHandles(), 0);
  EXPECT_TRUE(MouseState.CursorShown);
  EXPECT_EQ(GetBkColor(), 3) << "the background colour stays";
  // Both corners belong to the area, so rows 0 to 90 are 91 rows of 640 pixels. Below the panel,
  // rows 310 to 479 make 170 rows.
  EXPECT_EQ(CountValue(0, 0, 639, 90, 0), 640 * 91) << "above the panel all is 0";
  EXPECT_EQ(CountValue(0, 310, 639, 479, 0), 640 * 170) << "below the panel all is 0";
  EXPECT_EQ(Px(300, 240), 7);
}

// ---- Run-time errors -------------------------------------------------------------------------

TEST(RunTimeError, OpeningAMissingFontFileIsRuntimeError2) {
  TempDir dir;
  // EXPECT_EXIT runs the block in a child process, as a run-time error ends the whole program. It
  // compares the child's exit code and matches the pattern against the child's standard error.
  EXPECT_EXIT(
      {
        StartHeadless("", dir.Path);
        dup2(2, 1);  // the console text to where the test can see it
        OpenFont("NOFILE");
      },
      ::testing::ExitedWithCode(2), "^Runtime error 2\n$");
}

TEST(RunTimeError, LeavesGraphicsModeAndWritesTheExitSnapshot) {
  TempDir dir;
  // The settings made in the block exist only in the child process, but the file it writes stays
  // in the shared folder. The parent can therefore open the snapshot once the child has ended.
  EXPECT_EXIT(
      {
        StartHeadlessGraphics("", dir.Path);
        Host.SnapAtExit = dir / "exit.png";
        PutPixel(1, 1, 12);
        dup2(2, 1);
        RunError(203);
      },
      ::testing::ExitedWithCode(203), "^Runtime error 203\n$");
  Snapshot snap;
  ASSERT_TRUE(ReadSnapshot(dir / "exit.png", snap));
  // The pixel set just before the error is found again, so the picture was taken from the graphics
  // screen before that was given up.
  EXPECT_EQ(snap.At(1, 1), 12);
}

}  // namespace
