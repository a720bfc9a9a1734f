// The File menu driven as a user drives it, in this process (start-up, then
// the main loop or the menu itself) and through the real program: saving
// under a name, overwriting or not, refused names, opening typed and listed
// pictures, deleting, changing the directory and drive, leaving the program,
// full-screen saves, and saves and opens whose file operations fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/mainloop.h"
#include "common/texts.h"
#include "host/settings.h"
#include "machine/config.h"
#include "machine/dos.h"
#include "machine/heap.h"
#include "menus/filemenu.h"
#include "program_support.h"
#include "ui/boxes.h"

namespace {

using namespace script;

namespace fs = std::filesystem;

void ExpectNoBlocksOrHandlesLeft(int handles, const std::string& label) {
  EXPECT_EQ(Heap.BlocksInUse, 0u) << label;
  EXPECT_EQ(Heap.BadFrees, 0u) << label;
  EXPECT_EQ(DosOpenHandles(), handles) << label;
}


// ---------------------------------------------------------------- Save and Save As

TEST(FileSave, UntitledSaveAsksForANameThenNewAndOpenBringItBack) {
  TempDir dir;
  StartProgram(dir, Move(600, 20) + File(4) + Answer("PIC1") + Shot("saved.png") + CloseMessage() +
                        File(2) + Shot("new.png") + File(1) + Answer("PIC1") + Shot("open.png") + EndInWindow());
  PaintCanvas();
  const int handles = DosOpenHandles();
  const std::string picture = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
  const std::vector<uint8_t> before = Graph.Pixels;
  MainLoop();

  // The file holds the canvas from (22, 87) to (617, 397): 596 x 311 pixels.
  EXPECT_EQ(picture.size(), 20u + 596u * 311u);
  EXPECT_EQ(ReadFile(dir / "PIC1.gsg"), picture);
  EXPECT_EQ(App.PictureName, "PIC1.gsg");
  EXPECT_EQ(App.TypedFileName, "PIC1.gsg");
  ExpectNoBlocksOrHandlesLeft(handles, "");

  // Saved: the name in the name field, "saving..." wiped, the success box.
  const Snapshot saved = SnapIn(dir, "saved.png");
  ExpectNameField(saved, "PIC1.gsg", "saved");
  EXPECT_EQ(CountIn(saved, 250, 62, 425, 82, 7), 176 * 21);
  ExpectMessageBox(saved, Text::Notice, Text::FileSaved, "saved");
  // New: the canvas cleared and the picture untitled.
  const Snapshot fresh = SnapIn(dir, "new.png");
  ExpectNameField(fresh, Text::Untitled.Chinese, "new");
  EXPECT_EQ(CountIn(fresh, CX1 + 1, CY1 + 1, CX2 - 1, CY2 - 1, 0), 595 * 310);
  EXPECT_TRUE(SameBesideNameField(fresh.Pixels, Cleared(before)));
  // Open: the same pixels and the name again.
  const Snapshot opened = SnapIn(dir, "open.png");
  ExpectNameField(opened, "PIC1.gsg", "open");
  EXPECT_TRUE(SameBesideNameField(opened.Pixels, before));
}

TEST(FileSave, OverwriteQuestionWritesOnlyOnOverwrite) {
  const std::string old = GsgFile(4, 4, 0, [](int x, int y) { return Pattern(x, y, 3); });
  const std::string remembered = GsgFile(30, 20, 0, [](int x, int y) { return Pattern(x, y, 5); });
  const std::string question = std::string(Text::OverwriteNameStart) + "OLD.gsg" + Text::NameEnd.Shown();

  // "取消": the file, the screen and the name stay; a later Save writes to the old name.
  {
    TempDir dir;
    WriteFile(dir / "OLD.GSG", old);
    WriteFile(dir / "A.GSG", remembered);
    StartProgram(dir,
                 Move(600, 20) + File(5) + Answer("OLD") + Shot("question.png") + No() + Shot("kept.png") +
                     File(4) + CloseMessage() + EndInWindow(),
                 "larkspen\r\nA.GSG\r\n");
    PaintCanvas(1);
    const std::string picture = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
    const std::vector<uint8_t> before = Graph.Pixels;
    MainLoop();
    ExpectChoiceBox(SnapIn(dir, "question.png"), Text::Warning, Text::Overwrite, Text::No, Text::AlreadyExists,
                    question, "question");
    EXPECT_TRUE(SnapIn(dir, "kept.png").Pixels == before);
    EXPECT_EQ(ReadFile(dir / "OLD.GSG"), old);
    EXPECT_EQ(ReadFile(dir / "A.GSG"), picture);
    EXPECT_EQ(App.PictureName, "A.GSG");
  }
  // "覆盖": the file takes the picture and the picture its name.
  {
    TempDir dir;
    WriteFile(dir / "OLD.GSG", old);
    StartProgram(dir,
                 Move(600, 20) + File(5) + Answer("OLD") + Yes() + Shot("saved.png") + CloseMessage() + EndInWindow());
    PaintCanvas(2);
    const std::string picture = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
    MainLoop();
    EXPECT_EQ(ReadFile(dir / "OLD.GSG"), picture);
    EXPECT_EQ(App.PictureName, "OLD.gsg");
    const Snapshot saved = SnapIn(dir, "saved.png");
    ExpectNameField(saved, "OLD.gsg", "overwrite");
    ExpectMessageBox(saved, Text::Notice, Text::FileSaved, "overwrite");
    EXPECT_EQ(FilesBesideSnapshots(dir.Path),
              (std::vector<std::string>{"OLD.GSG", "egavga.bgi", "hzk16", "quilmara.dat"}));
  }
}

TEST(FileSave, RefusedNamesShowInvalidFileNameAndChangeNothing) {
  struct Case {
    const char* Label;
    std::string Reply;  // to the file-name prompt
  };
  const Case cases[] = {
      {"the prompt cancelled", CancelDialog()},
      {"an empty answer", Answer("")},
      {"an existing read-only file", Answer("READ")},
      {"a directory that does not exist", Answer("NODIR\\X")},
  };
  const std::string readOnly = GsgFile(3, 3, 0, [](int x, int y) { return Pattern(x, y); });
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "READ.GSG", readOnly);
    MakeReadOnly(dir / "READ.GSG");
    StartProgram(dir,
                 Move(600, 20) + File(5) + c.Reply + Shot("box.png") + MessageOk() + Shot("after.png") + EndInWindow());
    PaintCanvas();
    const std::vector<uint8_t> before = Graph.Pixels;
    const std::vector<std::string> files = FilesBesideSnapshots(dir.Path);
    MainLoop();
    ExpectMessageBox(SnapIn(dir, "box.png"), Text::Warning, Text::InvalidFileName, c.Label);
    EXPECT_TRUE(SnapIn(dir, "after.png").Pixels == before) << c.Label;
    EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << c.Label;
    EXPECT_EQ(FilesBesideSnapshots(dir.Path), files) << c.Label;
    EXPECT_EQ(ReadFile(dir / "READ.GSG"), readOnly) << c.Label;
  }
}

