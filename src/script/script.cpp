// The input-script parser: a table of the commands, each with the rule its
// arguments follow and the events it adds to the timeline; and the player
// that takes a drag apart as its time comes.
#include "script/script.h"

#include <charconv>

#include "script/keys.h"
#include "machine/requests.h"

namespace {

constexpr int64_t kStepUs = 20000;    // the 20 ms that click, drag and key wait
constexpr int kMaxDragSteps = 10000;  // 200 s of dragging: a line cannot ask for millions of events

// What a command's argument is, word by word.
enum class Arg {
  Ms,      // a whole number of milliseconds, 0 or more
  Coord,   // a whole number
  Button,  // left, right or both: 1, 2 or 3
  Steps,   // a whole number, 1 or more
  Key,     // a key name (keys.h), or "code N" or "scan N": two values, the character and the scan code
  File,    // any word
  Rest,    // the rest of the line after one blank, read as it stands; the words are not looked at
};

struct ArgRule {
  Arg Kind;
  bool Optional = false;
  int Default = 0;  // the value of an optional argument that is left out
};

constexpr ArgRule Optional(Arg kind, int value) { return {kind, true, value}; }

// A command's arguments as read: the values in the order of its rule (a key
// gives two), and the text of a file or of the rest of the line.
struct Args {
  int Value[8] = {};
  int Count = 0;
  std::string Text;
  void Push(int v) { Value[Count++] = v; }
};

// The timeline the commands add to. Its clock stops at MaxScriptUs: a wait
// that would go past it marks the timeline as overrun.
struct Timeline {
  Script& Out;
  int64_t Now = 0;
  bool Overrun = false;
  ScriptEvent& Add(ScriptEvent::Kind k, int a = 0, int b = 0, std::string file = {}) {
    ScriptEvent e;
    e.TimeUs = Now;
    e.What = k;
    e.A = a;
    e.B = b;
    e.File = std::move(file);
    Out.Events.push_back(std::move(e));
    return Out.Events.back();
  }
  void Wait(int64_t us) {
    if (us > MaxScriptUs - Now) Overrun = true;
    else Now += us;
  }
};

// A drag's changes, 20 ms apart: its first move, the press, its steps, the
// release; the drag takes 20 ms more after the release. A typed text's
// changes are its keys, 20 ms apart. Any other event is its one change.
int Parts(const ScriptEvent& e) {
  if (e.What == ScriptEvent::Drag) return e.Steps + 3;
  if (e.What == ScriptEvent::Type) return static_cast<int>(e.File.size());
  return 1;
}
int64_t PartUs(const ScriptEvent& e, int part) { return e.TimeUs + kStepUs * part; }
// Step s of the way, in 64 bits: the way between two far points does not fit an int.
int Along(int from, int to, int s, int steps) { return static_cast<int>(from + (int64_t{to} - from) * s / steps); }
ScriptEvent DragPart(const ScriptEvent& e, int part) {
  ScriptEvent c;
  c.TimeUs = PartUs(e, part);
  if (part == 0) {
    c.What = ScriptEvent::Move;
    c.A = e.A;
    c.B = e.B;
  } else if (part == 1) {
    c.What = ScriptEvent::Press;
    c.A = e.Buttons;
  } else if (part == e.Steps + 2) {
    c.What = ScriptEvent::Release;
  } else {
    c.What = ScriptEvent::Move;
    c.A = Along(e.A, e.ToX, part - 1, e.Steps);
    c.B = Along(e.B, e.ToY, part - 1, e.Steps);
  }
  return c;
}
ScriptEvent Part(const ScriptEvent& e, int part) {
  if (e.What == ScriptEvent::Drag) return DragPart(e, part);
  if (e.What != ScriptEvent::Type) return e;
  ScriptEvent c;
  c.TimeUs = PartUs(e, part);
  c.What = ScriptEvent::Key;
  c.A = static_cast<unsigned char>(e.File[static_cast<size_t>(part)]);
  return c;
}

// A drag of Steps steps from (X1, Y1) to (X2, Y2), as one event.
void AddDrag(Timeline& t, int x1, int y1, int x2, int y2, int buttons, int steps) {
  ScriptEvent& e = t.Add(ScriptEvent::Drag, x1, y1);
  e.ToX = x2;
  e.ToY = y2;
  e.Buttons = buttons;
  e.Steps = steps;
  t.Wait(kStepUs * (steps + 3));
}

struct Command {
  std::string_view Name;
  std::vector<ArgRule> Rule;
  const char* Usage;  // the error when the arguments do not follow the rule
  // Adds the command's events; false (with the reason) for a value it cannot take.
  bool (*Add)(const Args& a, Timeline& t, std::string& why);
  bool Ends = false;  // the script ends here
};

bool AddNothing(const Args&, Timeline&, std::string&) { return true; }

// One row a command. Coordinates are kept as written: the mouse driver keeps
// the pointer inside the screen.
const Command kCommands[] = {
    {"wait", {{Arg::Ms}}, "wait needs a whole number of milliseconds",
     [](const Args& a, Timeline& t, std::string&) {
       t.Wait(int64_t{a.Value[0]} * 1000);
       return true;
     }},
    {"move", {{Arg::Coord}, {Arg::Coord}}, "move needs X and Y",
     [](const Args& a, Timeline& t, std::string&) {
       t.Add(ScriptEvent::Move, a.Value[0], a.Value[1]);
       return true;
     }},
    {"press", {{Arg::Button}}, "press needs left, right or both",
     [](const Args& a, Timeline& t, std::string&) {
       t.Add(ScriptEvent::Press, a.Value[0]);
       return true;
     }},
    {"release", {}, "release takes nothing",
     [](const Args&, Timeline& t, std::string&) {
       t.Add(ScriptEvent::Release);
       return true;
     }},
    {"click", {{Arg::Coord}, {Arg::Coord}, Optional(Arg::Button, 1)}, "click needs X Y [BUTTON]",
     [](const Args& a, Timeline& t, std::string&) {
       // The move, the press and the release of a drag of no steps.
       AddDrag(t, a.Value[0], a.Value[1], a.Value[0], a.Value[1], a.Value[2], 0);
       return true;
     }},
    {"drag",
     {{Arg::Coord}, {Arg::Coord}, {Arg::Coord}, {Arg::Coord}, Optional(Arg::Button, 1), Optional(Arg::Steps, 10)},
     "drag needs X1 Y1 X2 Y2 [BUTTON] [STEPS]",
     [](const Args& a, Timeline& t, std::string& why) {
       const int x1 = a.Value[0], y1 = a.Value[1], x2 = a.Value[2], y2 = a.Value[3], steps = a.Value[5];
       if (steps > kMaxDragSteps) {
         why = "drag takes at most " + std::to_string(kMaxDragSteps) + " steps";
         return false;
       }
       // One event, taken apart as it is played (DragPart): the button is
       // down where the drag starts before the pointer moves.
       AddDrag(t, x1, y1, x2, y2, a.Value[4], steps);
       return true;
     }},
    {"key", {{Arg::Key}}, "unknown key",
     [](const Args& a, Timeline& t, std::string&) {
       t.Add(ScriptEvent::Key, a.Value[0], a.Value[1]);
       t.Wait(kStepUs);
       return true;
     }},
    {"type", {{Arg::Rest}}, "",
     [](const Args& a, Timeline& t, std::string&) {
       // One event, taken apart into its keys as it is played.
       if (a.Text.empty()) return true;
       t.Add(ScriptEvent::Type, 0, 0, a.Text);
       t.Wait(kStepUs * static_cast<int64_t>(a.Text.size()));
       return true;
     }},
    {"snap", {{Arg::File}}, "snap needs a file",
     [](const Args& a, Timeline& t, std::string&) {
       t.Add(ScriptEvent::Snap, 0, 0, a.Text);
       return true;
     }},
    {"snapcursor", {{Arg::File}}, "snapcursor needs a file",
     [](const Args& a, Timeline& t, std::string&) {
       t.Add(ScriptEvent::SnapCursor, 0, 0, a.Text);
       return true;
     }},
    {"magnify", {}, "magnify takes nothing",
     [](const Args&, Timeline& t, std::string&) {
       t.Add(ScriptEvent::Magnify);
       return true;
     }},
    {"end", {{Arg::Rest}}, "", AddNothing, true},
};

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

bool Number(std::string_view w, int& out) {
  if (w.empty()) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size();
}

bool Button(std::string_view w, int& out) {
  if (w == "left") out = 1;
  else if (w == "right") out = 2;
  else if (w == "both") out = 3;
  else return false;
  return true;
}

// Reads the argument of this kind at word i, taking its words (i moves on);
// false when the words there are not such an argument, with a reason in Why
// when none of the command's rules can read them either.
bool ReadArg(Arg kind, const std::vector<std::string_view>& w, size_t& i, Args& a, std::string& why) {
  int v = 0;
  switch (kind) {
    case Arg::Ms:
      if (!Number(w[i], v) || v < 0) return false;
      break;
    case Arg::Coord:
      if (!Number(w[i], v)) return false;
      break;
    case Arg::Button:
      if (!Button(w[i], v)) return false;
      break;
    case Arg::Steps:
      if (!Number(w[i], v) || v < 1) return false;
      break;
    case Arg::Key: {
      if ((w[i] == "code" || w[i] == "scan") && w.size() - i == 2) {
        const bool code = w[i] == "code";
        if (!Number(w[i + 1], v) || v < (code ? 1 : 0) || v > 255) {
          why = "key code takes 1 ... 255, key scan 0 ... 255";
          return false;
        }
        a.Push(code ? v : 0);
        a.Push(code ? 0 : v);
        i += 2;
        return true;
      }
      uint8_t ascii, scan;
      if (!ParseKeyName(w[i], ascii, scan)) return false;
      a.Push(ascii);
      a.Push(scan);
      ++i;
      return true;
    }
    case Arg::File:
      a.Text = std::string(w[i]);
      ++i;
      return true;
    case Arg::Rest: return false;
  }
  a.Push(v);
  ++i;
  return true;
}

// Reads a command's arguments by its rule; Rest is the line after the command's word.
bool ReadArgs(const Command& c, const std::vector<std::string_view>& w, std::string_view rest, Args& a,
              std::string& why) {
  size_t i = 1;
  for (const ArgRule& r : c.Rule) {
    if (r.Kind == Arg::Rest) {
      a.Text = rest.empty() ? std::string() : std::string(rest.substr(1));
      return true;
    }
    if (i < w.size() && ReadArg(r.Kind, w, i, a, why)) continue;
    if (!why.empty() || !r.Optional) return false;
    a.Push(r.Default);
  }
  return i == w.size();
}

}  // namespace

