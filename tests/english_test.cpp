// The program in English: every text of the table has its English form; each
// English label, drawn with the 8 x 16 font 8 pixels apart, stays on the face
// of its place and leaves 4 pixels to its frame on both sides; a sub-menu
// never covers the item that opened it; each kind of screen of the real
// program started with QUILMARA_LANG=en shows its texts in their places and
// is the Chinese screen pixel for pixel everywhere else, with the same files
// written.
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

extern const uint8_t Font8x16[256][16];

namespace {

// Where a text is drawn: DrawHzText at (X, Y) in colour Ink over a face of
// colour Paper (in English at XEn). Its ink must stay on Face, ends included:
// the part of a button that its press feedback keeps, a box's inside, a menu
// item's band. In English it also leaves 4 pixels to Frame on both sides, the
// inside of the frame it stands in: the button's face, the box, the band, the
// title bar; none for a text that stands on the window's grey alone. A
// question line holds a file name between Text and After.
struct Place {
  const Text::Phrase* Text;
  int X, Y;
  Rect16 Face;
  int Paper, Ink;
  bool Framed = true;
  Rect16 Frame = {};  // the face when not given
  int XEn = -1;       // X when not given
  const Text::Phrase* After = nullptr;
  bool MenuItem = false;  // a menu item holds at most 20 bytes
  int EnglishX() const { return XEn >= 0 ? XEn : X; }
  Rect16 FrameOf() const { return Frame.X2 > 0 ? Frame : Face; }
};

// The longest name and extension a question line can hold (8.3), in the widest letters.
constexpr std::string_view kLongestName = "WWWWWWWW.GSG";

// ------------------------------------------------------------ the English layout

// The columns of an 8 x 16 character that hold ink, as a mask of bits, the
// most significant the leftmost column.
uint8_t InkColumns(unsigned char ch) {
  uint8_t m = 0;
  for (int r = 0; r < 16; ++r) m |= Font8x16[ch][r];
  return m;
}

// The first and last column an English text inks from X: each character's
// ink in its cell of 8 columns. Last < First when nothing is inked.
struct InkSpan {
  int First = 1, Last = 0;
};
InkSpan EnglishInk(int x, std::string_view text) {
  InkSpan s{INT32_MAX, INT32_MIN};
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t m = InkColumns(static_cast<unsigned char>(text[i]));
    for (int c = 0; c < 8; ++c)
      if (m & (0x80 >> c)) {
        s.First = std::min(s.First, x + 8 * static_cast<int>(i) + c);
        s.Last = std::max(s.Last, x + 8 * static_cast<int>(i) + c);
      }
  }
  if (s.First > s.Last) return {1, 0};
  return s;
}

// The rows an English text inks from its line's top Y.
InkSpan EnglishRows(int y, std::string_view text) {
  InkSpan s{INT32_MAX, INT32_MIN};
  for (const char ch : text)
    for (int r = 0; r < 16; ++r)
      if (Font8x16[static_cast<unsigned char>(ch)][r]) {
        s.First = std::min(s.First, y + r);
        s.Last = std::max(s.Last, y + r);
      }
  if (s.First > s.Last) return {1, 0};
  return s;
}

// A button's caption in English: its blanks at both ends left out, centred
// on the button's face.
int CentredX(const Rect16& face, std::string_view text) {
  const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
  const int n = from == std::string_view::npos ? 0 : static_cast<int>(to - from + 1);
  return face.X1 + (face.X2 - face.X1 + 1 - 8 * n) / 2 -
         8 * static_cast<int>(from == std::string_view::npos ? 0 : from);
}

// A caption of the button (X1, Y1)-(X2, Y2) at (X, Y): it must stay in the
// part the press feedback keeps, (X1 + 3, Y1 + 3)-(X2 - 3, Y2 - 3), and in
// English leave 4 pixels to the face, (X1 + 1, Y1 + 1)-(X2 - 1, Y2 - 1), on
// which it is centred.
Place Caption(const Text::Phrase& t, int x, int y, const Rect16& b, int ink) {
  const Rect16 face{b.X1 + 1, b.Y1 + 1, b.X2 - 1, b.Y2 - 1};
  return {&t, x, y, {b.X1 + 3, b.Y1 + 3, b.X2 - 3, b.Y2 - 3}, 7, ink, true, face, CentredX(face, t.English)};
}

