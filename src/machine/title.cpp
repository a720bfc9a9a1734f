// The window's title and the conversion of the program's GB2312 names to
// UTF-8 (by the table gen/mkgb2312.cpp makes from the C library's iconv).
#include "machine/title.h"

#include <clocale>
#include <cstdint>

WindowTitleState WindowTitle;

// The characters of GB2312's two-byte codes, row by row (gen/mkgb2312.cpp).
extern const uint16_t Gb2312Unicode[94][94];

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kTitleEnd = " \xE2\x80\x94 Quilmara";  // " — Quilmara"

bool HighByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Gb2312ToUtf8(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    if (first < 0x80) {
      out += bytes[i++];
      continue;
    }
    // A pair in the shape of a GB2312 character that has none is one
    // replacement; any other byte that does not convert is one of its own.
    const bool pair = i + 1 < bytes.size() && HighByte(first) && HighByte(static_cast<unsigned char>(bytes[i + 1]));
    const uint16_t c = pair ? Gb2312Unicode[first - 0xA1][static_cast<unsigned char>(bytes[i + 1]) - 0xA1] : 0;
    if (c) AppendUtf8(c, out);
    else out += kReplacement;
    i += pair ? 2 : 1;
  }
  return out;
}

namespace {

void ComposeTitle() {
  const WindowTitleState& t = WindowTitle;
  std::string text = t.Name.empty() ? "Quilmara" : (t.Unsaved ? "*" : "") + t.Name + std::string(kTitleEnd);
  if (text == WindowTitle.Text) return;
  WindowTitle.Text = std::move(text);
  ++WindowTitle.Changes;
}

}  // namespace

void NameWindowTitle(std::string_view gb2312Name) {
  WindowTitle.Name = Gb2312ToUtf8(gb2312Name);
  ComposeTitle();
}

void MarkWindowTitleUnsaved(bool unsaved) {
  WindowTitle.Unsaved = unsaved;
  ComposeTitle();
}

Utf8TextLocale::Utf8TextLocale() {
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  Saved = now ? now : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

Utf8TextLocale::~Utf8TextLocale() { std::setlocale(LC_CTYPE, Saved.c_str()); }
