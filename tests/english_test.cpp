// The program in English: every text of the table has its English form, each
// form fits where its Chinese original is drawn, and each kind of screen of
// the real program started with QUILMARA_LANG=en shows its texts there in the
// 8 x 8 font and is the Chinese screen pixel for pixel everywhere else, with
// the same files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/texts.h"
#include "host/settings.h"
#include "machine/config.h"
#include "program_support.h"
#include "support.h"

extern const uint8_t Font8x8[256][8];

namespace {

// Where a text is drawn: DrawHzText at (X, Y) in colour Ink over a face of
// colour Paper. Its ink must stay on the face, (X1, Y1)-(X2, Y2) of Face,
// ends included: the part of a button that its press feedback keeps, a box's
// inside, a menu item's band. A question line holds a file name between Text
// and After.
struct Place {
  const Text::Phrase* Text;
  int X, Y;
  Rect16 Face;
  int Paper, Ink;
  const Text::Phrase* After = nullptr;
  bool MenuItem = false;  // a menu item holds at most 20 bytes
};

// The longest name and extension a question line can hold (8.3), in the widest letters.
constexpr std::string_view kLongestName = "WWWWWWWW.GSG";

// ------------------------------------------------------------ the places, from the window's geometry

std::vector<Place> WindowPlaces() {
  std::vector<Place> p;
  // A menu-bar button (30 + 70k, 17)-(80 + 70k, 44) keeps x1 + 3 ... x2 - 3 when pressed.
  for (int k = 0; k < 8; ++k) p.push_back({&Text::MenuCaptions[k], 40 + 70 * k, 25, {33 + 70 * k, 20, 77 + 70 * k, 41}, 7, 8});
  p.push_back({&Text::NameLabel, 20, 65, {20, 62, 119, 82}, 7, 8});  // left of the name field
  p.push_back({&Text::Untitled, 120, 65, {120, 62, 425, 82}, 7, 0});  // the name field
  p.push_back({&Text::Title, 434, 65, {430, 63, 613, 80}, 8, 15});    // the title box, its lower edge as dark
  return p;
}
Place StatusPlace() { return {&Text::Saving, 250, 65, {250, 62, 425, 82}, 7, 4}; }

// The message box (151, 151)-(380, 270): the blue bar, the line above the
// button, the button (240, 230)-(300, 260).
Place MessageTitle(const Text::Phrase& t) { return {&t, 155, 158, {152, 153, 379, 175}, 1, 4}; }
Place MessageLine(const Text::Phrase& t) { return {&t, 170, 195, {152, 176, 379, 229}, 7, 0}; }
Place MessageCaption() { return {&Text::OkCaption, 255, 240, {243, 233, 297, 257}, 7, 8}; }

// The choice box (151, 131)-(380, 260): the blue bar, the lines above the
// buttons, one button (235, 220)-(290, 250) or two, (200, 220)-(255, 250) and
// (285, 220)-(340, 250).
enum class Row { Single, Upper, Lower };
enum class Button { Single, First, Second };
Place ChoiceTitle(const Text::Phrase& t) { return {&t, 155, 136, {151, 131, 380, 154}, 1, 7}; }
Place ChoiceLine(const Text::Phrase& t, Row row, const Text::Phrase* after = nullptr) {
  const int y = row == Row::Single ? 180 : row == Row::Upper ? 170 : 190;
  return {&t, 155, y, {152, 155, 379, 219}, 7, 8, after};
}
Place ChoiceButton(const Text::Phrase& t, Button b) {
  const int x = b == Button::Single ? 235 : b == Button::First ? 200 : 285;
  return {&t, x + 10, 228, {x + 3, 223, x + 52, 247}, 7, 8};
}

// The text dialog (100, 100)-(350, 210): the caption in the opening of the
// red frame (x 160 ... 285), OK (150, 172)-(200, 200), Cancel (250, 172)-(300, 200).
Place DialogCaption(const Text::Phrase& t) { return {&t, 170, 103, {161, 101, 284, 119}, 7, 8}; }
Place DialogOk() { return {&Text::Ok, 157, 178, {153, 175, 197, 197}, 7, 8}; }
Place DialogCancel() { return {&Text::Cancel, 258, 178, {253, 175, 297, 197}, 7, 8}; }

// The help box: the sunken panel (130, 80)-(505, 280), OK (160, 210)-(210,
// 235) and Details (160, 245)-(210, 270).
std::vector<Place> HelpPlaces() {
  const Rect16 panel{132, 82, 503, 278};
  std::vector<Place> p = {{&Text::HelpTitle, 260, 85, panel, 7, 1}};
  for (int i = 0; i < 5; ++i) p.push_back({&Text::HelpLines[i], 140, 105 + 20 * i, panel, 7, 0});
  p.push_back({&Text::HelpCredit1, 320, 215, panel, 7, 4});
  p.push_back({&Text::HelpCredit2, 365, 245, panel, 7, 0});
  p.push_back({&Text::Ok, 168, 215, {163, 213, 207, 232}, 7, 0});
  p.push_back({&Text::DetailsButton, 168, 250, {163, 248, 207, 267}, 7, 0});
  return p;
}

// The farewell panel (150, 100)-(450, 300); the program's name ends before
// the credit beside it.
std::vector<Place> FarewellPlaces() {
  const Rect16 panel{152, 102, 448, 298};
  return {{&Text::Thanks, 270, 120, panel, 7, 1},
          {&Text::ThankYou, 170, 150, panel, 7, 0},
          {&Text::ProgramName, 200, 180, {152, 102, 349, 298}, 7, 4},
          {&Text::FarewellCredit, 350, 180, panel, 7, 0},
          {&Text::FarewellLines[0], 260, 215, panel, 7, 0},
          {&Text::FarewellLines[1], 180, 250, panel, 7, 0},
          {&Text::FarewellLines[2], 180, 270, panel, 7, 0}};
}

// The items of a menu at (L, T), W wide: item k at (L + 10, T + 15 + 35 (k -
// 1)) on its band, x L + 4 ... L + W - 2 and 26 rows from T + 10 + 35 (k - 1).
// Item Lit is under the XOR highlight: face 9, text 6.
std::vector<Place> MenuPlaces(const Text::Phrase* items, int n, const script::MenuPlace& m, int lit = 0) {
  std::vector<Place> p;
  for (int k = 0; k < n; ++k) {
    const int band = m.T + 10 + 35 * k;
    const bool on = k + 1 == lit;
    p.push_back({&items[k], m.L + 10, m.T + 15 + 35 * k, {m.L + 4, band, m.L + m.W - 2, band + 25}, on ? 9 : 7,
                 on ? 6 : 8, nullptr, true});
  }
  return p;
}

// Every place of every text of the program.
std::vector<Place> AllPlaces() {
  std::vector<Place> p = WindowPlaces();
  p.push_back(StatusPlace());
  const auto add = [&](const std::vector<Place>& more) { p.insert(p.end(), more.begin(), more.end()); };

  for (const Text::Phrase* t : {&Text::Warning, &Text::Notice}) p.push_back(MessageTitle(*t));
  for (const Text::Phrase* t :
       {&Text::InvalidPath, &Text::InvalidFileName, &Text::FileSaved, &Text::FileDeleted, &Text::FileNotFound,
        &Text::ClickBothButtons, &Text::MoveNoBlock, &Text::DeleteNoBlock, &Text::BlockSaved, &Text::SaveNoBlock,
        &Text::EllipseNotAvailable, &Text::SaveFailed, &Text::DeleteFailed})
    p.push_back(MessageLine(*t));
  p.push_back(MessageCaption());

  for (const Text::Phrase* t : {&Text::Warning, &Text::Questions, &Text::Statement, &Text::Details})
    p.push_back(ChoiceTitle(*t));
  for (const Text::Phrase* t :
       {&Text::ReallyExit, &Text::ReallyDeleteBlock, &Text::SaveBeforeFullScreen, &Text::SaveBeforeRestore})
    p.push_back(ChoiceLine(*t, Row::Single));
  for (const Text::Phrase* t : {&Text::AlreadyExists, &Text::PicTooLarge, &Text::FormatError, &Text::ReallyDeleteFile,
                                &Text::BlockExists, &Text::FullScreenEntered, &Text::Welcome1, &Text::DetailsLine1})
    p.push_back(ChoiceLine(*t, Row::Upper));
  for (const Text::Phrase* t : {&Text::OpenInFullScreen, &Text::FormatUnsupported, &Text::RedefineBlock,
                                &Text::FullScreenMenuHint, &Text::Welcome2, &Text::DetailsLine2})
    p.push_back(ChoiceLine(*t, Row::Lower));
  p.push_back(ChoiceLine(Text::OverwriteNameStart, Row::Lower, &Text::NameEnd));
  p.push_back(ChoiceLine(Text::DeleteNameStart, Row::Lower, &Text::NameEnd));
  p.push_back(ChoiceButton(Text::Ok, Button::Single));
  p.push_back(ChoiceButton(Text::Yes, Button::First));
  p.push_back(ChoiceButton(Text::Overwrite, Button::First));
  p.push_back(ChoiceButton(Text::No, Button::Second));

  p.push_back(DialogCaption(Text::FileNameCaption));
  p.push_back(DialogCaption(Text::PathCaption));
  p.push_back(DialogOk());
  p.push_back(DialogCancel());

  add(HelpPlaces());
  add(FarewellPlaces());

  using namespace script;
  add(MenuPlaces(Text::FileMenuItems, 7, kFileMenu));
  add(MenuPlaces(Text::EditMenuItems, 8, kEditMenu));
  add(MenuPlaces(Text::LineTypeItems, 5, kLineTypeMenu));
  add(MenuPlaces(Text::ScreenItems, 3, kScreenMenu));
  add(MenuPlaces(Text::ToolsItems, 4, kToolsMenu));
  add(MenuPlaces(Text::BrushSizeItems, 3, kBrushMenu));
  add(MenuPlaces(Text::ShapesItems, 4, kShapesMenu));
  add(MenuPlaces(Text::ColourItems, 2, kColoursMenu));
  add(MenuPlaces(Text::ViewItems, 2, kViewMenu));
  return p;
}

// ------------------------------------------------------------ what a text covers

// The bytes a place shows in one language: its text, or a question line
// around the longest file name.
std::string Drawn(const Place& p, bool english) {
  const auto form = [&](const Text::Phrase& t) { return std::string(english ? t.English : t.Chinese); };
  std::string s = form(*p.Text);
  if (p.After) s += std::string(kLongestName) + form(*p.After);
  return s;
}

// The last column DrawHzText inks for Text from X, as it lays a line out: an
// ASCII character's 8 x 8 cell, 10 pixels on; a double-byte character's
// glyph in the 16 columns right of its place, 16 pixels on. Blanks ink
// nothing. X - 1 when nothing is inked.
int LastInkColumn(int x, std::string_view text) {
  int last = x - 1;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b >= 0x80 && b <= 0xE0) {
      const bool blank = b == 0xA1 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) == 0xA1;
      if (!blank) last = x + 16;
      x += 16;
      i += 2;
    } else {
      if (b != ' ') last = x + 7;
      x += 10;
      i += 1;
    }
  }
  return last;
}

