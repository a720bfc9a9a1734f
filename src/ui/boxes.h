// Message boxes and choice boxes.
#pragma once

#include <cstdint>
#include <string_view>

// Shows Title and Text with the button "确定 "; returns when it is clicked or Enter is pressed.
void MessageBox(std::string_view title, std::string_view text);
// Shows Title, one or two lines and one or two buttons; returns the number of
// the button clicked. An empty Caption2 gives one button, an empty Line2 one line.
int16_t ChoiceBox(std::string_view title, std::string_view caption1, std::string_view caption2,
                  std::string_view line1, std::string_view line2);
