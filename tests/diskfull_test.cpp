// A full disk and a file-size limit on every save path: the picture's Save,
// Save As, the block save and the settings file at the end. Each failed save
// is reported, keeps the file it would have replaced as it was and leaves no
// temporary file; the program goes on and ends normally. In this process the
// disk fills up at the DOS layer's own host write call; the real program
// meets a file-size limit of the host, and, where a private mount namespace
// can be made, a really full disk.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/mainloop.h"
#include "common/texts.h"
#include "program_support.h"

namespace {

using namespace script;

namespace fs = std::filesystem;

const std::string kOld = GsgFile(10, 10, 0, [](int x, int y) { return Pattern(x, y, 4); });
// The settings file before: a third line, which a settings file written anew does not have.
const std::string kOldSettings = "larkspen\r\nOLD.GSG\r\nkept\r\n";

// The block (30, 90)-(600, 390): its inside, 569 x 299 pixels, is larger than
// the first part of a file the DOS layer passes on to the host (64 KB).
std::string BigBlock() { return Edit(2) + Drag(30, 90, 600, 390); }
constexpr int64_t kPictureFile = 20 + 596 * 311;
constexpr int64_t kBlockFile = 20 + 569 * 299;

struct SaveCase {
  const char* Label;
  std::string Command;  // from the menu bar, up to the box after the save
  const char* Target;   // the host file the save writes
  int64_t Size;         // the bytes of the file the save writes
};

std::vector<SaveCase> SaveCases() {
  return {
      {"Save of the remembered picture", File(4), "OLD.GSG", kPictureFile},
      {"Save As over a file", File(5) + Answer("OLD") + Yes(), "OLD.GSG", kPictureFile},
      {"Save As of a new name", File(5) + Answer("NEW"), "NEW.gsg", kPictureFile},
      {"the block save to a new name", BigBlock() + Edit(7) + Answer("BLK"), "BLK.gsg", kBlockFile},
      {"the block save over a file", BigBlock() + Edit(7) + Answer("OLD") + Yes(), "OLD.GSG", kBlockFile},
  };
}

// The disk fills up at the host write call itself: with room for part of
// the file (a write passes its first bytes on), and with room for all but its
// last byte (which only the close passes on).
TEST(DiskFull, EverySaveReportsItAndKeepsTheOldFile) {
  for (const SaveCase& c : SaveCases()) {
    for (const int64_t room : {int64_t{100000}, c.Size - 1}) {
      const std::string label = std::string(c.Label) + ", room for " + std::to_string(room) + " bytes";
      TempDir dir;
      WriteFile(dir / "OLD.GSG", kOld);
      StartProgram(dir, Move(600, 20) + c.Command + Shot("box.png") + CloseMessage() + EndInWindow(),
                   kOldSettings);
      PaintCanvas();
      const std::vector<std::string> files = FilesBesideSnapshots(dir.Path);
      FillDiskAfter(room);
      MainLoop();
      Snapshot box;
      ASSERT_TRUE(ReadSnapshot(dir / "box.png", box)) << label;
      ExpectMessageBox(box, Text::Warning, Text::SaveFailed, label);
      EXPECT_EQ(ReadFile(dir / "OLD.GSG"), kOld) << label;
      EXPECT_EQ(FilesBesideSnapshots(dir.Path), files) << label << ": nothing made, nothing left";
      EXPECT_EQ(App.PictureName, "OLD.GSG") << label;
      // The settings file at the end, on the same full disk: the old one stays.
      WriteSettings();
      EXPECT_EQ(ReadFile(dir / "quilmara.dat"), kOldSettings) << label;
      EXPECT_EQ(FilesBesideSnapshots(dir.Path), files) << label;
    }
  }
}

// The real program's session: each save path once, each answered by the
// failure box, then the exit. Snap is where the snapshots go.
std::string FailingSession(const std::string& snap) {
  std::string s = Move(600, 20);
  int k = 0;
  for (const SaveCase& c : SaveCases())
    s += c.Command + Shot(snap + "box" + std::to_string(++k) + ".png") + CloseMessage();
  return s + File(7) + Yes() + "wait 50\nkey Enter\n";
}

// What such a session leaves in its folder: the old picture as it was, no
// other file made or left behind, the settings file as it was or written anew.
void ExpectSessionLeftItsFiles(const std::string& dir, bool settingsKept, const std::string& label) {
  EXPECT_EQ(ReadFile(dir + "/OLD.GSG"), kOld) << label;
  EXPECT_EQ(ReadFile(dir + "/quilmara.dat"), settingsKept ? kOldSettings : "larkspen\r\nOLD.GSG\r\n") << label;
  std::vector<std::string> names;
  for (const std::string& n : FilesIn(dir))
    if (n.rfind("box", 0) != 0 && n != "input.txt" && n != "exit-code") names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"OLD.GSG", "egavga.bgi", "hzk16", "quilmara.dat"})) << label;
}