std::string NameOf(const Text::Phrase* t) {
  for (const Text::NamedPhrase& n : Text::All)
    if (n.Text == t) return n.Name;
  return "a text not in the table";
}

// ------------------------------------------------------------ the texts and their places

TEST(EnglishTexts, EveryTextHasItsEnglishFormInPrintableAscii) {
  std::set<std::string> names;
  for (const Text::NamedPhrase& n : Text::All) {
    EXPECT_TRUE(names.insert(n.Name).second) << n.Name << " twice";
    const std::string_view zh = n.Text->Chinese, en = n.Text->English;
    EXPECT_FALSE(zh.empty()) << n.Name;
    ASSERT_FALSE(en.empty()) << n.Name;
    for (char c : en) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << n.Name << ": " << en;
    // Only a text that is plain ASCII already may stand unchanged.
    const bool ascii = std::all_of(zh.begin(), zh.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (!ascii) {
      EXPECT_NE(zh, en) << n.Name;
    }

    Machine.Lang = Language::English;
    EXPECT_EQ(std::string_view(*n.Text), en) << n.Name;
    Machine.Lang = Language::Chinese;
    EXPECT_EQ(std::string_view(*n.Text), zh) << n.Name;
  }
  EXPECT_GT(names.size(), 100u);
}

TEST(EnglishTexts, EachFormFitsThePlaceOfItsOriginal) {
  const std::vector<Place> places = AllPlaces();
  std::set<const Text::Phrase*> placed;
  for (const Place& p : places) {
    placed.insert(p.Text);
    if (p.After) placed.insert(p.After);
  }
  for (const Text::NamedPhrase& n : Text::All) EXPECT_TRUE(placed.count(n.Text)) << n.Name << " has no place";

  for (const Place& p : places) {
    const std::string label = NameOf(p.Text);
    const std::string s = Drawn(p, true);
    EXPECT_GE(p.X, p.Face.X1) << label;
    EXPECT_LE(LastInkColumn(p.X, s), p.Face.X2) << label << ": \"" << s << "\" runs off its place";
    EXPECT_TRUE(p.Y + 5 >= p.Face.Y1 && p.Y + 12 <= p.Face.Y2) << label << ": off its rows";
    if (p.MenuItem) {
      EXPECT_LE(s.size(), 20u) << label << ": more than a menu item holds";
    }
  }
}

// ------------------------------------------------------------ the screens

// The English screen as the Chinese one predicts it: the Chinese screen with
// each place's text area (from X, the 16 rows from Y, as far as either form
// inks, on its face) repainted in its face colour with the English text's 8 x
// 8 cells, 10 pixels apart from (X, Y + 5), in its ink. A place of the
// window under the pop-up Over keeps what the Chinese screen shows there.
std::vector<uint8_t> EnglishScreenOf(const Snapshot& zh, const std::vector<Place>& window,
                                     const std::vector<Place>& popUp, const Rect16& over) {
  std::vector<uint8_t> want = zh.Pixels;
  const auto paint = [&](const Place& p, bool clipped) {
    const std::string en = p.Text->English;
    const int x2 = std::min<int>(p.Face.X2, std::max(LastInkColumn(p.X, en), LastInkColumn(p.X, p.Text->Chinese)));
    const int y1 = std::max<int>(p.Y, p.Face.Y1), y2 = std::min<int>(p.Y + 15, p.Face.Y2);
    for (int y = y1; y <= y2; ++y)
      for (int x = std::max<int>(p.X, p.Face.X1); x <= x2; ++x) {
        if (clipped && Within(x, y, over.X1, over.Y1, over.X2, over.Y2)) continue;
        int v = p.Paper;
        const size_t i = static_cast<size_t>((x - p.X) / 10);
        const int column = (x - p.X) % 10, row = y - (p.Y + 5);
        if (i < en.size() && column < 8 && row >= 0 && row < 8 &&
            (Font8x8[static_cast<uint8_t>(en[i])][row] & (0x80 >> column)))
          v = p.Ink;
        want[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(v);
      }
  };
  for (const Place& p : window) paint(p, true);
  for (const Place& p : popUp) paint(p, false);
  return want;
}

TEST(EnglishScreens, EachKindShowsItsTextsInTheirPlacesAndIsOtherwiseTheChineseOne) {
  using namespace script;
  // A first start (the welcome box), the window, the Tools menu, the help
  // box, the text dialog and a message box of File, Open, the exit question
  // and the farewell screen.
  RunOptions o;
  o.Script = Shot("welcome.png") + OnlyButton() + Move(600, 20) + Shot("main.png") + Bar(3) + Shot("menu.png") +
             Key("Esc") + Bar(5) + Shot("help.png") + Key("Enter") + File(1) + Shot("dialog.png") + Answer("NONE") +
             Shot("message.png") + MessageOk() + Click(5, 5) + "close\nwait 20\n" + Shot("question.png") + Yes() +
             Shot("farewell.png") + Key("Enter");
  RunResult zh = RunQuilmara(o);
  o.Env["QUILMARA_LANG"] = "en";
  RunResult en = RunQuilmara(o);
  o.Env["QUILMARA_LANG"] = "zh";
  RunResult zhAsked = RunQuilmara(o);
  ASSERT_EQ(zh.ExitCode, 0) << zh.Err;
  ASSERT_EQ(en.ExitCode, 0) << en.Err;
  ASSERT_EQ(zhAsked.ExitCode, 0) << zhAsked.Err;

  const Rect16 none{-1, -1, -1, -1};
  struct Screen {
    const char* File;
    bool Window;                // the main window is behind the pop-up
    std::vector<Place> PopUp;   // the pop-up's texts, or the screen's own
    Rect16 Over;                // what the pop-up covers
  };
  const Screen screens[] = {
      {"welcome.png", false,
       {ChoiceTitle(Text::Statement), ChoiceLine(Text::Welcome1, Row::Upper), ChoiceLine(Text::Welcome2, Row::Lower),
        ChoiceButton(Text::Ok, Button::Single)},
       {150, 130, 381, 261}},
      {"main.png", true, {}, none},
      {"menu.png", true, MenuPlaces(Text::ToolsItems, 4, kToolsMenu, 1), {180, 60, 290, 210}},
      {"help.png", true, HelpPlaces(), {120, 70, 515, 290}},
      {"dialog.png", true, {DialogCaption(Text::FileNameCaption), DialogOk(), DialogCancel()}, {99, 99, 351, 211}},
      {"message.png", true, {MessageTitle(Text::Warning), MessageLine(Text::FileNotFound), MessageCaption()},
       {150, 150, 381, 271}},
      {"question.png", true,
       {ChoiceTitle(Text::Warning), ChoiceLine(Text::ReallyExit, Row::Single), ChoiceButton(Text::Yes, Button::First),
        ChoiceButton(Text::No, Button::Second)},
       {150, 130, 381, 261}},
      {"farewell.png", false, FarewellPlaces(), none},
  };
  for (const Screen& s : screens) {
    Snapshot z, e, asked;
    ASSERT_TRUE(ReadSnapshot(zh / s.File, z)) << s.File;
    ASSERT_TRUE(ReadSnapshot(en / s.File, e)) << s.File;
    ASSERT_TRUE(ReadSnapshot(zhAsked / s.File, asked)) << s.File;
    EXPECT_EQ(FirstDifference(asked.Pixels, z.Pixels), "") << s.File << ": zh is the Chinese of the default";
    const std::vector<Place> window = s.Window ? WindowPlaces() : std::vector<Place>{};
    EXPECT_EQ(FirstDifference(e.Pixels, EnglishScreenOf(z, window, s.PopUp, s.Over)), "") << s.File;
    EXPECT_EQ(e.Palette, z.Palette) << s.File;
  }
  // The picture untitled at the start is kept so in the settings file, in Chinese.
  EXPECT_EQ(ReadFile(en / "quilmara.dat"), std::string("larkspen\r\n") + Text::Untitled.Chinese + "\r\n");
  EXPECT_EQ(ReadFile(en / "quilmara.dat"), ReadFile(zh / "quilmara.dat"));
}

TEST(EnglishScreens, TheFilesAreTheBytesOfTheChineseOnes) {
  using namespace script;
  // An untitled picture painted and saved (Save asks for a name), then a new
  // one begun; the settings file at the end names the untitled picture.
  RunOptions o;
  o.Files["quilmara.dat"] = "larkspen\r\n";
  o.Script = Shape(4) + Drag(100, 100, 300, 200) + Tools(1) + Drag(300, 120, 120, 300) + File(4) + Answer("PIC") +
             MessageOk() + File(2) + EndInWindow() + Key("Enter");
  RunResult zh = RunQuilmara(o);
  o.Env["QUILMARA_LANG"] = "en";
  RunResult en = RunQuilmara(o);
  ASSERT_EQ(zh.ExitCode, 0) << zh.Err;
  ASSERT_EQ(en.ExitCode, 0) << en.Err;
  const std::string picture = ReadFile(zh / "PIC.gsg");
  EXPECT_GT(picture.size(), 20u);
  EXPECT_EQ(ReadFile(en / "PIC.gsg"), picture);
  EXPECT_EQ(FilesIn(en.Dir), FilesIn(zh.Dir));
  EXPECT_EQ(ReadFile(en / "quilmara.dat"), std::string("larkspen\r\n") + Text::Untitled.Chinese + "\r\n");
  EXPECT_EQ(ReadFile(en / "quilmara.dat"), ReadFile(zh / "quilmara.dat"));
}

}  // namespace
