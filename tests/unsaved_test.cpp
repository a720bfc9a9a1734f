// A drawing kept past its end: the picture with unsaved changes goes into
// the folder of unsaved pictures as a GSG picture and a PNG when the program
// ends (Exit, the close question, the end of its script), when the window is
// asked to close, when the program leaves it for another drawing, and every
// 30 s of its time while it has unsaved changes, so that a kill loses at
// most that much; nothing goes there without unsaved
// changes, nor from a headless run without QUILMARA_UNSAVED. quilmara-gsg
// lists what is kept and copies it out. Through the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "common/texts.h"
#include "format/unsaved.h"
#include "gsgtool_support.h"
#include "host/settings.h"
#include "host/start.h"
#include "host/unsaved.h"
#include "machine/unsaved.h"
#include "program_support.h"

namespace {

using namespace script;

namespace fs = std::filesystem;

const std::string kExit = File(7) + Yes() + "wait 50\nkey Enter\n";

// A stroke of the pen, a different one for each N, and the pointer off the canvas.
std::string Stroke(int n = 0) { return Drag(100, 120 + 20 * n, 300, 200 + 20 * n) + Move(5, 300); }

// The names in a folder (none when it is not there), sorted.
std::vector<std::string> Names(const std::string& dir) {
  return fs::is_directory(dir) ? FilesIn(dir) : std::vector<std::string>{};
}

// The bases of the kept pictures of a folder, each with both its files.
std::vector<std::string> KeptPairs(const std::string& dir, const std::string& label) {
  std::vector<std::string> bases;
  for (const std::string& n : Names(dir)) {
    UnsavedName u;
    EXPECT_TRUE(ParseUnsavedName(n, u) && UnsavedBase(u) + n.substr(n.size() - 4) == n) << label << ": " << n;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".gsg") {
      bases.push_back(n.substr(0, n.size() - 4));
      EXPECT_TRUE(Exists(dir + "/" + bases.back() + ".png")) << label << ": the PNG of " << n;
    }
  }
  return bases;
}

// Expects the kept picture Base of Dir to hold the canvas of the snapshot,
// in its GSG file and in its PNG, and to be named Stem and the time now.
void ExpectKeptCanvas(const std::string& dir, const std::string& base, const Snapshot& s, const std::string& stem,
                      const std::string& label) {
  UnsavedName n;
  ASSERT_TRUE(ParseUnsavedName(base, n)) << label;
  EXPECT_EQ(n.Stem, stem) << label;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char today[16];
  std::strftime(today, sizeof today, "%Y%m%d", &t);
  EXPECT_EQ(n.Time.substr(0, 8), today) << label << ": kept today, in local time";
  ExpectGsgOf(ReadFile(dir + "/" + base + ".gsg"), s, CX1 + 1, CY1 + 1, CX2, CY2, 0, label);
  Snapshot png;
  ASSERT_TRUE(ReadSnapshot(dir + "/" + base + ".png", png)) << label;
  ASSERT_EQ(png.Width, CX2 - CX1) << label;
  ASSERT_EQ(png.Height, CY2 - CY1) << label;
  EXPECT_EQ(SnapshotDifference(png, 0, 0, png.Width - 1, png.Height - 1,
                               [&s](int x, int y) { return s.At(CX1 + 1 + x, CY1 + 1 + y); }),
            "")
      << label << ": the PNG";
  EXPECT_EQ(png.Palette[0], 0u) << label << ": value 0 in the background colour, black";
  EXPECT_EQ(png.Palette[4], 0xAA0000u) << label;
}

RunResult RunKeeping(const std::string& session, std::map<std::string, std::string> files = {}) {
  RunOptions o;
  o.Files = std::move(files);
  o.Files["quilmara.dat"] = kSettingsFile;
  o.Env["QUILMARA_UNSAVED"] = "unsaved";
  o.Script = session;
  return RunQuilmara(o);
}

