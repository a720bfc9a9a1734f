// Build-time generator of the program's texts: reads the table of texts in
// UTF-8 (src/common/texts.txt) and writes the header common/texts.h and the
// source texts.cpp, every text in its two forms: the Chinese original as its
// GB2312 bytes and the English one in ASCII. A line it cannot read, a list
// with a gap, a name given twice, a text with no GB2312 form or one without
// an English form in printable ASCII fails the build with the line's number.
//   mktexts TABLE HEADER SOURCE
#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One name of the table: a single text, or a list of them.
struct Entry {
  std::string Name;
  bool List = false;
  std::vector<std::string> Texts;  // GB2312 bytes
  std::vector<std::string> Shown;  // the UTF-8 texts, for the comments
  std::vector<std::string> English;
  std::string Note;
  std::string Group;  // the heading above the first line of the entry
};

std::string table;
int lineNumber = 0;

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << table << ":" << lineNumber << ": " << why << "\n";
  std::exit(1);
}

// The text converted from UTF-8 to the character set To by the C library's
// iconv; false when it has no form there (or is not UTF-8).
bool Convert(const char* to, const std::string& utf8, std::string& out) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) Fail(std::string("this C library converts nothing to ") + to);
  std::string in = utf8;
  out.assign(in.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - room);
  return ok;
}

// The GB2312 bytes of a UTF-8 text.
std::string ToGb2312(const std::string& utf8) {
  std::string bytes;
  if (!Convert("UTF-32LE", utf8, bytes)) Fail("a text that is not UTF-8");
  if (!Convert("GB2312", utf8, bytes)) Fail("\"" + utf8 + "\" has a character with no GB2312 form");
  return bytes;
}

// The text between the double quotes that start at s[i]; i ends after them.
std::string Quoted(const std::string& s, size_t& i) {
  std::string text;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    text += s[i];
  }
  if (i >= s.size()) Fail("a text without its closing double quote");
  ++i;
  return text;
}

// What follows From in S, blanks at its start left out.
std::string AfterBlanks(const std::string& s, size_t from) {
  const size_t start = s.find_first_not_of(" \t", from);
  return start == std::string::npos ? "" : s.substr(start);
}

bool IsName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A C++ string literal of the bytes, high bytes as hex escapes.
std::string Literal(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "\"";
  bool escaped = false;
  for (unsigned char c : bytes) {
    if (c >= 0x80 || c < 0x20) {
      s += "\\x";
      s += digits[c >> 4];
      s += digits[c & 15];
      escaped = true;
      continue;
    }
    // A hex digit right after an escape would join it: the literal is split there.
    if (escaped && std::isxdigit(c)) s += "\" \"";
    if (c == '"' || c == '\\') s += '\\';
    s += static_cast<char>(c);
    escaped = false;
  }
  return s + "\"";
}

// The comment that shows a converted text as the table gives it; none for ASCII.
std::string Shown(const std::string& bytes, const std::string& utf8) {
  return bytes == utf8 ? "" : "  // \"" + utf8 + "\"";
}

