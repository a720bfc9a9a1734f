// The text input dialog on the headless screen: its frame, field, buttons
// and caption, the editing rules of the 25-character field (typed keys,
// Backspace, Enter, OK, Cancel), the settings it gives back, and the default
// extension of the file-name prompt.
#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"
#include "ui/inputbox.h"
#include "ui_support.h"

namespace {

using InputTest = PopUpTest;

TEST_F(InputTest, DialogDrawsFrameFieldButtonsCaptionAndGroupFrame) {
  Start("move 600 400\nwait 50\nsnap box.png\nkey Enter\n");
  std::string text = "AB";
  InputBox(Text::FileNameCaption, text);
  EXPECT_EQ(text, "AB");
  ExpectClosedCleanly();
  EXPECT_EQ(InputBoxPicture(Text::FileNameCaption, "AB").Difference(Snap("box.png")), "");
}

struct EditCase {
  const char* Label;
  const char* Initial;
  const char* Keys;   // script lines while the dialog is open
  const char* Final;  // the closing action
  const char* Shown;  // what the field shows before it
  const char* Result;
  // The caret at the snapshot: shown for the first half second after the
  // dialog opened or a key was typed, hidden for the next.
  DialogCaret Caret = DialogCaret::Shown;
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
       kEnter, "AB", "AB", DialogCaret::Hidden},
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
    EXPECT_EQ(InputBoxPicture(Text::PathCaption, c.Shown, DialogHeld::None, c.Caret).Difference(Snap("field.png")), "")
        << c.Label;
  }
}

// The caret under the next character position blinks on the BIOS timer:
// shown for half a second from the dialog's opening, hidden for the next
// half, shown again; a key shows it at once where the next character goes.
// It is not on the screen the dialog gives back.
TEST_F(InputTest, TheCaretBlinksHalfASecondOnAndOffAndShowsAtEachKey) {
  struct Moment {
    const char* Name;
    const char* Shown;
    DialogCaret Caret;
  };
  const Moment moments[] = {{"open.png", "AB", DialogCaret::Shown},
                        {"later.png", "AB", DialogCaret::Hidden},
                        {"second.png", "AB", DialogCaret::Shown},
                        {"typed.png", "ABx", DialogCaret::Shown},
                        {"typed-later.png", "ABx", DialogCaret::Hidden}};
  Start("wait 100\nsnap open.png\nwait 500\nsnap later.png\nwait 450\nsnap second.png\nwait 300\nkey x\n"
        "snap typed.png\nwait 550\nsnap typed-later.png\nkey Enter\n");
  std::string text = "AB";
  InputBox(Text::PathCaption, text);
  EXPECT_EQ(text, "ABx");
  ExpectClosedCleanly();
  for (const Moment& m : moments)
    EXPECT_EQ(InputBoxPicture(Text::PathCaption, m.Shown, DialogHeld::None, m.Caret).Difference(Snap(m.Name)), "")
        << m.Name;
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
    DialogHeld Held;
    int X;  // the button's middle
  };
  for (const Case& c : {Case{"OK", DialogHeld::Ok, 175}, Case{"Cancel", DialogHeld::Cancel, 275}}) {
    Start("move 600 400\nwait 20\nmove " + std::to_string(c.X) +
          " 195\nwait 20\npress left\nwait 30\nsnap held.png\nwait 20\nrelease\n");
    std::string text = "AB";
    InputBox(Text::PathCaption, text);
    ExpectClosedCleanly(c.Label);
    EXPECT_EQ(InputBoxPicture(Text::PathCaption, "AB", c.Held).Difference(Snap("held.png")), "") << c.Label;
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
    // The prompt is the dialog under "文 件 名", with what was typed after the initial name.
    const std::string shown = std::string(c.Initial) + (c.Typed ? c.Typed : "");
    EXPECT_EQ(InputBoxPicture(Text::FileNameCaption, shown).Difference(Snap("box.png")), "") << c.Name;
  }
}

}  // namespace
