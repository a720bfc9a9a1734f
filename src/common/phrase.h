// One text of the program in both its languages: the original Chinese, as
// GB2312 bytes, and its English form in ASCII, drawn in the same place (in
// the 8 x 16 font, screen/hztext.h). The texts table (common/texts.h) holds
// every text as one.
#pragma once

#include <string_view>

#include "machine/language.h"

namespace Text {

struct Phrase {
  const char* Chinese;  // GB2312 bytes (ASCII where the text is ASCII)
  const char* English;  // printable ASCII

  // The form of the language this run shows its texts in.
  const char* Shown() const { return TextLanguage() == Language::English ? English : Chinese; }
  // Wherever a text is drawn, put in a box or kept as a C string: the form
  // of the run's language.
  operator std::string_view() const { return Shown(); }
  operator const char*() const { return Shown(); }
};

// A text of the table with its name there ("MenuCaptions[3]" for an item of a list).
struct NamedPhrase {
  const char* Name;
  const Phrase* Text;
};

}  // namespace Text
