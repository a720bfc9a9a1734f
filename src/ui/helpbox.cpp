// The help box: a framed panel with the program's description and credits,
// an OK button and a details button that opens a small box over it.
#include "ui/helpbox.h"

#include "common/texts.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "screen/geometry.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/boxes.h"
#include "ui/panels.h"
#include "ui/popupwatch.h"

void HelpBox() {
  PopupOpenedWholeScreen();
  HideMouse();
  SavedImage back = CaptureImage(120, 70, 515, 290, false);
  DrawFramedPanel(130, 80, 505, 280, 10, false);
  DrawBevelBox(160, 210, 210, 235, 7, false);
  DrawBevelBox(160, 245, 210, 270, 7, false);
  DrawHzText(260, 85, Text::HelpTitle, 1);
  for (int i = 0; i < 5; ++i) DrawHzText(140, 105 + 20 * i, Text::HelpLines[i], 0);
  DrawHzText(320, 215, Text::HelpCredit1, 4);
  DrawHzText(365, 245, Text::HelpCredit2, 0);
  DrawCaption(168, 215, Text::Ok, 0, 161, 209);
  DrawCaption(168, 250, Text::DetailsButton, 0, 161, 209);
  ShowMouse();

  // Enter closes the box wherever the pointer is; the buttons answer only
  // to the left button alone.
  uint8_t key = 0;
  for (;;) {
    if (KeyPressed()) key = ReadKey();
    else PollMouse();
    if (key == 13 || (LeftButtonDown() && PointInRect(MouseState.X, MouseState.Y, 160, 210, 210, 235))) {
      PressButton(PressStyle::Sink, 160, 210, 210, 235);
      break;
    }
    if (LeftButtonDown() && PointInRect(MouseState.X, MouseState.Y, 160, 245, 210, 270)) {
      PressButton(PressStyle::Sink, 160, 245, 210, 270);
      ChoiceBox(Text::Details, Text::Ok, "", Text::DetailsLine1, Text::DetailsLine2);
    }
  }

  HideMouse();
  RestoreImage(back, 120, 70);
  ShowMouse();
  PopupClosed("the help box");
}
