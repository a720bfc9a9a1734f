// The input-script parser.
#include "platform/script.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// Turns the text of an input script into a list of timed events. ParseScript goes through the text
// line by line, splits each into words and lets the first word choose the command; the small
// helpers check numbers, buttons and key names. One running time in microseconds stamps the
// events: wait, click, drag, key and type move it on, while the other commands leave it, so their
// events share a time with what follows. The first bad line ends the parse with an error that
// names it.
constexpr int64_t kStepUs = 20000;  // the 20 ms that click, drag and key wait
constexpr int kMaxDragSteps = 10000;  // 200 s of dragging: a line cannot ask for millions of events

// Scan codes of the letters A ... Z, for Alt+letter.
const uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The words are views into the line, so they hold only as long as the script text does. Runs of
// blanks count as one gap, and a blank line gives no words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number that fits an int: "12x", "+5" and an overflowing value are
// refused. Since "12x" still leaves 12 in out, callers use it only after a true result.
bool Number(std::string_view w, int& out) {
  if (w.empty()) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size();
}

// The values are button bits, so both is 1 + 2 = 3. A word that is no button leaves out as it was,
// which lets drag keep its default.
bool Button(std::string_view w, int& out) {
  if (w == "left") out = 1;
  else if (w == "right") out = 2;
  else if (w == "both") out = 3;
  else return false;
  return true;
}

bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// A single printable character is tested first, so "F" is the letter and only "F1" to "F10" reach
// the function keys. Characters given singly or with Ctrl set only the ASCII code, function keys
// and Alt letters only the scan code. An unknown name leaves both 0.
bool ParseKeyName(std::string_view name, uint8_t& ascii, uint8_t& scan) {
  ascii = 0;
  scan = 0;
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
    ascii = static_cast<uint8_t>(name[0]);
    return true;
  }
  struct Named {
    const char* Name;
    uint8_t Ascii, Scan;
  };
  static const Named kNamed[] = {{"Enter", 13, 28}, {"Esc", 27, 1},   {"Backspace", 8, 14}, {"Tab", 9, 15},
                                 {"Space", 32, 57}, {"Up", 0, 72},    {"Down", 0, 80},      {"Left", 0, 75},
                                 {"Right", 0, 77},  {"Home", 0, 71},  {"End", 0, 79},       {"PgUp", 0, 73},
                                 {"PgDn", 0, 81},   {"Ins", 0, 82},   {"Del", 0, 83},       {"Shift+Tab", 0, 15}};
  for (const Named& n : kNamed)
    if (Equal(name, n.Name)) {
      ascii = n.Ascii;
      scan = n.Scan;
      return true;
    }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int f;
    if (Number(name.substr(1), f) && f >= 1 && f <= 10) {
      // F1 gives 59 and F10 gives 68.
      scan = static_cast<uint8_t>(58 + f);
      return true;
    }
  }
  if (name.size() == 6 && (Equal(name.substr(0, 5), "Ctrl+") || Equal(name.substr(0, 5), "Ctrl-"))) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
    if (c >= 'A' && c <= 'Z') {
      // Ctrl+A gives 1, Ctrl+C 3 and Ctrl+Z 26, in either case of the letter.
      ascii = static_cast<uint8_t>(c - 'A' + 1);
      return true;
    }
  }
  if (name.size() == 5 && (Equal(name.substr(0, 4), "Alt+") || Equal(name.substr(0, 4), "Alt-"))) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[4])));
    if (c >= 'A' && c <= 'Z') {
      scan = kLetterScan[c - 'A'];
      return true;
    }
  }
  return false;
}