TEST(FileSave, SaveOverARememberedReadOnlyPictureFailsAndKeepsIt) {
  TempDir dir;
  const std::string remembered = GsgFile(30, 20, 0, [](int x, int y) { return Pattern(x, y, 5); });
  WriteFile(dir / "RO.GSG", remembered);
  MakeReadOnly(dir / "RO.GSG");
  StartProgram(dir, Move(600, 20) + File(4) + Shot("box.png") + MessageOk() + Shot("after.png") + EndInWindow(),
               "larkspen\r\nRO.GSG\r\n");
  PaintCanvas(4);
  const std::vector<uint8_t> before = Graph.Pixels;
  MainLoop();
  ExpectMessageBox(SnapIn(dir, "box.png"), Text::Warning, Text::SaveFailed, "read-only");
  EXPECT_EQ(ReadFile(dir / "RO.GSG"), remembered);
  EXPECT_EQ(FilesBesideSnapshots(dir.Path),
            (std::vector<std::string>{"RO.GSG", "egavga.bgi", "hzk16", "quilmara.dat"}));
  EXPECT_EQ(App.PictureName, "RO.GSG");
  // "saving..." is wiped from the name field, which shows the name up to x = 249.
  const Snapshot after = SnapIn(dir, "after.png");
  EXPECT_TRUE(SameBesideNameField(after.Pixels, before));
  ExpectNameField(after, "RO.GSG", "read-only");
}

