// The real window's input under a virtual X display (Xvfb): no click and no
// key is lost however fast they come, each key reaches the program as its
// DOS key, Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo, and a burst of
// clicks leaves no backlog.
#include "window_support.h"

#include <sstream>
#include <string>
#include <vector>

// The keys by their names in scripts, to read the keys a recording names.
#include "script/keys.h"
#include "host/windowkeys.h"

namespace {

TEST(WindowBackend, NoClickAndNoKeyIsLostHoweverFastTheyCome) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  // Ten clicks on the swatch as fast as X delivers them, each press and its
  // release together: each steps the drawing colour, 15 round to 9 (light
  // blue, seen left of the pointer).
  Xdotool(run.X.Name, "mousemove --window " + wid + " 100 436");
  Xdotool(run.X.Name, "click --repeat 10 --delay 1 1");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 90, 430, 0x5555FF)) << std::hex << PixelAt(run.D, run.W, 90, 430);
  EXPECT_EQ(TakeSnapshot(run, 1).At(100, 436), 9) << "the swatch after ten clicks";

  // A burst of fourteen keys and Enter, as fast as X delivers them, into the
  // file-name dialog of Save As: every key arrives, in order (the dialog
  // starts with "*.GSG", which the five Backspaces take away).
  ASSERT_TRUE(OpenSaveAsDialog(run));
  Xdotool(run.X.Name,
          "key --delay 0 BackSpace BackSpace BackSpace BackSpace BackSpace A B C D E F period G S Return");
  WaitUntil([&] { return Exists(run.Dir / "ABCDEF.GS"); });
  EXPECT_TRUE(Exists(run.Dir / "ABCDEF.GS")) << "the picture saved under the name the keys typed\n"
                                              << ReadFile(run.Dir / "input.txt");
}

// The key lines of a recording, each the name after "key".
std::vector<std::string> RecordedKeys(const std::string& script) {
  std::vector<std::string> keys;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("key ", 0) == 0) keys.push_back(line.substr(4));
  return keys;
}

// Every key the window turns into a DOS key, pressed on the real window: the
// recording names each as the DOS key it is, the same codes as its name in a
// script. The help box is open meanwhile; it reads every key and closes on
// Enter, so that Ctrl+M (Enter's code) and the two Enter keys come last.
// Ctrl+Y and Ctrl+Z are the window's keys of undo and redo, not DOS keys.
TEST(WindowBackend, EachKeyOfTheWindowReachesTheProgramAsItsDosKey) {
  struct Sent {
    std::string X;    // the key as xdotool names it
    std::string Key;  // the key as a script names it
  };
  std::vector<Sent> keys = {{"Escape", "Esc"},     {"BackSpace", "Backspace"}, {"Tab", "Tab"},
                            {"shift+Tab", "Shift+Tab"}, {"space", "Space"},   {"Up", "Up"},
                            {"Down", "Down"},      {"Left", "Left"},           {"Right", "Right"},
                            {"Home", "Home"},      {"End", "End"},             {"Prior", "PgUp"},
                            {"Next", "PgDn"},      {"Insert", "Ins"},          {"Delete", "Del"}};
  // The function keys that are not window keys (host/windowkeys.h) reach the program.
  for (int f = 1; f <= 10; ++f)
    if (!WindowKeyOf("F" + std::to_string(f))) keys.push_back({"F" + std::to_string(f), "F" + std::to_string(f)});
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::string upper(1, static_cast<char>(c - 'a' + 'A'));
    if (c != 'm' && c != 'y' && c != 'z') keys.push_back({std::string("ctrl+") + c, "Ctrl+" + upper});
    keys.push_back({std::string("alt+") + c, "Alt+" + upper});
  }
  keys.push_back({"ctrl+m", "Ctrl+M"});
  keys.push_back({"KP_Enter", "Enter"});
  keys.push_back({"Return", "Enter"});

  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "keys.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  Xdotool(run.X.Name, "mousemove --window " + std::to_string(run.W) + " 335 30 click 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 480, 265, 0xAAAAAA)) << "the help box";
  std::string args = "key";
  for (const Sent& k : keys) args += " " + k.X;
  Xdotool(run.X.Name, args);
  WaitUntil([&] { return RecordedKeys(ReadFile(run.Dir / "keys.txt")).size() >= keys.size(); });
  const std::string script = ReadFile(run.Dir / "keys.txt");
  const std::vector<std::string> recorded = RecordedKeys(script);
  ASSERT_EQ(recorded.size(), keys.size()) << script;
  for (size_t i = 0; i < keys.size(); ++i) {
    uint8_t ascii, scan, gotAscii, gotScan;
    ASSERT_TRUE(ParseKeyName(keys[i].Key, ascii, scan)) << keys[i].Key;
    ASSERT_TRUE(ParseKeyName(recorded[i], gotAscii, gotScan)) << recorded[i];
    // A character key is its character; an extended key is its scan code.
    EXPECT_EQ(gotAscii, ascii) << keys[i].X << " was recorded as " << recorded[i];
    if (ascii == 0) {
      EXPECT_EQ(gotScan, scan) << keys[i].X << " was recorded as " << recorded[i];
    }
  }
  EXPECT_TRUE(WaitForColour(run.D, run.W, 480, 265, 0x000000)) << "Ctrl+M closed the help box";
}

