// The text input dialog (not yet drawn: it answers Cancel).
#include "ui/inputbox.h"

void InputBox(std::string_view, std::string& text) { text.clear(); }
void InputFileName(std::string& name, std::string_view) { name.clear(); }