// In full-screen mode the whole screen is the canvas, and Save and Save As
// store (1, 3)-(639, 479), all of it as in the window, without a status text
// or a message box.
TEST(FileSave, FullScreenSaveStoresTheScreenSilently) {
  struct Case {
    const char* Label;
    std::string Script;  // the menu is open
    const char* Name;    // the picture's name before
    const char* File;    // the host file written
    const char* After;   // the picture's name after
  };
  const Case cases[] = {
      {"Save", ItemFromOff(kFileMenu, 4), "FS.GSG", "FS.GSG", "FS.GSG"},
      {"Save As of a new name", ItemFromOff(kFileMenu, 5) + Answer("FSNEW"), Text::Untitled.Chinese, "FSNEW.gsg", "FSNEW.gsg"},
      {"Save of an untitled picture", ItemFromOff(kFileMenu, 4) + Answer("FSU"), Text::Untitled.Chinese, "FSU.gsg", "FSU.gsg"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    StartProgram(dir, "move 600 300\nwait 30\n" + c.Script + "wait 100\nsnap during.png\nkey Enter\n");
    // A box shown after the save would wait for the Enter after the snapshot.
    App.FullScreenMode = true;
    App.CanvasRect = Rect16{0, 2, 639, 479};
    App.PictureName = c.Name;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) PutPixel(x, y, Pattern(x, y, 2) % 16);
    const std::string picture = ScreenAsGsg(1, 3, 639, 479);
    const std::vector<uint8_t> before = Graph.Pixels;
    FileMenu();
    EXPECT_EQ(picture.size(), 20u + 639u * 477u);
    EXPECT_EQ(ReadFile(dir / c.File), picture) << c.Label;
    EXPECT_EQ(App.PictureName, c.After) << c.Label;
    EXPECT_FALSE(Exists(dir / "during.png")) << c.Label << ": the command waited for an answer";
    EXPECT_TRUE(Graph.Pixels == before) << c.Label;
  }
}

// ---------------------------------------------------------------- Save faults

// Each file operation of a save fails in turn (the save of the 596 x 311
// canvas: the temporary file's creation, the header, 52 chunks of at most 6
// rows, the close and the replacing): the old file stays as it was, no
// temporary file is left, the failure box is shown, the name is kept, and the
// next save works.
struct SaveFaultCase {
  const char* Label;
  std::string Settings;
  std::string Command;  // the menu is open
  const char* Target;   // the host file the save writes
  bool Exists;          // it is there before
};

constexpr int64_t kSaveOperations = 1 + 1 + 52 + 1 + 1;
constexpr int64_t kNever = int64_t{1} << 60;

void SweepSaveFaults(const SaveFaultCase& c) {
  const std::string old = GsgFile(10, 10, 0, [](int x, int y) { return Pattern(x, y, 4); });
  const std::string boxScript = Shot("box.png") + CloseMessage();
  auto start = [&](TempDir& dir, const std::string& script) {
    WriteFile(dir / "A.GSG", GsgHeader(1, 1, 0) + "\x03");
    if (c.Exists) WriteFile(dir / c.Target, old);
    StartProgram(dir, "move 600 300\nwait 30\n" + script, c.Settings);
    PaintCanvas(9);
  };

  // The file operations before the save: those of the whole command less the
  // save's own and those of the success box after it.
  int64_t pre = 0;
  {
    TempDir dir;
    start(dir, c.Command + boxScript);
    Dos.Faults = DosFaultSwitch{kNever, 0};
    FileMenu();
    const int64_t whole = Dos.Faults.Count;
    Dos.Faults = DosFaultSwitch{};
    ExpectMessageBox(SnapIn(dir, "box.png"), Text::Notice, Text::FileSaved, c.Label);
    StartProgram(dir, "wait 30\nkey Enter\n", c.Settings);
    Dos.Faults = DosFaultSwitch{kNever, 0};
    MessageBox(Text::Notice, Text::FileSaved);
    pre = whole - kSaveOperations - Dos.Faults.Count;
    Dos.Faults = DosFaultSwitch{};
    ASSERT_GE(pre, 0) << c.Label;
  }

  for (int64_t n = 1; n <= kSaveOperations; ++n) {
    const std::string label = std::string(c.Label) + ", operation " + std::to_string(n) + " of the save fails";
    TempDir dir;
    start(dir, c.Command + boxScript + c.Command + boxScript);
    const std::string name = App.PictureName;
    const std::string picture = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
    const std::vector<uint8_t> before = Graph.Pixels;
    const std::vector<std::string> files = FilesBesideSnapshots(dir.Path);
    const int handles = DosOpenHandles();
    Dos.Faults = DosFaultSwitch{pre + n, 0};
    FileMenu();
    EXPECT_GE(Dos.Faults.Count, pre + n) << label;
    Dos.Faults = DosFaultSwitch{};
    ExpectMessageBox(SnapIn(dir, "box.png"), Text::Warning, Text::SaveFailed, label);
    if (c.Exists) {
      EXPECT_EQ(ReadFile(dir / c.Target), old) << label;
    }
    EXPECT_EQ(FilesBesideSnapshots(dir.Path), files) << label;
    EXPECT_EQ(App.PictureName, name) << label;
    EXPECT_TRUE(Graph.Pixels == before) << label;
    ExpectNoBlocksOrHandlesLeft(handles, label);
    // The program goes on: the same command again saves.
    FileMenu();
    ExpectMessageBox(SnapIn(dir, "box.png"), Text::Notice, Text::FileSaved, label + ", again");
    EXPECT_EQ(ReadFile(dir / c.Target), picture) << label << ", again";
  }
}