// How the program ends, and whether it had unsaved changes then.
TEST(UnsavedPictures, AnEndWithUnsavedChangesKeepsThePictureAndOneWithoutKeepsNothing) {
  struct Case {
    const char* Label;
    std::string Session;  // up to the snapshot "drawn.png"; the end follows
    std::string End;
    int ExitCode;
    bool Kept;
  };
  const Case cases[] = {
      {"Exit after a stroke", Stroke(), kExit, 0, true},
      {"the close question after a stroke", Stroke(), "close\nwait 20\n" + Yes() + "wait 50\nkey Enter\n", 0, true},
      {"the end of the script after a stroke", Stroke(), "", 124, true},
      {"Exit after the stroke was undone", Stroke() + "undo\n", kExit, 0, false},
      {"Exit after the stroke was saved", Stroke() + File(5) + Answer("P") + CloseMessage(), kExit, 0, false},
      {"Exit after a stroke saved and one more", Stroke() + File(5) + Answer("P") + CloseMessage() + Stroke(1),
       kExit, 0, true},
      {"Exit after a stroke undone and a New", Stroke() + "undo\n" + File(2), kExit, 0, false},
      {"Exit with nothing drawn", "", kExit, 0, false},
  };
  for (const Case& c : cases) {
    const RunResult r = RunKeeping(c.Session + Move(5, 300) + Shot("drawn.png") + c.End);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Label << ": " << r.Err;
    const std::string dir = r / "unsaved";
    const std::vector<std::string> kept = KeptPairs(dir, c.Label);
    if (!c.Kept) {
      EXPECT_TRUE(Names(dir).empty()) << c.Label << ": nothing kept";
      EXPECT_EQ(r.Err.find("unsaved"), std::string::npos) << c.Label << ": " << r.Err;
      continue;
    }
    ASSERT_EQ(kept.size(), 1u) << c.Label;
    Snapshot drawn;
    ASSERT_TRUE(ReadSnapshot(r / "drawn.png", drawn)) << c.Label;
    const std::string stem = c.Label == std::string("Exit after a stroke saved and one more") ? "P" : "未命名";
    ExpectKeptCanvas(dir, kept[0], drawn, stem, c.Label);
    EXPECT_NE(r.Err.find("quilmara: the picture's unsaved changes are kept in " + dir + "/" + kept[0] + ".gsg"),
              std::string::npos)
        << c.Label << ": " << r.Err;
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << c.Label << ": the folder is the user's alone";
  }
}

// A kill loses no more than the interval: 30 s of the run's time after the
// picture got unsaved changes it is kept; the same drawing kept again later
// takes the place of its earlier copy; a kill during the close question (the
// end of a desktop session) finds it kept at the question. Before the
// interval is over nothing is kept yet.
TEST(UnsavedPictures, AKillAfterTheIntervalFindsThePictureKept) {
  struct Case {
    const char* Label;
    std::string Session;  // the snapshot "drawn.png" and the kill follow
    size_t Kept;
  };
  const std::string drawn = Shot("drawn.png");
  const Case cases[] = {
      {"a stroke, then 31 s", Stroke() + drawn + "wait 31000\n", 1},
      {"a stroke, then 20 s", Stroke() + drawn + "wait 20000\n", 0},
      {"two strokes 31 s apart, then 31 s", Stroke() + "wait 31000\n" + Stroke(1) + drawn + "wait 31000\n", 1},
      {"a stroke and the close question", Stroke() + drawn + "close\nwait 1000\n", 1},
      {"two drawings, each for 31 s", Stroke() + "wait 31000\n" + File(2) + Stroke(1) + drawn + "wait 31000\n", 2},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    o.Env["QUILMARA_UNSAVED"] = "unsaved";
    o.Script = c.Session + "snap killed.png\nwait 100000\n";
    o.KillWhen = [](const std::string& dir) { return Exists(dir + "/killed.png"); };
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, -SIGKILL) << c.Label;
    ASSERT_TRUE(Exists(r / "killed.png")) << c.Label;
    const std::vector<std::string> kept = KeptPairs(r / "unsaved", c.Label);
    ASSERT_EQ(kept.size(), c.Kept) << c.Label;
    if (kept.size() != 1) continue;
    Snapshot drawn;
    ASSERT_TRUE(ReadSnapshot(r / "drawn.png", drawn)) << c.Label;
    ExpectKeptCanvas(r / "unsaved", kept[0], drawn, "未命名", c.Label);
  }
}