// ------------------------------------------------------------ the places, from the window's geometry

std::vector<Place> WindowPlaces() {
  std::vector<Place> p;
  for (int k = 0; k < 8; ++k)
    p.push_back(Caption(Text::MenuCaptions[k], 40 + 70 * k, 25, {30 + 70 * k, 17, 80 + 70 * k, 44}, 8));
  p.push_back({&Text::NameLabel, 20, 65, {20, 62, 119, 82}, 7, 8, false});   // left of the name field
  p.push_back({&Text::Untitled, 120, 65, {120, 62, 425, 82}, 7, 0, false});  // the name field
  // The title box: its lower edge as dark as its face, which the Chinese glyphs reach.
  p.push_back({&Text::Title, 434, 65, {430, 63, 613, 80}, 8, 15, true, {430, 63, 613, 79}});
  return p;
}
Place StatusPlace() { return {&Text::Saving, 250, 65, {250, 62, 425, 82}, 7, 4, false}; }

// The message box (151, 151)-(380, 270): the blue bar, the line above the
// button, the button (240, 230)-(300, 260).
Place MessageTitle(const Text::Phrase& t) { return {&t, 155, 158, {152, 153, 379, 175}, 1, 4}; }
Place MessageLine(const Text::Phrase& t) { return {&t, 170, 195, {152, 176, 379, 229}, 7, 0}; }
Place MessageCaption() { return Caption(Text::OkCaption, 255, 240, {240, 230, 300, 260}, 8); }

// The choice box (151, 131)-(380, 260): the blue bar, the lines above the
// buttons, one button (235, 220)-(290, 250) or two, (200, 220)-(255, 250) and
// (285, 220)-(340, 250).
enum class Row { Single, Upper, Lower };
enum class Button { Single, First, Second };
Place ChoiceTitle(const Text::Phrase& t) { return {&t, 155, 136, {152, 132, 379, 154}, 1, 7}; }
Place ChoiceLine(const Text::Phrase& t, Row row, const Text::Phrase* after = nullptr) {
  const int y = row == Row::Single ? 180 : row == Row::Upper ? 170 : 190;
  Place p{&t, 155, y, {152, 155, 379, 219}, 7, 8};
  p.After = after;
  return p;
}
Place ChoiceButton(const Text::Phrase& t, Button b) {
  const int x = b == Button::Single ? 235 : b == Button::First ? 200 : 285;
  return Caption(t, x + 10, 228, {x, 220, x + 55, 250}, 8);
}

// The text dialog (100, 100)-(350, 210): the caption in the opening of the
// red frame (x 160 ... 285), OK (150, 172)-(200, 200), Cancel (250, 172)-(300, 200).
Place DialogCaption(const Text::Phrase& t) { return {&t, 170, 103, {161, 101, 284, 119}, 7, 8}; }
Place DialogOk() { return Caption(Text::Ok, 157, 178, {150, 172, 200, 200}, 8); }
Place DialogCancel() { return Caption(Text::Cancel, 258, 178, {250, 172, 300, 200}, 8); }