TEST(FileSaveFaults, SaveOfANamedPicture) {
  SweepSaveFaults({"Save", "larkspen\r\nOLD.GSG\r\n", ItemFromOff(kFileMenu, 4), "OLD.GSG", true});
}

TEST(FileSaveFaults, SaveAsOverAnExistingFile) {
  SweepSaveFaults(
      {"Save As over a file", kSettingsFile, ItemFromOff(kFileMenu, 5) + Answer("OLD") + Yes(), "OLD.GSG", true});
}

TEST(FileSaveFaults, SaveAsOfANewName) {
  SweepSaveFaults(
      {"Save As of a new name", "larkspen\r\nA.GSG\r\n", ItemFromOff(kFileMenu, 5) + Answer("NEW"), "NEW.gsg", false});
}

// ---------------------------------------------------------------- Open

TEST(FileOpen, ListShowsTheNamesThatFitInTheSearchOrderAndLoadsTheChosenOne) {
  // 17 pictures, written in an order of their own, and a file that is no picture.
  std::vector<std::string> written;
  for (int i = 0; i < 17; ++i) written.push_back(std::string(1, static_cast<char>('A' + (i * 7) % 17)) + "PIC.GSG");
  auto pictureOf = [](const std::string& name) {
    const int k = name[0] - 'A';
    return GsgFile(static_cast<uint16_t>(20 + k), 10, 0, [k](int, int) { return 1 + k % 15; });
  };
  struct Case {
    const char* Label;
    std::string Keys;  // in the list
    int Chosen;        // the item chosen
  };
  const Case cases[] = {
      {"Down twice, Enter", "key Down\nkey Down\nkey Enter\n", 3},
      {"a click on item 2", "move 300 300\nwait 30\nclick 300 118\n", 2},
      {"Up from item 1 goes to item 11, the last one listed", "key Up\nkey Enter\n", 11},
      {"Up twice", "key Up\nkey Up\nkey Enter\n", 10},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& n : written) WriteFile(dir / n, pictureOf(n));
    WriteFile(dir / "NOTE.TXT", "not a picture");
    StartProgram(dir, Move(600, 20) + File(1) + CloseMessage() + Shot("list.png") + c.Keys + "wait 30\n" +
                          Shot("open.png") + EndInWindow());
    PaintCanvas();
    const std::vector<uint8_t> before = Graph.Pixels;
    MainLoop();

    // The names in the order of the directory search for *.gsg.
    std::vector<std::string> order;
    DosSearch search;
    for (uint16_t r = DosFindFirst("*.gsg", AttrAnyFile, search); r == DosOk; r = DosFindNext(search))
      order.push_back(search.Name);
    ASSERT_EQ(order.size(), 17u);

    // The list at (220, 60), 165 wide, of the first 11 names with item 1
    // highlighted: as many as lie wholly on the screen (item 11's band ends
    // at row 445, item 12's would end at row 480).
    const std::vector<std::string> listed(order.begin(), order.begin() + 11);
    EXPECT_EQ(MenuPicture(220, 60, 165, listed, 1).Difference(SnapIn(dir, "list.png")), "") << c.Label;

    const std::string& chosen = order[static_cast<size_t>(c.Chosen - 1)];
    EXPECT_EQ(App.PictureName, chosen) << c.Label;
    const Snapshot opened = SnapIn(dir, "open.png");
    ExpectNameField(opened, chosen, c.Label);
    EXPECT_TRUE(SameBesideNameField(opened.Pixels, AfterOpen(before, pictureOf(chosen)))) << c.Label;
  }
}

enum class Outcome { Loads, Message, Choice, Silent };

struct OpenCase {
  const char* Label;
  std::string Reply;  // to the file-name prompt (and the list)
  Outcome Result;
  const char* Name;   // Loads: the picture's name; Message, Choice: the first line
  const char* File;   // Loads: the host file drawn; Choice: the second line
};

