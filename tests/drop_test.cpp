// Files dropped on the window (the script's `drop FILE`) on the whole
// program in this process: a picture of another program becomes a GSG
// picture of its DOS name in the current folder, as `quilmara-gsg from-png
// --fit window` converts it, asking before it replaces one, and opens; a GSG
// picture opens as Open opens one, from wherever it is, and Save writes it
// back there; either is undone as an Open. Files that are no picture are
// answered by Open's boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/texts.h"
#include "editmenu_support.h"
#include "exchange_support.h"
#include "host/exchange.h"
#include "host/settings.h"
#include "program_support.h"

namespace {

using namespace script;
using DropTest = ProgramTest;

std::string Drop(const std::string& path) { return "drop " + path + "\nwait 50\n"; }

// The screen of an Open of the GSG picture File over the screen Before.
std::vector<uint8_t> OpenedOver(const Snapshot& before, const std::string& file) {
  return AfterOpen(before.Pixels, file);
}

TEST_F(DropTest, APictureOfAnotherProgramBecomesAGsgPictureOfItsDosNameAndOpensAsOneStep) {
  TempDir elsewhere;
  auto value = [](int x, int y) { return 1 + (x / 3 + y / 2) % 15; };
  struct Case {
    const char* Label;
    const char* Name;     // the dropped file's name
    const char* Becomes;  // the GSG picture's
  };
  const Case cases[] = {
      {"blanks and small letters", "My Photo.png", "MYPHOTO.GSG"},
      {"a long name with dots", "holiday.2024-summer.PNG", "HOLIDAY2.GSG"},
      {"no letter a DOS name keeps", "照片.png", "PICTURE.GSG"},
  };
  for (const Case& c : cases) {
    WriteFile(elsewhere / c.Name, EgaPng(120, 80, value));
    Start(Move(600, 20) + Shot("before.png") + Drop(elsewhere / c.Name) + Shot("opened.png") + "undo\nwait 20\n" +
          Shot("undone.png") + EndInWindow());
    PaintStripes();
    MainLoop();
    const std::string gsg = ReadFile(Dir(c.Becomes));
    EXPECT_EQ(gsg, FromPngFitWindow(*Folder, elsewhere / c.Name)) << c.Label;
    EXPECT_EQ(gsg, GsgFile(120, 80, 0, value)) << c.Label;
    const Snapshot opened = Snap("opened.png");
    ExpectNameField(opened, c.Becomes, c.Label);
    EXPECT_TRUE(SameBesideNameField(opened.Pixels, OpenedOver(Snap("before.png"), gsg))) << c.Label;
    // Undone as an Open: the picture and its name come back; the file stays.
    EXPECT_TRUE(SameScreen(Snap("undone.png"), Snap("before.png"))) << c.Label;
    EXPECT_EQ(App.PictureName, Text::Untitled.Chinese) << c.Label;
    EXPECT_TRUE(Exists(Dir(c.Becomes))) << c.Label;
    ExpectOnlyLongLivedBlocks(c.Label);
  }
}

TEST_F(DropTest, ThePictureOfThatNameIsReplacedOnlyWhenTheUserSaysSo) {
  TempDir elsewhere;
  WriteFile(elsewhere / "cat.png", EgaPng(50, 40, [](int x, int y) { return 1 + (x + y) % 15; }));
  const std::string old = GsgFile(10, 10, 0, [](int, int) { return 4; });
  const std::string question = std::string(Text::OverwriteNameStart) + "CAT.GSG" + Text::NameEnd.Shown();
  for (const bool replace : {false, true}) {
    const std::string label = replace ? "overwrite" : "keep";
    Start(Move(600, 20) + Shot("before.png") + Drop(elsewhere / "cat.png") + Shot("question.png") +
              (replace ? Yes() : No()) + Move(600, 20) + Shot("after.png") + EndInWindow(),
          {{"CAT.GSG", old}});
    PaintStripes();
    MainLoop();
    ExpectChoiceBox(Snap("question.png"), Text::Warning, Text::Overwrite, Text::No, Text::AlreadyExists, question,
                    label);
    if (replace) {
      EXPECT_EQ(ReadFile(Dir("CAT.GSG")), FromPngFitWindow(*Folder, elsewhere / "cat.png"));
      ExpectNameField(Snap("after.png"), "CAT.GSG", label);
    } else {
      EXPECT_EQ(ReadFile(Dir("CAT.GSG")), old);
      EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("before.png")));
    }
  }
}

