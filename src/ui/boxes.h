// Message boxes and choice boxes.
#pragma once

#include <cstdint>
#include <string_view>

// Shows Title and Text with the button "确定 " over whatever is on the screen;
// returns when the button is clicked (with any mouse button, or any key typed
// while the pointer rests on it) or Enter is pressed. The screen it covered is
// put back and the pointer is left shown.
void MessageBox(std::string_view title, std::string_view text);
// Shows Title, one or two lines and one or two buttons; returns the number of
// the button clicked (1 or 2). An empty Caption2 gives one button, an empty
// Line2 one line. Keys are not read: they stay waiting. The screen it covered
// is put back and the pointer is left shown.
int16_t ChoiceBox(std::string_view title, std::string_view caption1, std::string_view caption2,
                  std::string_view line1, std::string_view line2);