TEST(FileOpen, TypedNamesLoadOrAreAnsweredByTheirBox) {
  const OpenCase cases[] = {
      {"a name without an extension gets .gsg", Answer("PIC"), Outcome::Loads, "PIC.gsg", "PIC.GSG"},
      {"a lower-case name", Answer("pic.gsg"), Outcome::Loads, "pic.gsg", "PIC.GSG"},
      {"597 x 312 fits", Answer("BIG"), Outcome::Loads, "BIG.gsg", "BIG.GSG"},
      {"598 x 312 is too large", Answer("WIDE"), Outcome::Choice, Text::PicTooLarge, Text::OpenInFullScreen},
      {"597 x 313 is too large", Answer("HIGH"), Outcome::Choice, Text::PicTooLarge, Text::OpenInFullScreen},
      {"not a GSG file", Answer("NOTE.TXT"), Outcome::Choice, Text::FormatError, Text::FormatUnsupported},
      {"shorter than 6 bytes", Answer("SHORT"), Outcome::Choice, Text::FormatError, Text::FormatUnsupported},
      {"the named directory lacks it, the current one has it", Answer("SUB\\PIC"), Outcome::Choice,
       Text::FormatError, Text::FormatUnsupported},
      {"a truncated picture draws the pixels it holds", Answer("TRUNC"), Outcome::Loads, "TRUNC.gsg", "TRUNC.GSG"},
      {"a*.gsg is looked for literally", Answer("a*.gsg"), Outcome::Message, Text::FileNotFound, nullptr},
      {"a missing file", Answer("NONE"), Outcome::Message, Text::FileNotFound, nullptr},
      {"the prompt cancelled", CancelDialog(), Outcome::Silent, nullptr, nullptr},
      {"the list closed with Esc", "key Enter\nwait 30\nkey Esc\nwait 30\n", Outcome::Silent, nullptr, nullptr},
      {"the list closed with the right button", "key Enter\nwait 30\nclick 300 118 right\n", Outcome::Silent,
       nullptr, nullptr},
      {"a mask that matches nothing", Answer("*.XYZ"), Outcome::Silent, nullptr, nullptr},
  };
  std::map<std::string, std::string> files = {
      {"PIC.GSG", GsgFile(60, 40, 0, [](int x, int y) { return Pattern(x, y, 1); })},
      {"ABC.GSG", GsgFile(5, 5, 0, [](int x, int y) { return Pattern(x, y, 2); })},
      {"BIG.GSG", GsgFile(597, 312, 0, [](int x, int y) { return Pattern(x, y, 3); })},
      {"WIDE.GSG", GsgFile(598, 312, 0, [](int x, int y) { return Pattern(x, y, 4); })},
      {"HIGH.GSG", GsgFile(597, 313, 0, [](int x, int y) { return Pattern(x, y, 5); })},
      {"NOTE.TXT", "QY this is not a picture"},
      {"SHORT.GSG", GsgHeader(10, 10, 0).substr(0, 5)},
      {"TRUNC.GSG", GsgFile(100, 50, 0, [](int x, int y) { return Pattern(x, y, 6); }).substr(0, 20 + 1234)},
  };
  for (const OpenCase& c : cases) {
    TempDir dir;
    for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
    fs::create_directory(dir / "SUB");
    const std::string answer =
        c.Result == Outcome::Message ? MessageOk() : c.Result == Outcome::Choice ? OnlyButton() : "";
    StartProgram(dir, Move(600, 20) + File(1) + c.Reply + Shot("box.png") + answer + Shot("after.png") + EndInWindow());
    PaintCanvas();
    const std::vector<uint8_t> before = Graph.Pixels;
    const int handles = DosOpenHandles();
    MainLoop();
    const Snapshot box = SnapIn(dir, "box.png"), after = SnapIn(dir, "after.png");
    switch (c.Result) {
      case Outcome::Loads:
        EXPECT_EQ(App.PictureName, c.Name) << c.Label;
        ExpectNameField(after, c.Name, c.Label);
        EXPECT_TRUE(SameBesideNameField(after.Pixels, AfterOpen(before, files[c.File]))) << c.Label;
        break;
      case Outcome::Message:
        ExpectMessageBox(box, Text::Warning, c.Name, c.Label);
        break;
      case Outcome::Choice:
        ExpectChoiceBox(box, Text::Warning, Text::Ok, "", c.Name, c.File, c.Label);
        break;
      case Outcome::Silent:
        EXPECT_TRUE(box.Pixels == before) << c.Label;
        break;
    }
    if (c.Result != Outcome::Loads) {
      EXPECT_TRUE(after.Pixels == before) << c.Label;
      EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << c.Label;
    }
    ExpectNoBlocksOrHandlesLeft(handles, c.Label);
  }
}