TEST_F(DropTest, AGsgPictureFromAnyFolderOpensAndSaveWritesItBackThere) {
  TempDir elsewhere;
  const std::string picture = GsgFile(100, 60, 0, [](int x, int y) { return Pattern(x, y, 2); });
  struct Case {
    const char* Label;
    std::string Folder;  // relative to the run's folder when not absolute
    const char* Name;
    const char* Shown;  // in the name field
  };
  const Case cases[] = {
      {"the start folder", "", "PIC.GSG", "PIC.GSG"},
      {"a folder of C:", "SUB", "PIC.GSG", "C:\\SUB\\PIC.GSG"},
      {"another folder, a long name", elsewhere.Path, "My Drawing.gsg", "Z:\\MYDRAWIN.GSG"},
  };
  for (const Case& c : cases) {
    Folder = std::make_unique<TempDir>();
    const std::string dir = c.Folder.empty() ? Folder->Path : c.Folder[0] == '/' ? c.Folder : Dir(c.Folder);
    WriteFile(dir + "/" + c.Name, picture);
    StartProgram(*Folder, Move(600, 20) + Shot("before.png") + Drop(dir + "/" + c.Name) + Shot("opened.png") +
                              Drag(100, 100, 300, 200) + Move(600, 20) + File(4) + CloseMessage() +
                              Shot("saved.png") + EndInWindow());
    PaintStripes();
    MainLoop();
    const Snapshot opened = Snap("opened.png");
    ExpectNameField(opened, c.Shown, c.Label);
    EXPECT_TRUE(SameBesideNameField(opened.Pixels, OpenedOver(Snap("before.png"), picture))) << c.Label;
    // Save writes the drawing to the dropped file itself, nowhere else.
    const Snapshot saved = Snap("saved.png");
    EXPECT_NE(ReadFile(dir + "/" + c.Name), picture) << c.Label;
    ExpectGsgOf(ReadFile(dir + "/" + c.Name), saved, CX1 + 1, CY1 + 1, CX2, CY2, 0, c.Label);
    EXPECT_EQ(FilesBesideSnapshots(dir), (c.Folder.empty() ? std::vector<std::string>{"PIC.GSG", "egavga.bgi",
                                                                                       "hzk16", "quilmara.dat"}
                                                           : std::vector<std::string>{c.Name}))
        << c.Label;
    std::filesystem::remove(dir + "/" + c.Name);
  }
}

TEST_F(DropTest, FilesThatAreNoPictureAreAnsweredByTheBoxesOfOpen) {
  TempDir elsewhere;
  std::string damaged = EgaPng(30, 30, [](int x, int) { return x % 16; });
  damaged.resize(damaged.size() - 30);
  WriteFile(elsewhere / "words.txt", "no picture here");
  WriteFile(elsewhere / "damaged.png", damaged);
  WriteFile(elsewhere / "HUGE.GSG", GsgHeader(700, 400, 0) + std::string(700 * 400, '\1'));
  struct Case {
    const char* Label;
    std::string File;
    int Box;  // 1 the format error, 2 not found, 3 too large
  };
  const Case cases[] = {
      {"words", elsewhere / "words.txt", 1},
      {"a damaged PNG", elsewhere / "damaged.png", 1},
      {"a file not there", elsewhere / "gone.gsg", 2},
      {"a picture too large for the window", elsewhere / "HUGE.GSG", 3},
  };
  for (const Case& c : cases) {
    Start(Move(600, 20) + Shot("before.png") + Drop(c.File) + Shot("box.png") +
          (c.Box == 2 ? CloseMessage() : OnlyButton()) + Move(600, 20) + Shot("after.png") + EndInWindow());
    PaintStripes();
    MainLoop();
    const Snapshot box = Snap("box.png");
    if (c.Box == 1)
      ExpectChoiceBox(box, Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported, c.Label);
    if (c.Box == 2) ExpectMessageBox(box, Text::Warning, Text::FileNotFound, c.Label);
    if (c.Box == 3) ExpectChoiceBox(box, Text::Warning, Text::Ok, "", Text::PicTooLarge, Text::OpenInFullScreen, c.Label);
    EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("before.png"))) << c.Label;
    EXPECT_EQ(FilesBesideSnapshots(Folder->Path), (std::vector<std::string>{"egavga.bgi", "hzk16", "quilmara.dat"}))
        << c.Label << ": nothing written";
  }
}