// The window keys of the history: Ctrl+Z takes a pen stroke away, Ctrl+Y
// and Ctrl+Shift+Z bring it back; the recording writes them as "undo" and
// "redo", and the program's keyboard never sees them.
TEST(WindowBackend, CtrlZUndoesAndCtrlYOrCtrlShiftZRedo) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --sync --window " + wid + " 200 200 mousedown 1");
  Xdotool(run.X.Name, "mousemove --sync --window " + wid + " 300 200 mouseup 1");
  ASSERT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0xFFFFFF)) << "the stroke";
  // The pointer rests on the canvas, the pen tool has control.
  Xdotool(run.X.Name, "key ctrl+z");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0x000000)) << "undone";
  Xdotool(run.X.Name, "key ctrl+y");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0xFFFFFF)) << "redone by Ctrl+Y";
  Xdotool(run.X.Name, "key ctrl+z");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0x000000)) << "undone again";
  Xdotool(run.X.Name, "key ctrl+shift+z");
  EXPECT_TRUE(WaitForColour(run.D, run.W, 250, 200, 0xFFFFFF)) << "redone by Ctrl+Shift+Z";
  CloseAndEnd(run);
  const std::string script = ReadFile(run.Dir / "input.txt");
  std::vector<std::string> history;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line == "undo" || line == "redo") history.push_back(line);
    EXPECT_NE(line.rfind("key Ctrl+", 0), 0u) << "a window key reached the keyboard: " << line;
  }
  EXPECT_EQ(history, (std::vector<std::string>{"undo", "redo", "undo", "redo"})) << script;
}

// A hundred clicks on the swatch as fast as X delivers them: each steps the
// drawing colour, none is lost, and none waits behind the others for long:
// after them the window's close button is answered with the question.
TEST(WindowBackend, ABurstOfAHundredClicksLosesNoneAndLeavesNoBacklog) {
  WindowRun run("1024x768x24", {{"QUILMARA_RECORD", "input.txt"}});
  ASSERT_TRUE(MainWindowShown(run));
  Xdotool(run.X.Name, "mousemove --sync --window " + std::to_string(run.W) + " 100 436");
  Xdotool(run.X.Name, "click --repeat 100 --delay 0 1");
  // Each press the program saw is in the recording.
  const auto presses = [&] {
    int n = 0;
    std::istringstream in(ReadFile(run.Dir / "input.txt"));
    for (std::string line; std::getline(in, line);)
      if (line == "press left") ++n;
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return presses() >= 100; })) << ReadFile(run.Dir / "input.txt");
  EXPECT_EQ(presses(), 100);
  // 15 and a hundred steps: 3, cyan, left of the pointer.
  EXPECT_TRUE(WaitForColour(run.D, run.W, 90, 430, 0x00AAAA)) << std::hex << PixelAt(run.D, run.W, 90, 430);
  CloseAndEnd(run);
}

}  // namespace