TEST(FileOpen, FullScreenModeLoadsAPictureTooLargeForTheWindowAtOneThree) {
  TempDir dir;
  const std::string wide = GsgFile(598, 312, 0, [](int x, int y) { return Pattern(x, y, 4); });
  WriteFile(dir / "WIDE.GSG", wide);
  StartProgram(dir, "move 600 300\nwait 30\n" + ItemFromOff(kFileMenu, 1) + Answer("WIDE"));
  App.FullScreenMode = true;
  App.CanvasRect = Rect16{0, 2, 639, 479};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PutPixel(x, y, Pattern(x, y, 7));
  std::vector<uint8_t> expect = Graph.Pixels;
  for (int y = 3; y <= 478; ++y)
    for (int x = 1; x <= 638; ++x) expect[y * 640 + x] = 0;
  for (int y = 0; y < 312; ++y)
    for (int x = 0; x < 598; ++x) expect[(3 + y) * 640 + 1 + x] = static_cast<uint8_t>(Pattern(x, y, 4));
  FileMenu();
  EXPECT_EQ(App.PictureName, "WIDE.gsg");
  EXPECT_TRUE(Graph.Pixels == expect);
}

// Each file operation of an Open fails in turn. The header test reads the
// file (open, read, close), then the picture is read (open, header, chunks of
// 40 and 10 rows, close). Only a failing close leaves the picture readable;
// every other failure is answered by the format error, with the screen and
// the name as they were.
TEST(FileOpenFaults, AFileThatCannotBeReadShowsTheFormatError) {
  const std::string picture = GsgFile(100, 50, 0, [](int x, int y) { return Pattern(x, y, 8); });
  const bool loads[] = {false, false, true, false, false, false, false, true};
  auto start = [&](TempDir& dir, const std::string& script) {
    WriteFile(dir / "PIC.GSG", picture);
    StartProgram(dir, "move 600 300\nwait 30\n" + ItemFromOff(kFileMenu, 1) + Answer("PIC") + script);
    PaintCanvas(3);
  };
  int64_t pre = 0;
  {
    TempDir dir;
    start(dir, "");
    Dos.Faults = DosFaultSwitch{kNever, 0};
    FileMenu();
    pre = Dos.Faults.Count - 8;
    Dos.Faults = DosFaultSwitch{};
    ASSERT_EQ(App.PictureName, "PIC.gsg");
    ASSERT_GE(pre, 0);
  }
  for (int64_t n = 1; n <= 8; ++n) {
    const std::string label = "operation " + std::to_string(n) + " of the open fails";
    TempDir dir;
    start(dir, loads[n - 1] ? "" : Shot("box.png") + OnlyButton());
    const std::vector<uint8_t> before = Graph.Pixels;
    const int handles = DosOpenHandles();
    Dos.Faults = DosFaultSwitch{pre + n, 0};
    FileMenu();
    EXPECT_GE(Dos.Faults.Count, pre + n) << label;
    Dos.Faults = DosFaultSwitch{};
    if (loads[n - 1]) {
      EXPECT_EQ(App.PictureName, "PIC.gsg") << label;
      EXPECT_TRUE(SameBesideNameField(Graph.Pixels, AfterOpen(before, picture))) << label;
    } else {
      ExpectChoiceBox(SnapIn(dir, "box.png"), Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported,
                      label);
      EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << label;
      EXPECT_TRUE(Graph.Pixels == before) << label;
    }
    ExpectNoBlocksOrHandlesLeft(handles, label);
  }
}

// ---------------------------------------------------------------- Delete

struct DeleteCase {
  const char* Label;
  std::string Reply;     // to the prompt, the question and the box
  const char* Question;  // the name in the question, or none
  const char* Title;     // the box after the answer, or none
  const char* Text;
  const char* File;      // the host file looked at afterwards
  bool Gone;
};

