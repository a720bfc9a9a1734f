// The program's texts are GB2312 bytes at run time: a few of them pinned
// byte for byte (the comment beside each shows the text); and the generator
// that converts the table of texts refuses what it cannot convert.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/texts.h"
#include "support.h"

namespace {

// Gives two upper-case digits a byte with one space between bytes and none at the ends, so the
// result can be compared directly with the Bytes column; an empty string gives an empty result.
std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The loop variable is unsigned because a plain char may be signed: B3 would then be negative
  // and index before the digits. As unsigned, B3 gives digits[11] and digits[3].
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
    Text::Phrase Text;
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
  // Only the Chinese form is compared; Shown serves as the label of a failure.
  for (const Case& c : cases) EXPECT_EQ(Hex(c.Text.Chinese), c.Bytes) << c.Shown;
}

TEST(TextsTable, TheGeneratorRefusesATableItCannotConvert) {
  struct Case {
    const char* Label;
    const char* Table;
    const char* Error;  // the start of its message; "" when the table converts
  };
  // An expected message starts with the table's name as given on the command line and a line
  // number counted from 1, so a fault in the second row gives "T:2:".
  const Case cases[] = {
      {"a list and a text", "## Group.\nA[0] \"程序\" \"File\"\nA[1] \" x\" \" x\"  # a note\nB \"ＧＳＧ\" \"GSG\"\n", ""},
      {"a character without a GB2312 form", "A \"x\" \"x\"\nB \"5 €\" \"5 E\"\n", "T:2: \"5 €\" has a character"},
      {"bytes that are not UTF-8", "A \"\xFF\" \"y\"\n", "T:1: a text that is not UTF-8"},
      {"a text without its English form", "A \"程序\"\n", "T:1: A has no English form"},
      {"an English form that is empty", "A \"程序\" \"\"\n", "T:1: A has an empty English form"},
      {"an English form that is not ASCII", "A \"程序\" \"Fichier é\"\n", "T:1: the English form of A"},
      {"an English form with a control character", "A \"程序\" \"a\tb\"\n", "T:1: the English form of A"},
      {"a list with a gap", "A[0] \"x\" \"x\"\nA[2] \"y\" \"y\"\n", "T:2: A[2] where item 1 is due"},
      {"a list that does not start at 0", "A[1] \"x\" \"x\"\n", "T:1: A starts at item 1"},
      {"a name given twice", "A \"x\" \"x\"\nA \"y\" \"y\"\n", "T:2: A is given twice"},
      {"a text without quotes", "A x\n", "T:1: the text of A"},
      {"an open quote", "A \"x\n", "T:1: a text without its closing"},
      {"an open quote of the English form", "A \"x\" \"x\n", "T:1: a text without its closing"},
      {"three texts", "A \"x\" \"y\" \"z\"\n", "T:1: more than two texts"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so the output of one table can't be taken for that of the next.
    TempDir dir;
    WriteFile(dir / "T", c.Table);
    // Changing the folder first keeps the table's name a bare T in the messages. The pipe carries
    // standard output only, so standard error is joined to it.
    const std::string command = "cd " + dir.Path + " && " + QUILMARA_MKTEXTS + " T texts.h texts.cpp 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string said;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    // The output is read to its end before the wait; the status is 0 only when the command exits
    // with 0.
    const int status = pclose(p);
    if (*c.Error) {
      EXPECT_NE(status, 0) << c.Label;
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(said.rfind(c.Error, 0), 0u) << c.Label << ": " << said;
    } else {
      EXPECT_EQ(status, 0) << c.Label << ": " << said;
      const std::string header = ReadFile(dir / "texts.h"), source = ReadFile(dir / "texts.cpp");
      // Items A[0] and A[1] become one array of 2, while B, without an index, stays a single
      // phrase.
      const std::string declared = "// Group.\nextern const Phrase A[2];\nextern const Phrase B;";
      EXPECT_NE(header.find(declared), std::string::npos) << header;
      // Each list item counts by itself: two of A and one B make 3.
      EXPECT_NE(header.find("extern const NamedPhrase All[3];"), std::string::npos) << header;
      // The doubled backslashes match escapes spelled out in the generated source. The note after
      // A[1] in the table is not carried over.
      EXPECT_NE(source.find("{\"\\xB3\\xCC\\xD0\\xF2\", \"File\"},  // \"程序\"\n    {\" x\", \" x\"},\n"),
                std::string::npos)
          << source;
      EXPECT_NE(source.find("B = {\"\\xA3\\xC7\\xA3\\xD3\\xA3\\xC7\", \"GSG\"};"), std::string::npos) << source;
      EXPECT_NE(source.find("{\"A[0]\", &A[0]},\n    {\"A[1]\", &A[1]},\n    {\"B\", &B},"), std::string::npos)
          << source;
    }
  }
}

}  // namespace
