// The program's texts are GB2312 bytes at run time: a few of them pinned
// byte for byte (the comment beside each shows the text).
#include <gtest/gtest.h>

#include <string>

#include "common/texts.h"

namespace {

std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Texts, AreTheirGb2312Bytes) {
  struct Case {
    const char* Shown;
    const char* Text;
    const char* Bytes;
  };
  const Case cases[] = {
      {"程序", Text::MenuCaptions[0], "B3 CC D0 F2"},
      {"映像", Text::MenuCaptions[7], "D3 B3 CF F1"},
      {"未命名．ＧＳＧ", Text::Untitled, "CE B4 C3 FC C3 FB A3 AE A3 C7 A3 D3 A3 C7"},
      {"  另存为..", Text::FileMenuItems[4], "20 20 C1 ED B4 E6 CE AA 2E 2E"},
      {"ｑｕｉｌｍａｒａ－画板 ", Text::Title,
       "A3 F1 A3 F5 A3 E9 A3 EC A3 ED A3 E1 A3 F2 A3 E1 A3 AD BB AD B0 E5 20"},
      {"ＰＩＣ　ｔｏｏ　ｌａｒｇｅ", Text::PicTooLarge,
       "A3 D0 A3 C9 A3 C3 A1 A1 A3 F4 A3 EF A3 EF A1 A1 A3 EC A3 E1 A3 F2 A3 E7 A3 E5"},
      {"“ 吗？", Text::NameEnd, "A1 B0 20 C2 F0 A3 BF"},
      {"当前位图名：", Text::NameLabel, "B5 B1 C7 B0 CE BB CD BC C3 FB A3 BA"},
      {"saving...", Text::Saving, "73 61 76 69 6E 67 2E 2E 2E"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.Text), c.Bytes) << c.Shown;
}

}  // namespace
