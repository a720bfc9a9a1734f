// The text input dialog on the headless screen: its frame, field, buttons
// and caption, the editing rules of the 25-character field (typed keys,
// Backspace, Enter, OK, Cancel), the settings it gives back, and the default
// extension of the file-name prompt.
#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "ui/inputbox.h"
#include "ui_support.h"

extern const uint8_t Font8x8[256][8];

namespace {

using InputTest = PopUpTest;

// The field (120, 120)-(330, 150) shows exactly Text in white 8 x 8
// characters from (125, 135), everything else in it colour 0.
void ExpectFieldShows(const Snapshot& s, const std::string& text, const std::string& label) {
  int wrong = 0;
  for (int y = 120; y <= 150; ++y)
    for (int x = 120; x <= 330; ++x) {
      bool ink = false;
      const int i = (x - 125) / 8;
      if (x >= 125 && y >= 135 && y < 143 && i < static_cast<int>(text.size()))
        ink = Font8x8[static_cast<uint8_t>(text[static_cast<size_t>(i)])][y - 135] & (0x80 >> ((x - 125) % 8));
      wrong += s.At(x, y) != (ink ? 15 : 0);
    }
  EXPECT_EQ(wrong, 0) << label << ": the field does not show \"" << text << "\"";
}

TEST_F(InputTest, DialogDrawsFrameFieldButtonsCaptionAndGroupFrame) {
  Start("move 600 400\nwait 50\nsnap box.png\nkey Enter\n");
  std::string text = "AB";
  InputBox(Text::FileNameCaption, text);
  EXPECT_EQ(text, "AB");
  ExpectClosedCleanly();
  const Snapshot s = Snap("box.png");

  // The raised dialog (100, 100)-(350, 210).
  EXPECT_EQ(s.At(99, 99), 15);
  EXPECT_EQ(s.At(100, 100), 15);
  EXPECT_EQ(s.At(351, 99), 8);
  EXPECT_EQ(s.At(99, 211), 8);
  EXPECT_EQ(s.At(351, 211), 8);
  EXPECT_EQ(s.At(350, 210), 8);
  EXPECT_EQ(s.At(105, 165), 7);
  ExpectFieldShows(s, "AB", "initial text");

  // OK (150, 172)-(200, 200) and Cancel (250, 172)-(300, 200), raised, with
  // their captions in dark grey at (157, 178) and (258, 178).
  EXPECT_EQ(s.At(149, 171), 15);
  EXPECT_EQ(s.At(201, 201), 8);
  EXPECT_EQ(s.At(249, 171), 15);
  EXPECT_EQ(s.At(301, 201), 8);
  EXPECT_GT(CountIn(s, 158, 178, 189, 193, 8), 20);
  EXPECT_GT(CountIn(s, 259, 178, 290, 193, 8), 20);

  // The caption "文 件 名" at (170, 103): three glyphs with 10-pixel blanks between.
  EXPECT_GT(CountIn(s, 171, 103, 186, 118, 8), 10);
  EXPECT_EQ(CountIn(s, 187, 103, 196, 118, 8), 0);
  EXPECT_GT(CountIn(s, 197, 103, 212, 118, 8), 10);
  EXPECT_EQ(CountIn(s, 213, 103, 222, 118, 8), 0);
  EXPECT_GT(CountIn(s, 223, 103, 238, 118, 8), 10);
  EXPECT_EQ(CountIn(s, 239, 103, 290, 118, 8), 0);

  // The red group frame (112, 112)-(338, 158), open at the top from 161 to 284.
  for (auto [x, y] : {std::pair{112, 112}, {112, 135}, {112, 158}, {200, 158}, {338, 158}, {338, 135}, {338, 112},
                      {285, 112}, {300, 112}, {160, 112}, {130, 112}})
    EXPECT_EQ(s.At(x, y), 4) << x << "," << y;
  for (auto [x, y] : {std::pair{161, 112}, {165, 112}, {280, 112}, {284, 112}, {111, 112}, {339, 112}, {112, 111},
                      {112, 159}, {113, 113}})
    EXPECT_EQ(s.At(x, y), 7) << x << "," << y;
  EXPECT_EQ(CountIn(s, 161, 112, 284, 112, 4), 0);
}

struct EditCase {
  const char* Label;
  const char* Initial;
  const char* Keys;   // script lines while the dialog is open
  const char* Final;  // the closing action
  const char* Shown;  // what the field shows before it
  const char* Result;
};

const char kEnter[] = "key Enter\n";
const char kOk[] = "click 175 186\n";
const char kCancel[] = "click 275 186\n";

TEST_F(InputTest, FieldEditingAndTheWaysToClose) {
  const EditCase cases[] = {
      {"26 characters are discarded", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", kEnter, "", ""},
      {"typing after a discarded text", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "type x\n", kEnter, "x", "x"},
      {"25 characters are kept", "ABCDEFGHIJKLMNOPQRSTUVWXY", "", kEnter, "ABCDEFGHIJKLMNOPQRSTUVWXY",
       "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"no 26th character", "ABCDEFGHIJKLMNOPQRSTUVWXY", "key z\n", kEnter, "ABCDEFGHIJKLMNOPQRSTUVWXY",
       "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"extended up to 25", "ABCDEFGHIJKLMNOPQRST", "type uvwxyz0\n", kEnter, "ABCDEFGHIJKLMNOPQRSTuvwxy",
       "ABCDEFGHIJKLMNOPQRSTuvwxy"},
      {"Backspace and typing", "PIC.GSG", "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype BMP\n",
       kEnter, "PICBMP", "PICBMP"},
      {"Backspace on an empty field", "", "key Backspace\nkey Backspace\ntype a\n", kEnter, "a", "a"},
      {"Backspace down to empty", "A", "key Backspace\nkey Backspace\n", kEnter, "", ""},
      {"Esc does nothing", "AB", "key Esc\n", kEnter, "AB", "AB"},
      {"Enter keeps an empty text", "", "", kEnter, "", ""},
      {"keys outside 32 ... 126 do nothing", "AB",
       "key Up\nkey Tab\nkey F1\nkey code 200\nkey code 176\nkey code 127\nkey code 31\nkey Ctrl+A\n", kEnter, "AB",
       "AB"},
      {"blank and tilde, the ends of the range", "", "key Space\nkey ~\n", kEnter, " ~", " ~"},
      {"Shift+Tab types s", "", "key Shift+Tab\n", kEnter, "s", "s"},
      {"Alt+Q ... Alt+P type t ... }", "",
       "key Alt+Q\nkey Alt+W\nkey Alt+E\nkey Alt+R\nkey Alt+T\nkey Alt+Y\nkey Alt+U\nkey Alt+I\nkey Alt+O\nkey Alt+P\n",
       kEnter, "tuvwxyz{|}", "tuvwxyz{|}"},
      {"clicks off the buttons do nothing", "AB",
       "click 200 160\nclick 330 186 right\nclick 150 186\nclick 200 186\nclick 175 172\nclick 250 186\n"
       "click 275 200 both\nclick 600 400\n",
       kEnter, "AB", "AB"},
      {"OK, left button", "AB", "type C\n", kOk, "ABC", "ABC"},
      {"OK, right button", "AB", "", "click 151 173 right\n", "AB", "AB"},
      {"OK, both buttons", "AB", "", "click 199 199 both\n", "AB", "AB"},
      {"OK keeps an empty text", "", "", kOk, "", ""},
      {"Cancel, left button", "AB", "type C\n", kCancel, "ABC", ""},
      {"Cancel, right button", "AB", "", "click 251 173 right\n", "AB", ""},
      {"Cancel, both buttons", "AB", "", "click 299 199 both\n", "AB", ""},
  };
  for (const EditCase& c : cases) {
    Start(std::string("move 600 400\nwait 20\n") + c.Keys + "wait 30\nsnap field.png\n" + c.Final);
    std::string text = c.Initial;
    InputBox(Text::PathCaption, text);
    EXPECT_EQ(text, c.Result) << c.Label;
    ExpectClosedCleanly(c.Label);
    ExpectFieldShows(Snap("field.png"), c.Shown, c.Label);
  }
}

TEST_F(InputTest, DrawingSettingsAreGivenBack) {
  for (const char* close : {kEnter, kOk, kCancel}) {
    Start(std::string("move 600 400\nwait 20\ntype ab\nkey Backspace\n") + close);
    SetColor(5);
    SetLineStyle(DottedLn, 0, ThickWidth);
    std::string text = "x";
    InputBox(Text::PathCaption, text);
    EXPECT_EQ(Graph.WriteMode, CopyPut) << close;
    EXPECT_EQ(GetColor(), 5) << close;
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(line.LineStyle, DottedLn) << close;
    EXPECT_EQ(line.Thickness, ThickWidth) << close;
    ExpectClosedCleanly(close);
  }
}

TEST_F(InputTest, ButtonsSinkWhileHeld) {
  // The press feedback of OK and Cancel is the sunken bevel of every button.
  struct Case {
    const char* Label;
    int X1, Y1, X2, Y2;
  };
  for (const Case& c : {Case{"OK", 150, 172, 200, 200}, Case{"Cancel", 250, 172, 300, 200}}) {
    const std::string at = std::to_string((c.X1 + c.X2) / 2) + " 195";
    Start("move 600 400\nwait 20\nmove " + at + "\nwait 20\npress left\nwait 30\nsnap held.png\nwait 20\nrelease\n");
    std::string text = "AB";
    InputBox(Text::PathCaption, text);
    ExpectClosedCleanly(c.Label);
    const Snapshot s = Snap("held.png");
    EXPECT_EQ(s.At(c.X1 - 1, c.Y1 - 1), 8) << c.Label;
    EXPECT_EQ(s.At(c.X1, c.Y1), 8) << c.Label;
    EXPECT_EQ(s.At(c.X1 - 1, c.Y1 + 10), 8) << c.Label;
    EXPECT_EQ(s.At(c.X2 + 1, c.Y2 + 1), 15) << c.Label;
    EXPECT_EQ(s.At(c.X2, c.Y2), 15) << c.Label;
    EXPECT_EQ(s.At(c.X2 + 1, c.Y1 + 10), 15) << c.Label;
    EXPECT_EQ(s.At(c.X1 + 2, c.Y1 + 2), 7) << c.Label;
    ExpectFieldShows(s, "AB", c.Label);
  }
}

struct NameCase {
  const char* Initial;
  const char* Typed;  // typed into the field, or null to leave it
  const char* DefaultExt;
  const char* Close;
  const char* Name;
};

TEST_F(InputTest, FileNamePromptAddsTheDefaultExtension) {
  const NameCase cases[] = {
      {"", "PIC", ".gsg", kEnter, "PIC.gsg"},
      {"", "PIC.", ".gsg", kEnter, "PIC."},
      {"", "*", ".gsg", kEnter, "*.gsg"},
      {"", "A:\\PIC", ".gsg", kEnter, "A:\\PIC.gsg"},
      {"", "C:\\A.B\\PIC", ".gsg", kEnter, "C:\\A.B\\PIC.gsg"},
      {"", "LONGFILENAME.GSG", ".gsg", kEnter, "LONGFILE.GSG"},
      {"", "A.JPEG", ".gsg", kEnter, "A.JPE"},
      {"", "A.B.C", ".gsg", kEnter, "A.B.C"},
      {"*.GSG", nullptr, ".gsg", kOk, "*.GSG"},
      {"PIC", nullptr, ".gsgx", kEnter, "PIC.gsg"},
      {"PIC", nullptr, ".gsg", kCancel, ""},
      {"", nullptr, ".gsg", kEnter, ""},
  };
  for (const NameCase& c : cases) {
    const std::string typed = c.Typed ? std::string("type ") + c.Typed + "\n" : "";
    Start("move 600 400\nwait 20\n" + typed + "wait 30\nsnap box.png\n" + c.Close);
    std::string name = c.Initial;
    InputFileName(name, c.DefaultExt);
    EXPECT_EQ(name, c.Name) << (c.Typed ? c.Typed : c.Initial);
    ExpectClosedCleanly(c.Name);
    // The prompt is the dialog under "文 件 名": glyphs at 171, 197 and 223.
    const Snapshot s = Snap("box.png");
    EXPECT_GT(CountIn(s, 171, 103, 186, 118, 8), 10);
    EXPECT_EQ(CountIn(s, 187, 103, 196, 118, 8), 0);
    EXPECT_GT(CountIn(s, 223, 103, 238, 118, 8), 10);
  }
}

}  // namespace