// A drawing left with unsaved changes (nothing asks first: New, Open, the
// full-screen canvas, a redo into the drawing an Open began) is kept at
// once, as the canvas showed it last; one left without unsaved changes is
// not.
TEST(UnsavedPictures, ADrawingLeftWithUnsavedChangesIsKeptAtOnce) {
  const std::string drawn = Shot("drawn.png");
  struct Case {
    const char* Label;
    std::string Session;  // the kill follows
    const char* Stem;     // the picture kept, or none
  };
  const Case cases[] = {
      {"a stroke, then New", Stroke() + drawn + File(2), "未命名"},
      {"a stroke, then Open", Stroke() + drawn + File(1) + Answer("PIC"), "未命名"},
      {"a stroke, then the full-screen canvas", Stroke() + drawn + Screen(1) + No() + OnlyButton(), "未命名"},
      {"a stroke, Open, the Open undone and redone", Stroke() + drawn + File(1) + Answer("PIC") + "undo\nredo\n",
       "未命名"},
      {"Open, a stroke, then New", File(1) + Answer("PIC") + Stroke() + drawn + File(2), "PIC"},
      {"a stroke saved, then New", Stroke() + File(5) + Answer("Q") + CloseMessage() + drawn + File(2), nullptr},
      {"a stroke undone, then New", Stroke() + "undo\n" + drawn + File(2), nullptr},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    o.Files["PIC.GSG"] = GsgFile(30, 20, 0, [](int x, int y) { return Pattern(x, y, 3); });
    o.Env["QUILMARA_UNSAVED"] = "unsaved";
    o.Script = Move(5, 300) + c.Session + Move(5, 300) + "snap killed.png\nwait 100000\n";
    o.KillWhen = [](const std::string& dir) { return Exists(dir + "/killed.png"); };
    const RunResult r = RunQuilmara(o);
    ASSERT_TRUE(Exists(r / "killed.png")) << c.Label;
    const std::vector<std::string> kept = KeptPairs(r / "unsaved", c.Label);
    ASSERT_EQ(kept.size(), c.Stem ? 1u : 0u) << c.Label;
    if (!c.Stem) continue;
    Snapshot s;
    ASSERT_TRUE(ReadSnapshot(r / "drawn.png", s)) << c.Label;
    ExpectKeptCanvas(r / "unsaved", kept[0], s, c.Stem, c.Label);
  }
}

// When the next copy falls due, for a window that sleeps until then: 30 s
// after the picture got unsaved changes, none once it is written until it
// changes again, then 30 s after the write; none without unsaved changes.
TEST(UnsavedPictures, TheNextCopyFallsDueThirtySecondsOn) {
  TempDir dir;
  StartHeadless("wait 100000\n", dir.Path);
  Host.UnsavedDir = dir / "unsaved";
  EXPECT_EQ(UnsavedKeepDueUs(), -1);
  const auto offer = [] {
    UnsavedPicture p;
    p.Name = "PIC.GSG";
    p.Drawing = 1;
    p.Width = p.Height = 2;
    p.Pixels = {1, 2, 3, 4};
    OfferUnsavedPicture(p);
  };
  const int64_t t0 = HostMicroseconds();
  offer();
  EXPECT_EQ(UnsavedKeepDueUs(), t0 + KeepIntervalUs);
  while (HostMicroseconds() < t0 + KeepIntervalUs / 2) PollMouse();
  offer();
  EXPECT_EQ(UnsavedKeepDueUs(), t0 + KeepIntervalUs) << "counted from the first unsaved change";
  HostKeepUnsavedNow();
  const int64_t written = HostMicroseconds();
  EXPECT_EQ(UnsavedKeepDueUs(), -1) << "written, and no change since";
  EXPECT_EQ(KeptPairs(dir / "unsaved", "written").size(), 1u);
  offer();
  EXPECT_EQ(UnsavedKeepDueUs(), written + KeepIntervalUs);
  NothingUnsaved();
  EXPECT_EQ(UnsavedKeepDueUs(), -1);
  Host.UnsavedDir.clear();
}