void ExpectFailureBoxes(const std::string& dir, const std::string& label) {
  TempDir ref;
  StartReferenceScreen(ref);
  for (size_t k = 1; k <= SaveCases().size(); ++k) {
    Snapshot box;
    ASSERT_TRUE(ReadSnapshot(dir + "/box" + std::to_string(k) + ".png", box)) << label << ", box " << k;
    ExpectMessageBox(box, Text::Warning, Text::SaveFailed, label + ", box " + std::to_string(k));
  }
  CloseFont();
}

// A file-size limit of the host makes the writes fail; it never ends the
// program. Under a limit of 10 bytes not even the settings file can be
// written (nor the snapshots); under one of 100000 bytes the settings file
// is written and the failure boxes can be seen.
TEST(FileSizeLimit, EverySaveReportsItAndTheProgramEndsNormally) {
  for (const int64_t limit : {int64_t{10}, int64_t{100000}}) {
    const std::string label = "limit " + std::to_string(limit);
    RunOptions o;
    o.Files["quilmara.dat"] = kOldSettings;
    o.Files["OLD.GSG"] = kOld;
    o.Script = FailingSession("");
    o.FileSizeLimit = limit;
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << label << ": " << r.Err;
    EXPECT_EQ(r.Out, "") << label;
    ExpectSessionLeftItsFiles(r.Dir, limit < 100, label);
    if (limit >= 100) ExpectFailureBoxes(r.Dir, label);
  }
}

// A really full disk: the program's folder on a small tmpfs, filled up before
// the program starts, in a mount namespace of a child process of its own.
// Where no such namespace can be made (no CAP_SYS_ADMIN), the test is
// skipped; the host write call of the tests above stands in for it.
TEST(DiskFull, TheRealProgramOnAFullDisk) {
  TempDir outer;
  const std::string disk = outer / "disk", out = outer / "out";
  fs::create_directory(disk);
  fs::create_directory(out);
  const pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
      _exit(77);
    setenv("TMPDIR", disk.c_str(), 1);
    RunOptions o;
    o.Files["quilmara.dat"] = kOldSettings;
    o.Files["OLD.GSG"] = kOld;
    o.Script = FailingSession(out + "/");
    o.Prepare = [](const std::string& dir) {
      std::ofstream filler(dir + "/FILLER", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    };
    const RunResult r = RunQuilmara(o);
    // The folder goes with the namespace: what it holds is copied out.
    for (const std::string& n : FilesIn(r.Dir))
      if (n != "FILLER") fs::copy(r.Dir + "/" + n, out + "/" + n, fs::copy_options::recursive);
    std::ofstream(out + "/exit-code") << r.ExitCode;
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace can be made here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(out + "/exit-code"), "0");
  ExpectSessionLeftItsFiles(out, true, "a full disk");
  ExpectFailureBoxes(out, "a full disk");
}

}  // namespace
