// The text input dialog: a one-line field of up to 25 ASCII characters with
// OK and Cancel, and the file-name prompt that adds a default extension.
#include "ui/inputbox.h"

#include "common/path.h"
#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/timer.h"
#include "screen/geometry.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/panels.h"
#include "ui/popupwatch.h"

namespace {

constexpr size_t kFieldLength = 25;
constexpr int kTextX = 125, kTextY = 135;

// Draws the whole text in the field; the current position ends after it.
void ShowText(const std::string& text) {
  MoveTo(kTextX, kTextY);
  OutText(text);
}

// The caret: a line under the next character position, (X, Y + 8)-(X + 8,
// Y + 8) from the current position, drawn in XOR so that drawing it again
// takes it away. It blinks on the BIOS timer, shown for 9 ticks (half a
// second) and hidden for 9, and is shown anew from each key typed.
constexpr uint32_t kCaretTicks = 9;

struct Caret {
  bool Shown = false;
  int X = 0;  // where it is shown
  int Y = 0;
  uint32_t Since = 0;  // the tick its blink began
};

void DrawCaret(const Caret& c) {
  HideMouse();
  Line(c.X, c.Y + 8, c.X + 8, c.Y + 8);
  ShowMouse();
}

// Takes the caret off the screen, before the field is drawn on.
void HideCaret(Caret& c) {
  if (!c.Shown) return;
  DrawCaret(c);
  c.Shown = false;
}

// Shows or hides the caret as the timer says, at the current position.
void BlinkCaret(Caret& c) {
  const uint32_t elapsed = (BiosTickCount() + BiosTicksPerDay - c.Since) % BiosTicksPerDay;
  const bool on = elapsed / kCaretTicks % 2 == 0;
  if (on == c.Shown) return;
  if (on) {
    c.X = GetX();
    c.Y = GetY();
  }
  DrawCaret(c);
  c.Shown = on;
}

// One key typed into the field; true when it ends the dialog (Enter).
bool TypeKey(uint8_t code, std::string& text) {
  if (code >= 32 && code <= 126) {
    if (text.size() < kFieldLength) {
      text.push_back(static_cast<char>(code));
      ShowText(text);
    }
  } else if (code == 8) {
    if (!text.empty()) {
      text.pop_back();
      ClearArea(125, 125, 330, 145);
      ShowText(text);
    }
  } else if (code == 13) {
    return true;
  }
  return false;
}

// The press feedback of a dialog button, drawn in copy mode: the field's
// caret keeps the write mode at XOR, under which the bevel would come out wrong.
void PressDialogButton(int x1, int y1, int x2, int y2) {
  SetWriteMode(CopyPut);
  PressButton(PressStyle::Sink, x1, y1, x2, y2);
}

}  // namespace

void InputBox(std::string_view caption, std::string& text) {
  const std::string captionCopy(caption);
  PopupOpenedWholeScreen();
  HideMouse();
  const uint16_t colour = GetColor();
  LineSettingsType line;
  GetLineSettings(line);
  SavedImage back = CaptureImage(99, 99, 351, 211, false);

  DrawBevelBox(100, 100, 350, 210, 7, false);
  SetFillStyle(EmptyFill, 0);
  Bar(120, 120, 330, 150);
  DrawBevelBox(150, 172, 200, 200, 7, false);
  DrawCaption(157, 178, Text::Ok, 8, 151, 199);
  DrawBevelBox(250, 172, 300, 200, 7, false);
  DrawCaption(258, 178, Text::Cancel, 8, 251, 299);
  DrawHzText(170, 103, captionCopy, 8);
  // The red group frame round the field, open at the top where the caption stands.
  SetColor(4);
  SetLineStyle(SolidLn, 0, NormWidth);
  MoveTo(160, 112);
  LineTo(112, 112);
  LineTo(112, 158);
  LineTo(338, 158);
  LineTo(338, 112);
  LineTo(285, 112);

  SetColor(15);
  if (text.size() > kFieldLength) text.clear();
  ShowText(text);
  ShowMouse();
  SetWriteMode(XORPut);

  Caret caret;
  caret.Since = BiosTickCount();
  bool done = false;
  while (!done) {
    BlinkCaret(caret);
    if (KeyPressed()) {
      const uint8_t code = ReadKey();
      HideCaret(caret);
      HideMouse();
      done = TypeKey(code, text);
      ShowMouse();
      caret.Since = BiosTickCount();
      continue;
    }
    PollMouse();
    if (MouseState.Buttons == 0) continue;
    if (PointInRect(MouseState.X, MouseState.Y, 150, 172, 200, 200)) {
      PressDialogButton(150, 172, 200, 200);
      done = true;
    } else if (PointInRect(MouseState.X, MouseState.Y, 250, 172, 300, 200)) {
      PressDialogButton(250, 172, 300, 200);
      text.clear();
      done = true;
    }
  }

  HideMouse();
  RestoreImage(back, 99, 99);
  ShowMouse();
  SetWriteMode(CopyPut);
  SetLineStyle(line.LineStyle, 0, line.Thickness);
  SetColor(colour);
  PopupClosed("the text input dialog");
}

void InputFileName(std::string& name, std::string_view defaultExt) {
  const std::string ext(defaultExt.substr(0, 4));
  InputBox(Text::FileNameCaption, name);
  if (name.empty()) return;
  PathParts parts = SplitPath(name);
  if (parts.Ext.empty()) parts.Ext = ext;
  name = parts.Dir + parts.Name + parts.Ext;
}
