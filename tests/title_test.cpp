// The window's title names the picture as the name field does, in UTF-8:
// the conversion of the program's GB2312 bytes, and the title through the
// real program as Open, Save As, New and full-screen mode change the name,
// with a "*" in front while the picture has unsaved changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "machine/config.h"
#include "machine/title.h"
#include "program_support.h"
#include "ui/popupwatch.h"

namespace {

using namespace script;

TEST(WindowTitle, Gb2312BecomesUtf8AndWhatIsNoCharacterAReplacement) {
  struct Case {
    const char* Label;
    std::string Gb2312;
    std::string Utf8;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"ASCII", "PIC1.GSG", "PIC1.GSG"},
      {"the untitled name", "\xCE\xB4\xC3\xFC\xC3\xFB\xA3\xAE\xA3\xC7\xA3\xD3\xA3\xC7", "未命名．ＧＳＧ"},
      {"mixed", "A:\\\xBB\xAD.GSG", "A:\\画.GSG"},
      {"a pair of no character (row 10)", "X\xAA\xA1Y", "X" + fffd + "Y"},
      {"a lone first byte at the end", "AB\xB0", "AB" + fffd},
      {"a first byte before ASCII", "\xB0" "A", fffd + "A"},
      {"bytes 0x80 and 0xFF", "\x80\xFF" "Z", fffd + fffd + "Z"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Gb2312ToUtf8(c.Gb2312), c.Utf8) << c.Label;
  // Long names convert whole, across the converter's buffer.
  std::string longName, longUtf8;
  for (int i = 0; i < 300; ++i) {
    longName += "\xBB\xAD";
    longUtf8 += "画";
  }
  EXPECT_EQ(Gb2312ToUtf8(longName), longUtf8);
}

TEST(WindowTitle, ChangesOnlyWhenTheTextDoes) {
  WindowTitle = WindowTitleState{};
  EXPECT_EQ(WindowTitle.Text, "Quilmara");
  NameWindowTitle("PIC1.GSG");
  EXPECT_EQ(WindowTitle.Text, "PIC1.GSG \xE2\x80\x94 Quilmara");
  EXPECT_EQ(WindowTitle.Changes, 1u);
  NameWindowTitle("PIC1.GSG");
  EXPECT_EQ(WindowTitle.Changes, 1u) << "the same name again is no change";
  NameWindowTitle("");
  EXPECT_EQ(WindowTitle.Text, "Quilmara") << "no name: the program's name alone";
  EXPECT_EQ(WindowTitle.Changes, 2u);
  NameWindowTitle("PIC1.GSG");
  MarkWindowTitleUnsaved(true);
  EXPECT_EQ(WindowTitle.Text, "*PIC1.GSG \xE2\x80\x94 Quilmara");
  EXPECT_EQ(WindowTitle.Changes, 4u);
  MarkWindowTitleUnsaved(true);
  NameWindowTitle("PIC1.GSG");
  EXPECT_EQ(WindowTitle.Changes, 4u) << "the same mark and name again is no change";
  NameWindowTitle("PIC2.GSG");
  EXPECT_EQ(WindowTitle.Text, "*PIC2.GSG \xE2\x80\x94 Quilmara") << "the mark stays with a new name";
  MarkWindowTitleUnsaved(false);
  EXPECT_EQ(WindowTitle.Text, "PIC2.GSG \xE2\x80\x94 Quilmara");
}

// The titles the window had, each time one of the program's pop-ups opened.
std::vector<std::string> titles;
void NoteTitle(int, int, int, int, const void*) {
  if (titles.empty() || titles.back() != WindowTitle.Text) titles.push_back(WindowTitle.Text);
}

class TitleTest : public ProgramTest {
 protected:
  void SetUp() override {
    titles.clear();
    PopupWatch.Opened = NoteTitle;
  }
  void TearDown() override {
    PopupWatch = PopupObserver{};
    ProgramTest::TearDown();
  }
};

std::string Titled(const std::string& name) { return name + " \xE2\x80\x94 Quilmara"; }

// The name as the name field shows it: the start-up's reload, New, Save As,
// Open, the untitled picture of full-screen mode, and an Open there, where
// the name field is not drawn.
TEST_F(TitleTest, FollowsThePicturesNameThroughTheFileMenuAndFullScreenMode) {
  const std::string picture = GsgFile(40, 30, 0, [](int x, int y) { return Pattern(x, y); });
  Folder = std::make_unique<TempDir>();
  WriteFile(Dir("PIC1.GSG"), picture);
  StartProgram(*Folder, File(2) + File(5) + Answer("PIC2") + CloseMessage() + File(1) + Answer("PIC1") +
                            Screen(1) + No() + OnlyButton() + FullScreenBar(1) + Item(kFileMenu, 1) +
                            Answer("PIC2") + EndInFullScreen(),
               "larkspen\r\nPIC1.GSG\r\n");
  EXPECT_EQ(WindowTitle.Text, Titled("PIC1.GSG")) << "the picture reloaded at the start";
  MainLoop();
  const std::string untitled = Titled("未命名．ＧＳＧ");
  EXPECT_EQ(titles, (std::vector<std::string>{Titled("PIC1.GSG"), untitled, Titled("PIC2.gsg"),
                                              Titled("PIC1.gsg"), untitled, Titled("PIC2.gsg")}));
  EXPECT_EQ(WindowTitle.Changes, titles.size()) << "each name once, from the program's name alone";
  EXPECT_TRUE(App.FullScreenMode);
}

// The "*" of unsaved changes: a completed step brings it, and it goes with a
// save, an Open, a New, a fresh full-screen canvas and an undo or redo back
// to a state that its file holds; a state saved over is no such state any
// more. Each row adds to the session of the rows before it.
TEST_F(TitleTest, MarksUnsavedChangesUntilTheFileHoldsThePicture) {
  const std::string picture = GsgFile(40, 30, 0, [](int x, int y) { return Pattern(x, y); });
  int strokes = 0;
  const auto stroke = [&strokes] {
    const int y = 110 + 10 * strokes++;
    return Drag(100, y, 300, y + 10) + Move(5, 300);
  };
  const std::string untitled = "未命名．ＧＳＧ";
  struct Step {
    const char* Label;
    std::string Script;
    std::string Title;
  };
  const Step steps[] = {
      {"the start", "", Titled(untitled)},
      {"a stroke", stroke(), Titled("*" + untitled)},
      {"the stroke undone", "undo\n", Titled(untitled)},
      {"the stroke redone", "redo\n", Titled("*" + untitled)},
      {"Save As", File(5) + Answer("P") + CloseMessage(), Titled("P.gsg")},
      {"a stroke after it", stroke(), Titled("*P.gsg")},
      {"undone back to what was saved", "undo\n", Titled("P.gsg")},
      {"redone", "redo\n", Titled("*P.gsg")},
      {"Save", File(4) + CloseMessage(), Titled("P.gsg")},
      {"undone to the state saved over", "undo\n", Titled("*P.gsg")},
      {"redone to the state saved", "redo\n", Titled("P.gsg")},
      {"another stroke", stroke(), Titled("*P.gsg")},
      {"Open", File(1) + Answer("PIC1"), Titled("PIC1.gsg")},
      {"the Open undone", "undo\n", Titled("*P.gsg")},
      {"the Open redone", "redo\n", Titled("PIC1.gsg")},
      {"a stroke on it", stroke(), Titled("*PIC1.gsg")},
      {"New", File(2), Titled(untitled)},
      {"the New undone", "undo\n", Titled("*PIC1.gsg")},
      {"full-screen mode", Screen(1) + No() + OnlyButton(), Titled(untitled)},
      {"a stroke there", stroke(), Titled("*" + untitled)},
  };
  std::string script;
  bool fullScreen = false;
  for (const Step& step : steps) {
    script += step.Script;
    fullScreen = fullScreen || step.Label == std::string("full-screen mode");
    Folder = std::make_unique<TempDir>();
    WriteFile(Dir("PIC1.GSG"), picture);
    StartProgram(*Folder, script + Move(5, 300) + (fullScreen ? EndInFullScreen() : EndInWindow()));
    MainLoop();
    EXPECT_EQ(WindowTitle.Text, step.Title) << step.Label;
  }
}

// In English the untitled picture is named as the field shows it there.
TEST_F(TitleTest, NamesTheUntitledPictureInTheRunsLanguage) {
  Folder = std::make_unique<TempDir>();
  WriteFile(Dir("quilmara.dat"), kSettingsFile);
  CopyRuntimeFiles(Folder->Path);
  StartHeadless(File(2) + EndInWindow(), Folder->Path);
  Machine.Lang = Language::English;
  StartUp();
  EXPECT_EQ(WindowTitle.Text, Titled(std::string(Text::Untitled.English)));
  MainLoop();
  EXPECT_EQ(WindowTitle.Text, Titled("Untitled.GSG"));
  Machine.Lang = Language::Chinese;
}

}  // namespace