TEST(FileDelete, RemovesOnlyWhatIsConfirmedAndReportsWhatHappened) {
  const std::string q = Shot("question.png"), box = Shot("box.png");
  const DeleteCase cases[] = {
      {"确定 removes it", Answer("DEL") + q + Yes() + box + MessageOk(), "DEL.gsg", Text::Notice, Text::FileDeleted,
       "DEL.GSG", true},
      {"取消 keeps it", Answer("DEL") + q + No(), "DEL.gsg", nullptr, nullptr, "DEL.GSG", false},
      {"any file, not only pictures", Answer("NOTE.TXT") + q + Yes() + box + MessageOk(), "NOTE.TXT", Text::Notice,
       Text::FileDeleted, "NOTE.TXT", true},
      {"a missing name", Answer("NONE") + box + MessageOk(), nullptr, Text::Warning, Text::FileNotFound, "DEL.GSG",
       false},
      {"a read-only file", Answer("RO") + q + Yes() + box + MessageOk(), "RO.gsg", Text::Warning, Text::DeleteFailed,
       "RO.GSG", false},
      {"the named directory lacks it, the current one has it", Answer("SUB\\DEL") + q + Yes() + box + MessageOk(),
       "DEL.gsg", Text::Warning, Text::DeleteFailed, "DEL.GSG", false},
      {"the prompt cancelled", CancelDialog(), nullptr, nullptr, nullptr, "DEL.GSG", false},
  };
  for (const DeleteCase& c : cases) {
    TempDir dir;
    WriteFile(dir / "DEL.GSG", GsgHeader(1, 1, 0) + "\x05");
    WriteFile(dir / "NOTE.TXT", "note");
    WriteFile(dir / "RO.GSG", GsgHeader(1, 1, 0) + "\x06");
    MakeReadOnly(dir / "RO.GSG");
    fs::create_directory(dir / "SUB");
    StartProgram(dir, Move(600, 20) + File(6) + c.Reply + Shot("after.png") + EndInWindow());
    PaintCanvas();
    const std::vector<uint8_t> before = Graph.Pixels;
    MainLoop();
    if (c.Question)
      ExpectChoiceBox(SnapIn(dir, "question.png"), Text::Warning, Text::Yes, Text::No, Text::ReallyDeleteFile,
                      std::string(Text::DeleteNameStart) + c.Question + Text::NameEnd.Shown(), c.Label);
    if (c.Title) ExpectMessageBox(SnapIn(dir, "box.png"), c.Title, c.Text, c.Label);
    EXPECT_EQ(!Exists(dir / c.File), c.Gone) << c.Label;
    EXPECT_TRUE(SnapIn(dir, "after.png").Pixels == before) << c.Label;
    EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << c.Label;
  }
}

TEST(FileDelete, TheFileOfThePictureShownCanGoAndASaveWritesItAgain) {
  TempDir dir;
  WriteFile(dir / "DEL.GSG", GsgFile(8, 8, 0, [](int x, int y) { return Pattern(x, y); }));
  StartProgram(dir,
               Move(600, 20) + File(6) + Answer("DEL") + Yes() + MessageOk() + Shot("after.png") + File(4) +
                   CloseMessage() + EndInWindow(),
               "larkspen\r\nDEL.GSG\r\n");
  PaintCanvas(5);
  const std::string picture = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
  const std::vector<uint8_t> before = Graph.Pixels;
  MainLoop();
  EXPECT_TRUE(SnapIn(dir, "after.png").Pixels == before);
  EXPECT_EQ(App.PictureName, "DEL.GSG");
  EXPECT_EQ(ReadFile(dir / "DEL.GSG"), picture);
}

// ---------------------------------------------------------------- Path