std::vector<Entry> ReadTable() {
  std::ifstream in(table);
  if (!in) Fail("cannot read the table");
  std::vector<Entry> entries;
  std::map<std::string, size_t> byName;
  std::string line, group;
  while (std::getline(in, line)) {
    ++lineNumber;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) continue;
    if (line.compare(i, 2, "##") == 0) {
      group = AfterBlanks(line, i + 2);
      continue;
    }
    if (line[i] == '#') continue;
    const size_t nameEnd = line.find_first_of(" \t", i);
    if (nameEnd == std::string::npos) Fail("a name without its text");
    std::string name = line.substr(i, nameEnd - i);
    long index = -1;
    if (const size_t b = name.find('['); b != std::string::npos) {
      if (name.back() != ']' || b + 2 > name.size() - 1) Fail("a list item is written Name[K]");
      const std::string k = name.substr(b + 1, name.size() - b - 2);
      if (k.find_first_not_of("0123456789") != std::string::npos) Fail("a list item is written Name[K]");
      index = std::stol(k);
      name.resize(b);
    }
    if (!IsName(name)) Fail("\"" + name + "\" is not a name");
    i = line.find_first_not_of(" \t", nameEnd);
    if (i == std::string::npos || line[i] != '"') Fail("the text of " + name + " is not between double quotes");
    const std::string text = Quoted(line, i);
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos || line[i] != '"') Fail(name + " has no English form after its text");
    const std::string english = Quoted(line, i);
    if (english.empty()) Fail(name + " has an empty English form");
    for (const unsigned char c : english)
      if (c < 0x20 || c > 0x7E) Fail("the English form of " + name + " is not printable ASCII");
    i = line.find_first_not_of(" \t", i);
    std::string note;
    if (i != std::string::npos) {
      if (line[i] != '#') Fail("more than two texts after " + name);
      note = AfterBlanks(line, i + 1);
    }

    auto found = byName.find(name);
    if (found == byName.end()) {
      if (index > 0) Fail(name + " starts at item " + std::to_string(index) + " instead of 0");
      byName[name] = entries.size();
      Entry e;
      e.Name = name;
      e.List = index == 0;
      e.Group = group;
      e.Note = note;
      group.clear();
      entries.push_back(e);
    } else {
      Entry& e = entries[found->second];
      if (!e.List || &e != &entries.back()) Fail(name + " is given twice");
      if (index != static_cast<long>(e.Texts.size()))
        Fail(name + "[" + std::to_string(index) + "] where item " + std::to_string(e.Texts.size()) + " is due");
    }
    entries[byName[name]].Texts.push_back(ToGb2312(text));
    entries[byName[name]].Shown.push_back(text);
    entries[byName[name]].English.push_back(english);
  }
  if (entries.empty()) Fail("no texts");
  return entries;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) {
    std::cerr << "mktexts: cannot write " << path << "\n";
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mktexts TABLE HEADER SOURCE\n";
    return 2;
  }
  table = argv[1];
  const std::vector<Entry> entries = ReadTable();

  std::ostringstream h, c, all;
  size_t count = 0;
  h << "// The program's texts, every one in one table in its two forms: the Chinese\n"
       "// original as GB2312 bytes (ASCII where it is ASCII), used byte for byte as it\n"
       "// stands, and the English one in ASCII. Generated by gen/mktexts from\n"
       "// src/common/texts.txt, where the texts are read and changed.\n"
       "#pragma once\n\n#include \"common/phrase.h\"\n\nnamespace Text {\n";
  c << "// The program's texts as GB2312 bytes and in English. Generated by gen/mktexts\n"
       "// from src/common/texts.txt.\n#include \"common/texts.h\"\n\nnamespace Text {\n";
  for (const Entry& e : entries) {
    if (!e.Group.empty()) h << "\n// " << e.Group << "\n";
    const std::string size = e.List ? "[" + std::to_string(e.Texts.size()) + "]" : "";
    h << "extern const Phrase " << e.Name << size << ";";
    if (!e.Note.empty()) h << "  // " << e.Note;
    h << "\n";
    const auto pair = [&](size_t k) { return "{" + Literal(e.Texts[k]) + ", " + Literal(e.English[k]) + "}"; };
    if (!e.List) {
      c << "const Phrase " << e.Name << " = " << pair(0) << ";" << Shown(e.Texts[0], e.Shown[0]) << "\n";
      all << "    {\"" << e.Name << "\", &" << e.Name << "},\n";
      ++count;
      continue;
    }
    c << "const Phrase " << e.Name << size << " = {\n";
    for (size_t k = 0; k < e.Texts.size(); ++k) {
      c << "    " << pair(k) << "," << Shown(e.Texts[k], e.Shown[k]) << "\n";
      all << "    {\"" << e.Name << "[" << k << "]\", &" << e.Name << "[" << k << "]},\n";
      ++count;
    }
    c << "};\n";
  }
  h << "\n// Every text above by its name, in the order of the table.\n"
    << "extern const NamedPhrase All[" << count << "];\n";
  c << "\nconst NamedPhrase All[" << count << "] = {\n" << all.str() << "};\n";
  h << "\n}  // namespace Text\n";
  c << "\n}  // namespace Text\n";
  Write(argv[2], h.str());
  Write(argv[3], c.str());
  return 0;
}
