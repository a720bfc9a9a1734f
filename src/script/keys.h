// The keys by name, in the codes of DOS console input: a character code, or
// for an extended key 0 and its scan code. The one table of them that the
// input scripts, the recording of window sessions and the window read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads one key as a script names it: a printable character ("a", "\"), a
// key name ("Enter", "PgUp", "Shift+Tab", case aside), "F1" ... "F10",
// "Ctrl+A" ... "Ctrl+Z" or "Alt+A" ... "Alt+Z" (also with "-"); false for
// anything else.
bool ParseKeyName(std::string_view name, uint8_t& ascii, uint8_t& scan);

// The name of a key as the keyboard buffer holds it: a character, a key name,
// "code N" or "scan N". "key" with it in a script reads back as the same key
// (a character code and, for an extended key, its scan code).
std::string KeyName(uint8_t ascii, uint8_t scan);
