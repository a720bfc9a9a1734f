// The window's title and the conversion of the program's GB2312 names to
// UTF-8 (glibc's iconv).
#include "machine/title.h"

#include <iconv.h>

#include <cerrno>
#include <clocale>

WindowTitleState WindowTitle;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kTitleEnd = " \xE2\x80\x94 Quilmara";  // " — Quilmara"

// A converter from GB2312 to UTF-8 for the length of one conversion.
struct Gb2312Converter {
  iconv_t Cd = iconv_open("UTF-8", "GB2312");
  Gb2312Converter() = default;
  Gb2312Converter(const Gb2312Converter&) = delete;
  Gb2312Converter& operator=(const Gb2312Converter&) = delete;
  ~Gb2312Converter() {
    if (Ok()) iconv_close(Cd);
  }
  bool Ok() const { return Cd != reinterpret_cast<iconv_t>(-1); }
};

bool HighByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

}  // namespace

std::string Gb2312ToUtf8(std::string_view bytes) {
  Gb2312Converter conv;
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    // As much as converts in one go; then what does not is replaced.
    if (conv.Ok()) {
      char buffer[256];
      char* in = const_cast<char*>(bytes.data() + i);
      size_t inLeft = bytes.size() - i;
      char* to = buffer;
      size_t toLeft = sizeof buffer;
      const size_t r = iconv(conv.Cd, &in, &inLeft, &to, &toLeft);
      const int why = errno;
      out.append(buffer, static_cast<size_t>(to - buffer));
      i = bytes.size() - inLeft;
      if (r != static_cast<size_t>(-1) || (why == E2BIG && to != buffer)) continue;
      iconv(conv.Cd, nullptr, nullptr, nullptr, nullptr);
    } else if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out += bytes[i++];
      continue;
    }
    // A pair in the shape of a GB2312 character that has none is one
    // replacement; any other byte that does not convert is one of its own.
    const bool pair = i + 1 < bytes.size() && HighByte(static_cast<unsigned char>(bytes[i])) &&
                      HighByte(static_cast<unsigned char>(bytes[i + 1]));
    out += kReplacement;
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
