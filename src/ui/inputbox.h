// The text input dialog and the file-name prompt.
#pragma once

#include <string>
#include <string_view>

// Shows the dialog under Caption with Text as its content; on return Text
// holds the edited text after OK or Enter, and is empty after Cancel.
void InputBox(std::string_view caption, std::string& text);
// Asks for a file name under "文 件 名"; a name given without an extension
// gets DefaultExt (at most 4 characters of it).
void InputFileName(std::string& name, std::string_view defaultExt);
