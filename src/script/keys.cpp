// The key table: named keys, the function keys and the letters' scan codes
// for Alt+letter.
#include "script/keys.h"

#include <cctype>
#include <charconv>

namespace {

struct NamedKey {
  const char* Name;
  uint8_t Ascii;
  uint8_t Scan;
};

// Keys with a name of their own. A character key's name stands for its
// character whatever the scan code; an extended key's for its scan code.
const NamedKey kNamedKeys[] = {{"Enter", 13, 28}, {"Esc", 27, 1},   {"Backspace", 8, 14}, {"Tab", 9, 15},
                               {"Space", 32, 57}, {"Up", 0, 72},    {"Down", 0, 80},      {"Left", 0, 75},
                               {"Right", 0, 77},  {"Home", 0, 71},  {"End", 0, 79},       {"PgUp", 0, 73},
                               {"PgDn", 0, 81},   {"Ins", 0, 82},   {"Del", 0, 83},       {"Shift+Tab", 0, 15}};

// F1 ... F10 are the scan codes 59 ... 68.
constexpr uint8_t kF1Scan = 59;
constexpr int kFunctionKeys = 10;

// The scan codes of the letter keys A ... Z, which Alt+letter gives.
const uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The letter after a modifier prefix such as "Ctrl+" or "Ctrl-", in capitals; 0 when there is none.
char LetterAfter(std::string_view name, std::string_view modifier) {
  if (name.size() != modifier.size() + 2 || !SameText(name.substr(0, modifier.size()), modifier)) return 0;
  const char sep = name[modifier.size()];
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
  return (sep == '+' || sep == '-') && c >= 'A' && c <= 'Z' ? c : 0;
}

}  // namespace

bool ParseKeyName(std::string_view name, uint8_t& ascii, uint8_t& scan) {
  ascii = 0;
  scan = 0;
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
    ascii = static_cast<uint8_t>(name[0]);
    return true;
  }
  for (const NamedKey& k : kNamedKeys)
    if (SameText(name, k.Name)) {
      ascii = k.Ascii;
      scan = k.Scan;
      return true;
    }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= kFunctionKeys) {
      scan = static_cast<uint8_t>(kF1Scan + n - 1);
      return true;
    }
  }
  if (const char c = LetterAfter(name, "Ctrl")) {
    ascii = static_cast<uint8_t>(c - 'A' + 1);
    return true;
  }
  if (const char c = LetterAfter(name, "Alt")) {
    scan = kLetterScan[c - 'A'];
    return true;
  }
  return false;
}

std::string KeyName(uint8_t ascii, uint8_t scan) {
  if (ascii != 0) {
    for (const NamedKey& k : kNamedKeys)
      if (k.Ascii == ascii) return k.Name;
    if (ascii > 32 && ascii < 127) return std::string(1, static_cast<char>(ascii));
    if (ascii <= 26) return std::string("Ctrl+") + static_cast<char>('A' + ascii - 1);
    return "code " + std::to_string(ascii);
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.Ascii == 0 && k.Scan == scan) return k.Name;
  if (scan >= kF1Scan && scan < kF1Scan + kFunctionKeys) return "F" + std::to_string(scan - kF1Scan + 1);
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan) return std::string("Alt+") + static_cast<char>('A' + i);
  return "scan " + std::to_string(scan);
}
