// Message boxes and choice boxes (not yet drawn: they answer at once).
#include "ui/boxes.h"

void MessageBox(std::string_view, std::string_view) {}

int16_t ChoiceBox(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view) {
  return 1;
}