TEST_F(DropTest, ADropIsLetGoInAMenuAsTheOtherWindowKeysAre) {
  TempDir elsewhere;
  WriteFile(elsewhere / "pic.png", EgaPng(20, 20, [](int x, int y) { return 1 + (x + y) % 15; }));
  Start(Move(600, 20) + Shot("before.png") + Bar(1) + Drop(elsewhere / "pic.png") + Click(5, 300) + Move(600, 20) +
        Shot("after.png") + EndInWindow());
  PaintStripes();
  MainLoop();
  EXPECT_TRUE(SameScreen(Snap("after.png"), Snap("before.png")));
  EXPECT_FALSE(Exists(Dir("PIC.GSG")));
}

TEST_F(DropTest, AFileTheHostHoldsOnlyAsBytesIsCopiedUnderItsDosNameAskingFirstAndOpens) {
  // The page's drop: the file of the user's is in no folder the program can
  // open, and goes before the program answers the drop.
  const std::string picture = GsgFile(90, 50, 0, [](int x, int y) { return Pattern(x, y, 3); });
  const std::string old = GsgFile(10, 10, 0, [](int, int) { return 4; });
  const std::string photo = EgaPng(60, 40, [](int x, int y) { return 1 + (x / 4 + y) % 15; });
  struct Case {
    const char* Label;
    const char* Name;  // the dropped file's
    std::string Bytes;
    bool There;        // a picture of the DOS name is in the folder already
    std::string Answer;  // to the question whether to replace it
    const char* Becomes;  // the file opened; none when nothing is
    std::string Written;  // what it holds then
  };
  const Case cases[] = {
      {"a GSG picture, copied as it is", "Garden Path.gsg", picture, false, "", "GARDENPA.GSG", picture},
      {"a GSG picture by its contents", "garden.bin", picture, false, "", "GARDEN.GSG", picture},
      {"its name taken: replaced", "Garden Path.gsg", picture, true, Yes(), "GARDENPA.GSG", picture},
      {"its name taken: kept", "Garden Path.gsg", picture, true, No(), nullptr, old},
      {"a PNG picture, converted", "Holiday Photo.png", photo, false, "", "HOLIDAYP.GSG", ""},
      {"no picture", "notes.gsg", "QZ", false, OnlyButton(), nullptr, ""},
  };
  for (const Case& c : cases) {
    const std::string path = "/outside-1/" + std::string(c.Name);
    const std::string becomes = c.Becomes ? c.Becomes : c.There ? "GARDENPA.GSG" : "";
    std::map<std::string, std::string> files;
    if (c.There) files["GARDENPA.GSG"] = old;
    Start(Move(600, 20) + Shot("before.png") + Drop(path) + Shot("box.png") + c.Answer + Move(600, 20) +
              Shot("after.png") + EndInWindow(),
          files);
    OfferDroppedBytes(path, std::vector<uint8_t>(c.Bytes.begin(), c.Bytes.end()));
    PaintStripes();
    MainLoop();
    const Snapshot box = Snap("box.png"), after = Snap("after.png");
    if (c.There) {
      const std::string question = std::string(Text::OverwriteNameStart) + "GARDENPA.GSG" + Text::NameEnd.Shown();
      ExpectChoiceBox(box, Text::Warning, Text::Overwrite, Text::No, Text::AlreadyExists, question, c.Label);
    }
    if (std::string(c.Name) == "notes.gsg")
      ExpectChoiceBox(box, Text::Warning, Text::Ok, "", Text::FormatError, Text::FormatUnsupported, c.Label);
    if (!c.Becomes) {
      EXPECT_TRUE(SameScreen(after, Snap("before.png"))) << c.Label;
      const std::vector<std::string> none = {"egavga.bgi", "hzk16", "quilmara.dat"};
      if (!becomes.empty()) EXPECT_EQ(ReadFile(Dir(becomes)), c.Written) << c.Label;
      else EXPECT_EQ(FilesBesideSnapshots(Folder->Path), none) << c.Label << ": nothing written";
      continue;
    }
    const std::string written = ReadFile(Dir(c.Becomes));
    if (!c.Written.empty()) EXPECT_EQ(written, c.Written) << c.Label;
    else EXPECT_EQ(written, GsgFile(60, 40, 0, [](int x, int y) { return 1 + (x / 4 + y) % 15; })) << c.Label;
    ExpectNameField(after, c.Becomes, c.Label);
    EXPECT_TRUE(SameBesideNameField(after.Pixels, OpenedOver(Snap("before.png"), written))) << c.Label;
  }
}

}  // namespace