// The newest 20 are kept: the oldest go as a new one comes, with both their
// files; what else the folder holds stays.
TEST(UnsavedPictures, TheNewestTwentyAreKeptAndNothingElseIsTouched) {
  std::map<std::string, std::string> files;
  const std::string old = GsgFile(2, 2, 0, [](int x, int) { return x; });
  for (int i = 0; i < 25; ++i) {
    const std::string base = "unsaved/OLD-201901" + std::to_string(10 + i) + "-120000";
    files[base + ".gsg"] = old;
    files[base + ".png"] = "png";
  }
  const std::vector<std::string> others = {"notes.txt", "OLD-2019.gsg", "OLD-20190101-1200.gsg",
                                           "A-20190101-120000.txt"};
  for (const std::string& n : others) files["unsaved/" + n] = "other";
  const RunResult r = RunKeeping(Stroke() + kExit, files);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  const std::string dir = r / "unsaved";
  std::vector<std::string> kept;
  for (const std::string& n : Names(dir))
    if (std::find(others.begin(), others.end(), n) == others.end()) kept.push_back(n);
  ASSERT_EQ(kept.size(), 40u);
  EXPECT_EQ(kept[0], "OLD-20190116-120000.gsg") << "the six oldest went";
  EXPECT_EQ(kept[37], "OLD-20190134-120000.png");
  EXPECT_EQ(kept[38].rfind("未命名-", 0), 0u) << kept[38];
  for (const std::string& n : others) EXPECT_EQ(ReadFile(dir + "/" + n), "other") << n;
}