// On failure the script keeps the events read before the bad line, but its EndUs is not set from
// them; on success error is left untouched.
bool ParseScript(std::string_view text, Script& script, std::string& error) {
  script = Script{};
  int64_t t = 0;
  int lineNo = 0;
  auto add = [&](ScriptEvent::Kind k, int a = 0, int b = 0, std::string file = {}) {
    script.Events.push_back(ScriptEvent{t, k, a, b, std::move(file)});
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Lines may end in CR LF; without this the CR would stick to the last word and spoil it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& why) {
      error = "input script line " + std::to_string(lineNo) + ": " + why + ": " + std::string(line);
      return false;
    };
    std::string_view cmd = w[0];
    int a, b, c, d;
    if (cmd == "wait") {
      if (w.size() != 2 || !Number(w[1], a) || a < 0) return fail("wait needs a whole number of milliseconds");
      // Widened before the multiplication, as 3000000 ms is already too many microseconds for an
      // int.
      t += static_cast<int64_t>(a) * 1000;
    } else if (cmd == "move") {
      if (w.size() != 3 || !Number(w[1], a) || !Number(w[2], b)) return fail("move needs X and Y");
      add(ScriptEvent::Move, a, b);
    } else if (cmd == "press") {
      if (w.size() != 2 || !Button(w[1], a)) return fail("press needs left, right or both");
      add(ScriptEvent::Press, a);
    } else if (cmd == "release") {
      if (w.size() != 1) return fail("release takes nothing");
      add(ScriptEvent::Release);
    } else if (cmd == "click") {
      int btn = 1;
      if ((w.size() != 3 && w.size() != 4) || !Number(w[1], a) || !Number(w[2], b) ||
          (w.size() == 4 && !Button(w[3], btn)))
        return fail("click needs X Y [BUTTON]");
      add(ScriptEvent::Move, a, b);
      t += kStepUs;
      add(ScriptEvent::Press, btn);
      t += kStepUs;
      add(ScriptEvent::Release);
      t += kStepUs;
    } else if (cmd == "drag") {
      int btn = 1, steps = 10;
      bool ok = w.size() >= 5 && w.size() <= 7 && Number(w[1], a) && Number(w[2], b) && Number(w[3], c) &&
                Number(w[4], d);
      // With six words the last is either a button or a step count: in "drag 0 0 100 50 20" the 20
      // is no button, so it becomes the steps and the left button stays. With seven, the button
      // must come first.
      if (ok && w.size() >= 6) {
        if (!Button(w[5], btn)) {
          ok = w.size() == 6 && Number(w[5], steps);
        } else if (w.size() == 7) {
          ok = Number(w[6], steps);
        }
      }
      if (!ok || steps < 1) return fail("drag needs X1 Y1 X2 Y2 [BUTTON] [STEPS]");
      if (steps > kMaxDragSteps) return fail("drag takes at most " + std::to_string(kMaxDragSteps) + " steps");
      add(ScriptEvent::Move, a, b);
      t += kStepUs;
      add(ScriptEvent::Press, btn);
      t += kStepUs;  // the button is down where the drag starts before the pointer moves
      // Step s of the way, in 64 bits: the way between two far points does not fit an int.
      const auto along = [steps](int from, int to, int s) {
        // Multiplying before dividing keeps the fraction: from 0 to 100 in 10 steps, step 3 is at
        // 30, and the last step lands exactly on the end point.
        return static_cast<int>(from + (int64_t{to} - from) * s / steps);
      };
      for (int s = 1; s <= steps; ++s) {
        add(ScriptEvent::Move, along(a, c, s), along(b, d, s));
        t += kStepUs;
      }
      add(ScriptEvent::Release);
      t += kStepUs;
    } else if (cmd == "key") {
      uint8_t ascii = 0, scan = 0;
      if (w.size() == 3 && (w[1] == "code" || w[1] == "scan")) {
        // Code 0 is refused because an ASCII code of 0 stands for a key known by its scan code.
        if (!Number(w[2], a) || a < (w[1] == "code" ? 1 : 0) || a > 255)
          return fail("key code takes 1 ... 255, key scan 0 ... 255");
        if (w[1] == "code") ascii = static_cast<uint8_t>(a);
        else scan = static_cast<uint8_t>(a);
      } else if (w.size() != 2 || !ParseKeyName(w[1], ascii, scan)) {
        return fail("unknown key");
      }
      add(ScriptEvent::Key, ascii, scan);
      t += kStepUs;
    } else if (cmd == "type") {
      // Taken from the line, not from the words, so that blanks are typed too. Only the one
      // character after the command is skipped: a second blank there is already a key.
      size_t at = line.find("type") + 4;
      std::string_view rest = at < line.size() ? line.substr(at + 1) : std::string_view{};
      for (char ch : rest) {
        add(ScriptEvent::Key, static_cast<unsigned char>(ch), 0);
        t += kStepUs;
      }
    } else if (cmd == "snap" || cmd == "snapcursor") {
      if (w.size() != 2) return fail(std::string(cmd) + " needs a file");
      add(cmd == "snap" ? ScriptEvent::Snap : ScriptEvent::SnapCursor, 0, 0, std::string(w[1]));
    } else if (cmd == "close") {
      if (w.size() != 1) return fail("close takes nothing");
      add(ScriptEvent::Close);
    } else if (cmd == "end") {
      // Nothing after this line is read, so errors there go unnoticed.
      break;
    } else {
      return fail("unknown command");
    }
    if (end == text.size()) break;
  }
  // Includes waits after the last event, so a closing wait lengthens the script.
  script.EndUs = t;
  return true;
}
