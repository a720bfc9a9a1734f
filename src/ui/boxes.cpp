// Message boxes and choice boxes: modal boxes at fixed places that save the
// screen they cover and put it back when they close.
#include "ui/boxes.h"

#include <string>

#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "screen/geometry.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/panels.h"
#include "ui/popupwatch.h"

namespace {

constexpr Rect16 kMessageButton{240, 230, 300, 260};
constexpr Rect16 kChoiceFirst{200, 220, 255, 250};
constexpr Rect16 kChoiceSecond{285, 220, 340, 250};
constexpr Rect16 kChoiceOnly{235, 220, 290, 250};

bool PointerOn(const Rect16& b) { return PointInRect(MouseState.X, MouseState.Y, b); }

void DrawButton(const Rect16& b) { DrawBevelBox(b.X1, b.Y1, b.X2, b.Y2, 7, false); }

// A button's caption at (X, Y), or in English centred on the button's face.
void DrawButtonCaption(int x, int y, std::string_view text, const Rect16& b) {
  DrawCaption(x, y, text, 8, b.X1 + 1, b.X2 - 1);
}

// Puts the saved area back at its top-left corner and frees it.
void Restore(SavedImage& back, int x, int y) {
  HideMouse();
  RestoreImage(back, x, y);
  ShowMouse();
}

}  // namespace

void MessageBox(std::string_view title, std::string_view text) {
  const std::string titleCopy(title), textCopy(text);
  PopupOpenedWholeScreen();
  HideMouse();
  SavedImage back = CaptureImage(150, 150, 381, 271, true);
  DrawBevelBox(151, 151, 380, 270, 7, false);
  DrawButton(kMessageButton);
  SetFillStyle(SolidFill, 1);
  Bar(152, 153, 379, 175);
  DrawHzText(155, 158, titleCopy, 4);
  DrawButtonCaption(255, 240, Text::OkCaption, kMessageButton);
  DrawHzText(170, 195, textCopy, 0);
  ShowMouse();

  // A key read leaves its code in Buttons, so any key typed while the pointer
  // rests on the button closes the box like a click; Enter closes it anywhere.
  uint8_t key = 0;
  for (;;) {
    if (KeyPressed()) key = ReadKey();
    else PollMouse();
    if (MouseState.Buttons > 0 && PointerOn(kMessageButton)) break;
    if (key == 13) break;
  }
  PressButton(PressStyle::Sink, kMessageButton);
  Restore(back, 150, 150);
  PopupClosed("a message box");
}

int16_t ChoiceBox(std::string_view title, std::string_view caption1, std::string_view caption2,
                  std::string_view line1, std::string_view line2) {
  const std::string titleCopy(title), first(caption1), second(caption2), upper(line1), lower(line2);
  const bool twoButtons = !second.empty();
  PopupOpenedWholeScreen();
  HideMouse();
  SavedImage back = CaptureImage(150, 130, 381, 261, true);
  DrawBevelBox(151, 131, 380, 260, 7, false);
  SetFillStyle(SolidFill, 1);
  Bar(151, 131, 380, 154);
  DrawHzText(155, 136, titleCopy, 7);
  if (twoButtons) {
    DrawButton(kChoiceFirst);
    DrawButton(kChoiceSecond);
    DrawButtonCaption(210, 228, first, kChoiceFirst);
    DrawButtonCaption(295, 228, second, kChoiceSecond);
  } else {
    DrawButton(kChoiceOnly);
    DrawButtonCaption(245, 228, first, kChoiceOnly);
  }
  if (lower.empty()) {
    DrawHzText(155, 180, upper, 8);
  } else {
    DrawHzText(155, 170, upper, 8);
    DrawHzText(155, 190, lower, 8);
  }
  ShowMouse();

  // Only the mouse answers: keys stay waiting for whoever reads them next.
  int16_t result = 0;
  while (result == 0) {
    PollMouse();
    if (MouseState.Buttons == 0) continue;
    if (twoButtons) {
      if (PointerOn(kChoiceFirst)) {
        result = 1;
        PressButton(PressStyle::Sink, kChoiceFirst);
      } else if (PointerOn(kChoiceSecond)) {
        result = 2;
        PressButton(PressStyle::Sink, kChoiceSecond);
      }
    } else if (PointerOn(kChoiceOnly)) {
      result = 1;
      PressButton(PressStyle::Sink, kChoiceOnly);
    }
  }
  Restore(back, 150, 130);
  PopupClosed("a choice box");
  return result;
}