// quilmara-gsg lists what is kept and copies one out, as a new file; the
// program opens the copy as the picture it kept.
TEST(UnsavedPictures, TheToolListsThemAndRestoresOne) {
  const RunResult r = RunKeeping(Stroke() + Move(5, 300) + Shot("drawn.png") + kExit);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string dir = r / "unsaved";
  const std::vector<std::string> kept = KeptPairs(dir, "kept");
  ASSERT_EQ(kept.size(), 1u);
  WriteFile(dir + "/PIC-20190101-120000.gsg", GsgFile(3, 2, 0, [](int x, int) { return x; }));
  WriteFile(dir + "/PIC-20190101-120000.png", "png");
  setenv("QUILMARA_UNSAVED", dir.c_str(), 1);
  std::string out, err;
  EXPECT_EQ(GsgCommand({"unsaved"}, &out, &err), 0) << err;
  UnsavedName n;
  ASSERT_TRUE(ParseUnsavedName(kept[0], n));
  const std::string when = n.Time.substr(0, 4) + "-" + n.Time.substr(4, 2) + "-" + n.Time.substr(6, 2) + " " +
                           n.Time.substr(9, 2) + ":" + n.Time.substr(11, 2) + ":" + n.Time.substr(13, 2);
  EXPECT_EQ(out, "The unsaved pictures kept in " + dir + ", newest first:\n" + "   1  未命名  " + when +
                     "  596 x 311\n" + "   2  PIC     2019-01-01 12:00:00  3 x 2\n" +
                     "quilmara-gsg unsaved --restore N DEST.GSG copies the N-th of them out.\n");

  const std::string dest = r / "BACK.GSG";
  EXPECT_EQ(GsgCommand({"unsaved", "--restore", "1", dest}, &out, &err), 0) << err;
  EXPECT_TRUE(ReadFile(dest) == ReadFile(dir + "/" + kept[0] + ".gsg"));
  EXPECT_EQ(GsgCommand({"unsaved", "--restore", "1", r / "back.png"}, &out, &err), 0) << err;
  EXPECT_TRUE(ReadFile(r / "back.png") == ReadFile(dir + "/" + kept[0] + ".png"));
  WriteFile(r / "TAKEN.GSG", "taken");
  EXPECT_EQ(GsgCommand({"unsaved", "--restore", "2", r / "TAKEN.GSG"}, &out, &err), 1);
  EXPECT_NE(err.find("exists"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(r / "TAKEN.GSG"), "taken") << "a file is never written over";
  for (const char* bad : {"0", "3", "x"}) {
    EXPECT_EQ(GsgCommand({"unsaved", "--restore", bad, r / "NEW.GSG"}, &out, &err), 1) << bad;
    EXPECT_FALSE(Exists(r / "NEW.GSG")) << bad;
  }
  EXPECT_EQ(GsgCommand({"unsaved", "--restore", "1"}, &out, &err), 2);
  setenv("QUILMARA_UNSAVED", (r / "none").c_str(), 1);
  EXPECT_EQ(GsgCommand({"unsaved"}, &out, &err), 0);
  EXPECT_EQ(out, "No unsaved pictures are kept in " + (r / "none") + ".\n");
  unsetenv("QUILMARA_UNSAVED");

  // The copy opens as the picture that was kept.
  RunOptions o;
  o.Files["quilmara.dat"] = "larkspen\r\nBACK.GSG\r\n";
  o.Files["BACK.GSG"] = ReadFile(dest);
  o.Script = Shot("back.png") + kExit;
  const RunResult back = RunQuilmara(o);
  EXPECT_EQ(back.ExitCode, 0) << back.Err;
  Snapshot drawn, opened;
  ASSERT_TRUE(ReadSnapshot(r / "drawn.png", drawn));
  ASSERT_TRUE(ReadSnapshot(back / "back.png", opened));
  EXPECT_EQ(SnapshotDifference(opened, CX1 + 1, CY1 + 1, CX2 - 1, CY2 - 1,
                               [&drawn](int x, int y) { return drawn.At(x, y); }),
            "");
}

// A headless run without QUILMARA_UNSAVED keeps nothing, not in the user's
// state folder either; the window's default is that folder.
TEST(UnsavedPictures, AHeadlessRunWithoutTheSettingKeepsNothing) {
  TempDir home;
  fs::create_directories(home / "state");
  RunOptions o;
  o.Files["quilmara.dat"] = kSettingsFile;
  o.Env["HOME"] = home.Path;
  o.Env["XDG_STATE_HOME"] = home / "state";
  o.Script = Stroke() + kExit;
  const RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Names(home.Path), std::vector<std::string>{"state"});
  EXPECT_TRUE(Names(home / "state").empty());
  EXPECT_EQ(r.Err, "");

  struct Case {
    const char* Display;
    const char* Setting;
    const char* State;
    std::string Folder;
  };
  const Case cases[] = {
      {"window", nullptr, "/s", "/s/quilmara/unsaved"},
      {"window", nullptr, nullptr, home.Path + "/.local/state/quilmara/unsaved"},
      {"window", nullptr, "relative", home.Path + "/.local/state/quilmara/unsaved"},
      {"window", "/kept", "/s", "/kept"},
      {"headless", nullptr, "/s", ""},
      {"headless", "/kept", "/s", "/kept"},
  };
  char program[] = "quilmara";
  char* argv[] = {program, nullptr};
  const std::string userHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    setenv("HOME", home.Path.c_str(), 1);
    setenv("QUILMARA_DISPLAY", c.Display, 1);
    c.Setting ? setenv("QUILMARA_UNSAVED", c.Setting, 1) : unsetenv("QUILMARA_UNSAVED");
    c.State ? setenv("XDG_STATE_HOME", c.State, 1) : unsetenv("XDG_STATE_HOME");
    PlatformStart(1, argv);
    EXPECT_EQ(Host.UnsavedDir, c.Folder) << c.Display << " " << (c.Setting ? c.Setting : "") << " "
                                         << (c.State ? c.State : "");
  }
  for (const char* name : {"QUILMARA_DISPLAY", "QUILMARA_UNSAVED", "XDG_STATE_HOME"}) unsetenv(name);
  setenv("HOME", userHome.c_str(), 1);
  PlatformStartHeadless("");
}

}  // namespace