namespace {

// A request of the window's, by its word: the rest of the line (blanks cut
// off both ends) is the file that "drop" takes.
bool AddRequest(const WindowRequestName& r, std::string_view rest, Timeline& t, std::string& why) {
  const size_t from = rest.find_first_not_of(" \t"), to = rest.find_last_not_of(" \t");
  const std::string file = from == std::string_view::npos ? "" : std::string(rest.substr(from, to - from + 1));
  if (r.TakesFile && file.empty()) why = std::string(r.Word) + " needs a file";
  if (!r.TakesFile && !file.empty()) why = std::string(r.Word) + " takes nothing";
  if (!why.empty()) return false;
  t.Add(ScriptEvent::Request, static_cast<int>(r.Request), 0, file);
  return true;
}

// Reads one line that is not blank or a comment into the timeline; false
// (with the reason) when it cannot be read. Ends is set by "end".
bool ParseLine(std::string_view line, const std::vector<std::string_view>& w, Timeline& t, std::string& why,
               bool& ends) {
  const size_t after = static_cast<size_t>(w[0].data() - line.data()) + w[0].size();
  if (const WindowRequestName* r = WindowRequestOfWord(w[0])) return AddRequest(*r, line.substr(after), t, why);
  const Command* c = nullptr;
  for (const Command& k : kCommands)
    if (k.Name == w[0]) c = &k;
  if (!c) {
    why = "unknown command";
    return false;
  }
  Args a;
  if (!ReadArgs(*c, w, line.substr(after), a, why)) {
    if (why.empty()) why = c->Usage;
    return false;
  }
  if (!c->Add(a, t, why)) return false;
  if (t.Overrun) {
    why = "the script's clock would go past its end";
    return false;
  }
  ends = c->Ends;
  return true;
}

}  // namespace

bool ParseScript(std::string_view text, Script& script, std::string& error) {
  script = Script{};
  Timeline t{script};
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = Words(line);
    if (!w.empty() && w[0][0] != '#') {
      std::string why;
      bool ends = false;
      if (!ParseLine(line, w, t, why, ends)) {
        error = "input script line " + std::to_string(lineNo) + ": " + why + ": " + std::string(line);
        return false;
      }
      if (ends) break;
    }
    if (end == text.size()) break;
  }
  script.EndUs = t.Now;
  return true;
}

bool NextScriptChange(const Script& script, ScriptPlace& place, int64_t nowUs, ScriptEvent& change) {
  if (place.Next >= script.Events.size()) return false;
  const ScriptEvent& e = script.Events[place.Next];
  if (PartUs(e, place.Part) > nowUs) return false;
  change = Part(e, place.Part);
  if (++place.Part == Parts(e)) {
    place.Part = 0;
    ++place.Next;
  }
  return true;
}