// The help box: the sunken panel (130, 80)-(505, 280), OK (160, 210)-(210,
// 235) and Details (160, 245)-(210, 270).
std::vector<Place> HelpPlaces() {
  const Rect16 panel{132, 82, 503, 278};
  std::vector<Place> p = {{&Text::HelpTitle, 260, 85, panel, 7, 1}};
  for (int i = 0; i < 5; ++i) p.push_back({&Text::HelpLines[i], 140, 105 + 20 * i, panel, 7, 0});
  p.push_back({&Text::HelpCredit1, 320, 215, panel, 7, 4});
  p.push_back({&Text::HelpCredit2, 365, 245, panel, 7, 0});
  p.push_back(Caption(Text::Ok, 168, 215, {160, 210, 210, 235}, 0));
  p.push_back(Caption(Text::DetailsButton, 168, 250, {160, 245, 210, 270}, 0));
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

// A menu's place in each language: Left, Top, Width.
struct MenuPlaces {
  script::MenuPlace Zh, En;
};
// The menus that open elsewhere in English: the Edit menu is wider, and its
// sub-menus open right of its labels.
constexpr script::MenuPlace kEditMenuEn{70, 60, 120};
constexpr script::MenuPlace kLineTypeMenuEn{180, 60, 110};
constexpr script::MenuPlace kScreenMenuEn{180, 280, 120};

// The items of a menu at (L, T), W wide: item k at (L + 10, T + 15 + 35 (k -
// 1)) on its band, x L + 4 ... L + W - 2 and 26 rows from T + 10 + 35 (k -
// 1), in the box's face from L + 2. Item Lit is under the XOR highlight:
// face 9, text 6. The English menu may stand elsewhere.
std::vector<Place> MenuItems(const Text::Phrase* items, int n, const MenuPlaces& m, bool english, int lit = 0) {
  const script::MenuPlace& at = english ? m.En : m.Zh;
  std::vector<Place> p;
  for (int k = 0; k < n; ++k) {
    const int band = at.T + 10 + 35 * k;
    const bool on = k + 1 == lit;
    Place item{&items[k],  at.L + 10, at.T + 15 + 35 * k, {at.L + 4, band, at.L + at.W - 2, band + 25},
               on ? 9 : 7, on ? 6 : 8};
    item.Frame = Rect16{at.L + 2, band, at.L + at.W - 2, band + 25};
    item.MenuItem = true;
    p.push_back(item);
  }
  return p;
}

struct MenuOf {
  const Text::Phrase* Items;
  int Count;
  MenuPlaces Place;
};
const MenuOf kMenus[] = {
    {Text::FileMenuItems, 7, {script::kFileMenu, script::kFileMenu}},
    {Text::EditMenuItems, 8, {script::kEditMenu, kEditMenuEn}},
    {Text::LineTypeItems, 5, {script::kLineTypeMenu, kLineTypeMenuEn}},
    {Text::ScreenItems, 3, {script::kScreenMenu, kScreenMenuEn}},
    {Text::ToolsItems, 4, {script::kToolsMenu, script::kToolsMenu}},
    {Text::BrushSizeItems, 3, {script::kBrushMenu, script::kBrushMenu}},
    {Text::ShapesItems, 4, {script::kShapesMenu, script::kShapesMenu}},
    {Text::ColourItems, 2, {script::kColoursMenu, script::kColoursMenu}},
    {Text::ViewItems, 2, {script::kViewMenu, script::kViewMenu}},
};

// Every place of every text of the program; the menus where they stand in
// the language asked for.
std::vector<Place> AllPlaces(bool english) {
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
  for (const MenuOf& m : kMenus) add(MenuItems(m.Items, m.Count, m.Place, english));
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

// The last column DrawHzText inks for a Chinese text from X, as it lays a
// line out: an ASCII character's 8 x 8 cell, 10 pixels on; a double-byte
// character's glyph in the 16 columns right of its place, 16 pixels on.
// Blanks ink nothing. X - 1 when nothing is inked.
int ChineseLastInk(int x, std::string_view text) {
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

TEST(EnglishTexts, EachLabelStaysOnItsFaceFourPixelsFromItsFrame) {
  const std::vector<Place> places = AllPlaces(true);
  std::set<const Text::Phrase*> placed;
  for (const Place& p : places) {
    placed.insert(p.Text);
    if (p.After) placed.insert(p.After);
  }
  for (const Text::NamedPhrase& n : Text::All) EXPECT_TRUE(placed.count(n.Text)) << n.Name << " has no place";

  for (const Place& p : places) {
    const std::string label = NameOf(p.Text);
    const std::string s = Drawn(p, true);
    const InkSpan ink = EnglishInk(p.EnglishX(), s), rows = EnglishRows(p.Y, s);
    ASSERT_LE(ink.First, ink.Last) << label << " inks nothing";
    EXPECT_GE(ink.First, p.Face.X1) << label << ": \"" << s << "\" starts off its place";
    EXPECT_LE(ink.Last, p.Face.X2) << label << ": \"" << s << "\" runs off its place";
    EXPECT_TRUE(rows.First >= p.Face.Y1 && rows.Last <= p.Face.Y2) << label << ": off its rows";
    if (p.Framed) {
      EXPECT_GE(ink.First, p.FrameOf().X1 + 4) << label << ": \"" << s << "\" comes nearer its frame than 4 pixels";
      EXPECT_LE(ink.Last, p.FrameOf().X2 - 4) << label << ": \"" << s << "\" comes nearer its frame than 4 pixels";
    }
    if (p.MenuItem) {
      EXPECT_LE(s.size(), 20u) << label << ": more than a menu item holds";
    }
  }
}

// ------------------------------------------------------------ the screens

// The English screen as the Chinese one predicts it: the Chinese screen with
// each place's text area (the 16 rows from Y, from the leftmost to the
// rightmost column either form inks, on its face) repainted in its face
// colour with the English text's 8 x 16 characters, 8 pixels apart from
// (XEn, Y), in its ink. A place of the window under the pop-up Over keeps
// what the Chinese screen shows there.
std::vector<uint8_t> EnglishScreenOf(const Snapshot& zh, const std::vector<Place>& window,
                                     const std::vector<Place>& popUp, const Rect16& over) {
  std::vector<uint8_t> want = zh.Pixels;
  const auto paint = [&](const Place& p, bool clipped) {
    const std::string en = p.Text->English;
    const int xe = p.EnglishX();
    const int x1 = std::max<int>(p.Face.X1, std::min(p.X, xe));
    const int x2 =
        std::min<int>(p.Face.X2, std::max(xe + 8 * static_cast<int>(en.size()), ChineseLastInk(p.X, p.Text->Chinese)));
    const int y1 = std::max<int>(p.Y, p.Face.Y1), y2 = std::min<int>(p.Y + 15, p.Face.Y2);
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        if (clipped && Within(x, y, over.X1, over.Y1, over.X2, over.Y2)) continue;
        int v = p.Paper;
        if (x >= xe) {
          const size_t i = static_cast<size_t>((x - xe) / 8);
          if (i < en.size() && (Font8x16[static_cast<uint8_t>(en[i])][y - p.Y] & (0x80 >> ((x - xe) % 8)))) v = p.Ink;
        }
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
    bool Window;               // the main window is behind the pop-up
    std::vector<Place> PopUp;  // the pop-up's texts, or the screen's own
    Rect16 Over;               // what the pop-up covers
  };
  const Screen screens[] = {
      {"welcome.png",
       false,
       {ChoiceTitle(Text::Statement), ChoiceLine(Text::Welcome1, Row::Upper), ChoiceLine(Text::Welcome2, Row::Lower),
        ChoiceButton(Text::Ok, Button::Single)},
       {150, 130, 381, 261}},
      {"main.png", true, {}, none},
      {"menu.png", true, MenuItems(Text::ToolsItems, 4, {kToolsMenu, kToolsMenu}, true, 1), {180, 60, 290, 210}},
      {"help.png", true, HelpPlaces(), {120, 70, 515, 290}},
      {"dialog.png", true, {DialogCaption(Text::FileNameCaption), DialogOk(), DialogCancel()}, {99, 99, 351, 211}},
      {"message.png",
       true,
       {MessageTitle(Text::Warning), MessageLine(Text::FileNotFound), MessageCaption()},
       {150, 150, 381, 271}},
      {"question.png",
       true,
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

// Each menu that opens a sub-menu, in English: the item that opened it shows
// on the screen as it did before the sub-menu opened, its label whole.
TEST(EnglishScreens, ASubMenuNeverCoversTheLabelOfTheItemThatOpenedIt) {
  using namespace script;
  struct Case {
    const char* Label;
    int Bar;                    // the menu-bar button
    MenuPlace Menu;             // the menu, in English
    int Item;                   // the item that opens the sub-menu
    const Text::Phrase* Texts;  // the menu's texts
  };
  const Case cases[] = {
      {"Edit, Line type", 2, kEditMenuEn, 1, Text::EditMenuItems},
      {"Edit, Screen mode", 2, kEditMenuEn, 8, Text::EditMenuItems},
      {"Tools, Brush", 3, kToolsMenu, 2, Text::ToolsItems},
      {"Tools, Shapes", 3, kToolsMenu, 3, Text::ToolsItems},
      {"Tools, Colours", 3, kToolsMenu, 4, Text::ToolsItems},
  };
  for (const Case& c : cases) {
    // The pointer rests on the item (the menu lights it), then the click opens the sub-menu.
    const int x = c.Menu.L + c.Menu.W / 2, y = c.Menu.T + 22 + 35 * (c.Item - 1);
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    o.Env["QUILMARA_LANG"] = "en";
    o.Script = Bar(c.Bar) + Move(300, 20) + Move(x, y) + Shot("lit.png") + Click(x, y) + Shot("sub.png") + Key("Esc") +
               Key("Esc") + EndInWindow() + Key("Enter");
    RunResult r = RunQuilmara(o);
    ASSERT_EQ(r.ExitCode, 0) << c.Label << ": " << r.Err;
    Snapshot lit, sub;
    ASSERT_TRUE(ReadSnapshot(r / "lit.png", lit)) << c.Label;
    ASSERT_TRUE(ReadSnapshot(r / "sub.png", sub)) << c.Label;
    ASSERT_NE(FirstDifference(sub.Pixels, lit.Pixels), "") << c.Label << ": a sub-menu opened";
    const Place item = MenuItems(c.Texts, c.Item, {c.Menu, c.Menu}, true)[static_cast<size_t>(c.Item - 1)];
    const InkSpan ink = EnglishInk(item.EnglishX(), item.Text->English);
    EXPECT_EQ(SnapshotDifference(sub, ink.First - 1, item.Y, ink.Last + 1, item.Y + 15,
                                 [&](int px, int py) { return lit.At(px, py); }),
              "")
        << c.Label << ": the label \"" << item.Text->English << "\"";
  }
}

// The README's table of the Chinese texts gives the English form of each as
// the screens show it (blanks at either end aside), in its last column.
TEST(EnglishTexts, TheReadmesTableGivesEachEnglishForm) {
  const std::string readme = ReadFile(std::string(QUILMARA_SOURCE_DIR) + "/README.md");
  const size_t from = readme.find("### The interface's texts in English");
  ASSERT_NE(from, std::string::npos);
  const size_t to = readme.find("\n## ", from);
  std::vector<std::string> shown;
  size_t at = from;
  while ((at = readme.find("\n| ", at)) != std::string::npos && at < to) {
    const size_t end = readme.find('\n', at + 1);
    const std::string row = readme.substr(at + 1, end - at - 1);
    const size_t last = row.rfind(" | ");
    if (last != std::string::npos) shown.push_back(row.substr(last + 3));
    at = end;
  }
  ASSERT_GT(shown.size(), 40u);
  for (const Text::NamedPhrase& n : Text::All) {
    const std::string_view zh = n.Text->Chinese;
    if (std::all_of(zh.begin(), zh.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) continue;
    std::string en = n.Text->English;
    en.erase(0, en.find_first_not_of(' '));
    en.erase(en.find_last_not_of(' ') + 1);
    const bool found = std::any_of(shown.begin(), shown.end(),
                                   [&](const std::string& cell) { return cell.find(en) != std::string::npos; });
    EXPECT_TRUE(found) << n.Name << ": \"" << en << "\" is not in the README's table";
  }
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
