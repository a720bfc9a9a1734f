// Fault sweeps of the commands that write files: the block save, the block
// move, and Save As and the block save to a new name, with each of their
// file operations made to fail in turn. Every time the old file (or the
// block on the screen) is intact, no temporary or scratch file stays behind,
// a new name appears only with the complete picture, the program says so and
// goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/texts.h"
#include "program_support.h"

namespace {

using namespace script;

std::string DefineBlock() { return Edit(2) + Drag(100, 100, 200, 150); }

std::string Gsg(uint16_t w, uint16_t h, char value) {
  std::string s = {'Q', 'Z', static_cast<char>(w >> 8), static_cast<char>(w & 0xFF), static_cast<char>(h >> 8),
                   static_cast<char>(h & 0xFF), 0};
  return s + std::string(13, '\0') + std::string(static_cast<size_t>(w) * h, value);
}

class FaultSweep : public ProgramTest {
 protected:
  // Runs the session with the n-th file operation from the start of the
  // main loop made to fail; true when the fault was reached.
  bool RunWithFault(int64_t n) {
    PaintStripes();
    Dos.Faults = DosFaultSwitch{n, 0, Font.Handle};
    MainLoop();
    const bool reached = Dos.Faults.Count >= n;
    Dos.Faults = DosFaultSwitch{};
    return reached;
  }
};

TEST_F(FaultSweep, BlockSaveOverAFileNeverLosesIt) {
  const std::string old = Gsg(3, 2, 9);
  int swept = 0;
  for (int64_t n = 1; n < 40; ++n) {
    Start(DefineBlock() + Shot("block.png") + Edit(7) + Answer("OLD") + Yes() + Shot("box.png") + CloseMessage() +
              Shot("after.png") + EndInWindow(),
          {{"OLD.gsg", old}});
    const bool reached = RunWithFault(n);
    const std::string label = "operation " + std::to_string(n);
    const std::string now = ReadFile(Dir("OLD.gsg"));
    if (reached) {
      ++swept;
      EXPECT_EQ(now, old) << label << ": the old file";
      ExpectMessageBox(Snap("box.png"), Text::Warning, Text::SaveFailed, label);
    } else {
      EXPECT_EQ(now.size(), 20u + 99 * 49) << "no fault: the block is saved";
      ExpectMessageBox(Snap("box.png"), Text::Notice, Text::BlockSaved, label);
    }
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"OLD.gsg", "egavga.bgi", "hzk16", "quilmara.dat", "block.png",
                                                    "box.png", "after.png"}))
        << label << ": no temporary file stays";
    EXPECT_EQ(Snap("after.png").Pixels, Snap("block.png").Pixels) << label << ": the program goes on";
    ExpectOnlyLongLivedBlocks(label);
    if (!reached) break;
  }
  EXPECT_GE(swept, 4) << "create, header, pixels, close, replace";
  std::printf("block save: %d fault points swept\n", swept);
}

// The test whether a new name can be written is made with a temporary file:
// whichever operation fails (the test's own, the save's), the new name is
// either not there or holds the complete picture, never an empty or a
// partial file; only a failure of the test's temporary file itself is
// answered as a name that cannot be written.
TEST_F(FaultSweep, ANewNameAppearsOnlyWithTheCompletePicture) {
  struct Case {
    const char* Label;
    std::string Save;  // from the menu bar to the box at its end
    const char* File;
    const Text::Phrase* Saved;
    size_t Size;
  };
  const Case cases[] = {
      {"Save As", File(5) + Answer("NEW"), "NEW.gsg", &Text::FileSaved, 20 + 596 * 311},
      {"the block save", DefineBlock() + Edit(7) + Answer("NEW"), "NEW.gsg", &Text::BlockSaved, 20 + 99 * 49},
  };
  for (const Case& c : cases) {
    int invalid = 0, failed = 0, saved = 0;
    for (int64_t n = 1; n < 100; ++n) {
      Start(Move(600, 20) + c.Save + Shot("box.png") + CloseMessage() + EndInWindow());
      const bool reached = RunWithFault(n);
      const std::string label = std::string(c.Label) + ", operation " + std::to_string(n);
      const Snapshot box = Snap("box.png");
      const bool there = Exists(Dir(c.File));
      if (there) {
        EXPECT_EQ(ReadFile(Dir(c.File)).size(), c.Size) << label << ": a file under the new name";
      }
      if (MessageBoxPicture(Text::Warning, Text::InvalidFileName).Difference(box).empty()) {
        ++invalid;
        EXPECT_LE(n, 2) << label << ": only the test's own temporary file says the name cannot be written";
        EXPECT_FALSE(there) << label;
      } else if (MessageBoxPicture(Text::Warning, Text::SaveFailed).Difference(box).empty()) {
        ++failed;
        EXPECT_FALSE(there) << label;
      } else {
        ++saved;
        ExpectMessageBox(box, Text::Notice, *c.Saved, label);
        EXPECT_TRUE(there) << label;
      }
      for (const std::string& name : FolderNames()) EXPECT_FALSE(DosIsTempName(name)) << label << ": " << name;
      if (!reached) break;
    }
    EXPECT_EQ(invalid, 2) << c.Label << ": the test's temporary file, made and closed";
    EXPECT_GE(failed, 4) << c.Label << ": the save's own operations";
    EXPECT_GE(saved, 2) << c.Label << ": the test's delete failing, and no fault at all";
  }
}

TEST_F(FaultSweep, BlockMoveNeverLosesTheBlock) {
  int swept = 0;
  for (int64_t n = 1; n < 40; ++n) {
    Start(DefineBlock() + Shot("block.png") + Edit(4) + Shot("box.png") + CloseMessage() +
              Click(400, 300, "both") + Shot("after.png") + EndInWindow(),
          {{"scratch/.keep", ""}});
    std::filesystem::remove(Dir("scratch/.keep"));
    setenv("TMPDIR", Dir("scratch").c_str(), 1);
    const bool reached = RunWithFault(n);
    unsetenv("TMPDIR");
    const std::string label = "operation " + std::to_string(n);
    const Snapshot block = Snap("block.png"), after = Snap("after.png");
    // A fault that stops the block's picture on its way through the scratch
    // file leaves the block where it is and says so; one after the picture
    // came back whole (closing the scratch file) lets the move go on.
    if (App.BlockRect.X1 == 100) {
      ++swept;
      EXPECT_TRUE(reached) << label;
      ExpectMessageBox(Snap("box.png"), Text::Warning, Text::SaveFailed, label);
      EXPECT_EQ(after.Pixels, block.Pixels) << label << ": the block stays where it was";
    } else {
      ExpectMessageBox(Snap("box.png"), Text::Notice, Text::ClickBothButtons, label);
      EXPECT_EQ(App.BlockRect.X1, 400) << label << ": the block moved";
      EXPECT_EQ(after.At(150, 125), 0) << label << ": its old place cleared";
      EXPECT_EQ(after.At(450, 325), block.At(150, 125)) << label << ": its picture at the new place";
    }
    EXPECT_TRUE(std::filesystem::is_empty(Dir("scratch"))) << label << ": no scratch file stays";
    EXPECT_EQ(ReadFile(Dir("quilmara.dat")), kSettingsFile) << label;
    ExpectOnlyLongLivedBlocks(label);
    if (!reached) break;
  }
  EXPECT_GE(swept, 6) << "create, writes, seek, reads";
  std::printf("block move: %d fault points swept that stop the move\n", swept);
}

}  // namespace