TEST(FilePath, ChangesDirectoryAndDriveAndSavesGoThere) {
  TempDir dir, drive;
  fs::create_directory(dir / "SUB");
  fs::create_directory(drive / "PICS");
  // Each prompt offers the current directory; the answers walk from C:\ to
  // C:\SUB and D:\PICS, switch drives alone, and try what does not exist.
  struct Step {
    const char* Offered;
    const char* Typed;
    bool Refused;
  };
  const Step steps[] = {
      {"C:\\", "C:\\NODIR", true}, {"C:\\", "SUB", false},       {"C:\\SUB", "D:\\PICS", false},
      {"D:\\PICS", "C:", false},   {"C:\\SUB", "D:", false},      {"D:\\PICS", "Q:", true},
      {"D:\\PICS", "D:\\NODIR", true}, {"D:\\PICS", "C:\\NODIR", true}, {"D:\\PICS", nullptr, false},
  };
  std::string script = Move(600, 20);
  int k = 0;
  for (const Step& s : steps) {
    ++k;
    script += File(3) + Shot("offer" + std::to_string(k) + ".png");
    if (!s.Typed) script += CancelDialog();
    else script += Answer(s.Typed);
    if (s.Refused) script += Shot("box" + std::to_string(k) + ".png") + MessageOk();
  }
  script += File(5) + Answer("NEW") + CloseMessage() + EndInWindow();
  StartProgram(dir, script);
  Machine.Drives[3] = drive.Path;
  PaintCanvas();
  const std::string picture = ScreenAsGsg(CX1 + 1, CY1 + 1, CX2, CY2);
  MainLoop();

  k = 0;
  for (const Step& s : steps) {
    ++k;
    const std::string label = std::string("step ") + std::to_string(k);
    const Snapshot offer = SnapIn(dir, "offer" + std::to_string(k) + ".png");
    EXPECT_EQ(InputBoxPicture(Text::PathCaption, s.Offered).Difference(offer), "") << label;
    if (s.Refused)
      ExpectMessageBox(SnapIn(dir, "box" + std::to_string(k) + ".png"), Text::Warning, Text::InvalidPath, label);
  }
  EXPECT_EQ(Dos.CurrentDrive, 3);
  EXPECT_EQ(Dos.CurrentDir[3], "PICS");
  EXPECT_EQ(Dos.CurrentDir[2], "SUB");
  EXPECT_EQ(ReadFile(drive / "PICS/NEW.gsg"), picture);
  EXPECT_EQ(App.PictureName, "NEW.gsg");

  // The settings file is written where start-up read it, and names the
  // picture, which lies on another drive, with its drive and directory.
  WriteSettings();
  EXPECT_EQ(ReadFile(dir / "quilmara.dat"), "larkspen\r\nD:\\PICS\\NEW.gsg\r\n");
  EXPECT_FALSE(Exists(drive / "PICS/quilmara.dat"));
  EXPECT_FALSE(Exists(dir / "SUB/quilmara.dat"));
}

// ---------------------------------------------------------------- Exit

TEST(FileExit, CancelReturnsToTheMainLoopWithNothingChanged) {
  TempDir dir;
  StartProgram(dir, Move(600, 20) + File(7) + Shot("question.png") + No() + Shot("after.png") + File(2) +
                        Shot("new.png") + EndInWindow());
  PaintCanvas();
  const std::vector<uint8_t> before = Graph.Pixels;
  MainLoop();
  ExpectChoiceBox(SnapIn(dir, "question.png"), Text::Warning, Text::Yes, Text::No, Text::ReallyExit, "", "exit");
  EXPECT_TRUE(SnapIn(dir, "after.png").Pixels == before);
  // The main loop went on: the next command ran.
  EXPECT_EQ(CountIn(SnapIn(dir, "new.png"), CX1 + 1, CY1 + 1, CX2 - 1, CY2 - 1, 0), 595 * 310);
}

// The real program: a picture opened, the directory changed to another drive,
// the picture saved there under a new name, and Exit answered with "确定":
// the farewell screen, then the settings file in the start directory, which
// names the picture with its drive and directory.
TEST(FileExit, ConfirmedExitEndsThroughTheFarewellAndRemembersThePicture) {
  TempDir drive;
  fs::create_directory(drive / "PICS");
  RunOptions o;
  o.Files["quilmara.dat"] = kSettingsFile;
  o.Files["PIC.GSG"] = GsgFile(50, 30, 0, [](int x, int y) { return Pattern(x, y, 2); });
  o.Env["QUILMARA_DRIVE_D"] = drive.Path;
  o.Script = Move(600, 20) + File(1) + Answer("PIC") + File(3) + Answer("D:\\PICS") + File(5) + Answer("CAT") +
             CloseMessage() + File(7) + Shot("question.png") + Yes() + Shot("farewell.png") +
             "key Enter\n";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(r / "quilmara.dat"), "larkspen\r\nD:\\PICS\\CAT.gsg\r\n");
  EXPECT_FALSE(Exists(drive / "PICS/quilmara.dat"));
  EXPECT_EQ(ReadFile(drive / "PICS/CAT.gsg").size(), 20u + 596u * 311u);
  EXPECT_EQ(ReadFile(drive / "PICS/CAT.gsg").substr(20, 50), ReadFile(r / "PIC.GSG").substr(20, 50));

  TempDir ref;
  StartReferenceScreen(ref);
  Snapshot question, farewell;
  ASSERT_TRUE(ReadSnapshot(r / "question.png", question));
  ASSERT_TRUE(ReadSnapshot(r / "farewell.png", farewell));
  ExpectChoiceBox(question, Text::Warning, Text::Yes, Text::No, Text::ReallyExit, "", "exit");
  EXPECT_EQ(FarewellPicture().Difference(farewell), "");
  CloseFont();
}

}  // namespace
