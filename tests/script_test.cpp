// Input scripts of headless runs: what each command expands to in virtual
// time, key names, comments, errors, and how the timeline reaches the mouse
// driver and the keyboard.
#include "script/script.h"
#include "machine/hostcalls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "script/keys.h"
#include "script/recorder.h"
#include "host/settings.h"
#include "input/mouse.h"
#include "machine/graph.h"
#include "machine/keyboard.h"
#include "machine/mousedrv.h"
#include "support.h"

namespace {

using K = ScriptEvent::Kind;

// The expected rows hold a request as a plain int in A, and a WindowRequest does not become one
// without this cast.
int R(WindowRequest r) { return static_cast<int>(r); }

// One event as the tests write it: kind, time in milliseconds, a, b, file.
struct E {
  K What;
  // Milliseconds keep the rows readable. ExpectEvents multiplies by 1000 and cuts to whole
  // microseconds before it compares, so 20 stands for 20000.
  double Ms;
  // The meaning follows the kind: x and y for a move, 1, 2 or 3 for left, right or both buttons,
  // ASCII and scan code for a key, the request's number for a request. What a row leaves out must
  // be 0 in the played event too.
  int A = 0;
  int B = 0;
  // Filled for snapshots and for a dropped file. In the other rows it stays empty, and
  // ExpectEvents then checks that the played event names no file either.
  std::string File = {};
};

// The changes of the input a script gives as it is played, in time order.
std::vector<ScriptEvent> Played(const Script& s) {
  std::vector<ScriptEvent> changes;
  // The place in the script is kept between calls, because one event such as a drag gives many
  // changes. INT64_MAX as the time limit lets the loop run to the end of the script.
  ScriptPlace place;
  ScriptEvent c;
  while (NextScriptChange(s, place, INT64_MAX, c)) changes.push_back(c);
  return changes;
}

// Parses the text, plays it to its end and compares each change with its row, then the end of the
// script's clock. An ASSERT in here leaves this helper but not the calling test, so the rows after
// a failed one are still tried.
void ExpectEvents(const std::string& text, const std::vector<E>& expected, double endMs) {
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript(text, s, error)) << text << ": " << error;
  const std::vector<ScriptEvent> played = Played(s);
  // The count has to match before the loop, which indexes played by the positions of expected.
  ASSERT_EQ(played.size(), expected.size()) << text;
  for (size_t i = 0; i < expected.size(); ++i) {
    const ScriptEvent& got = played[i];
    const E& e = expected[i];
    EXPECT_EQ(got.What, e.What) << text << " event " << i;
    EXPECT_EQ(got.TimeUs, static_cast<int64_t>(e.Ms * 1000)) << text << " event " << i;
    EXPECT_EQ(got.A, e.A) << text << " event " << i;
    EXPECT_EQ(got.B, e.B) << text << " event " << i;
    EXPECT_EQ(got.File, e.File) << text << " event " << i;
  }
  // The end is checked apart from the events, since a command can take time after its last change:
  // a click releases at 40 ms but ends at 60 ms.
  EXPECT_EQ(s.EndUs, static_cast<int64_t>(endMs * 1000)) << text;
}

TEST(ScriptParse, EachCommandExpandsInVirtualTime) {
  struct Case {
    std::string Text;
    std::vector<E> Events;
    double EndMs;
  };
  // Each change inside a click or a drag is 20 ms after the one before, and 20 ms follow the
  // release. A drag of n steps thus releases at 20 * (n + 2) ms and ends at 20 * (n + 3): with 3
  // steps, 100 and 120. The row with the int limits spans 4294967295, more than 32 bits hold; half
  // of that, cut to 2147483647, leads from -2147483648 to -1.
  const Case cases[] = {
      {"wait 250\n", {}, 250},
      {"wait 0\n", {}, 0},
      {"move 10 20\n", {{K::Move, 0, 10, 20}}, 0},
      {"move -5 900\n", {{K::Move, 0, -5, 900}}, 0},
      {"press left\n", {{K::Press, 0, 1}}, 0},
      {"press right\n", {{K::Press, 0, 2}}, 0},
      {"press both\n", {{K::Press, 0, 3}}, 0},
      {"release\n", {{K::Release, 0}}, 0},
      {"click 5 6\n", {{K::Move, 0, 5, 6}, {K::Press, 20, 1}, {K::Release, 40}}, 60},
      {"click 5 6 right\n", {{K::Move, 0, 5, 6}, {K::Press, 20, 2}, {K::Release, 40}}, 60},
      {"click 5 6 both\n", {{K::Move, 0, 5, 6}, {K::Press, 20, 3}, {K::Release, 40}}, 60},
      {"drag 0 0 30 60 right 3\n",
       {{K::Move, 0, 0, 0},
        {K::Press, 20, 2},
        {K::Move, 40, 10, 20},
        {K::Move, 60, 20, 40},
        {K::Move, 80, 30, 60},
        {K::Release, 100}},
       120},
      {"drag 0 0 20 0 2\n",
       {{K::Move, 0, 0, 0}, {K::Press, 20, 1}, {K::Move, 40, 10, 0}, {K::Move, 60, 20, 0}, {K::Release, 80}},
       100},
      {"drag 40 0 0 0 left 4\n",
       {{K::Move, 0, 40, 0},
        {K::Press, 20, 1},
        {K::Move, 40, 30, 0},
        {K::Move, 60, 20, 0},
        {K::Move, 80, 10, 0},
        {K::Move, 100, 0, 0},
        {K::Release, 120}},
       140},
      {"drag -2147483648 2147483647 2147483647 -2147483648 left 2\n",
       {{K::Move, 0, INT32_MIN, INT32_MAX},
        {K::Press, 20, 1},
        {K::Move, 40, -1, 0},
        {K::Move, 60, INT32_MAX, INT32_MIN},
        {K::Release, 80}},
       100},
      {"key a\n", {{K::Key, 0, 'a', 0}}, 20},
      {"key code 1\n", {{K::Key, 0, 1, 0}}, 20},
      {"key code 65\n", {{K::Key, 0, 65, 0}}, 20},
      {"key code 255\n", {{K::Key, 0, 255, 0}}, 20},
      {"key scan 0\n", {{K::Key, 0, 0, 0}}, 20},
      {"key scan 59\n", {{K::Key, 0, 0, 59}}, 20},
      {"key scan 255\n", {{K::Key, 0, 0, 255}}, 20},
      {"snap out.png\n", {{K::Snap, 0, 0, 0, "out.png"}}, 0},
      {"snapcursor out.png\n", {{K::SnapCursor, 0, 0, 0, "out.png"}}, 0},
      {"close\n", {{K::Request, 0, R(WindowRequest::Close)}}, 0},
      {"undo\nredo\n", {{K::Request, 0, R(WindowRequest::Undo)}, {K::Request, 0, R(WindowRequest::Redo)}}, 0},
      {"copy\npaste\nfill\npick\n",
       {{K::Request, 0, R(WindowRequest::Copy)},
        {K::Request, 0, R(WindowRequest::Paste)},
        {K::Request, 0, R(WindowRequest::Fill)},
        {K::Request, 0, R(WindowRequest::Pick)}},
       0},
      {"drop  my picture.png \n", {{K::Request, 0, R(WindowRequest::Drop), 0, "my picture.png"}}, 0},
      {"magnify\nwait 5\nmagnify\n", {{K::Magnify, 0}, {K::Magnify, 5}}, 5},
      {"wait 5\nmove 1 2\nwait 10\nkey b\nmove 3 4\n",
       {{K::Move, 5, 1, 2}, {K::Key, 15, 'b', 0}, {K::Move, 35, 3, 4}},
       35},
      {"click 1 1\nclick 2 2\n",
       {{K::Move, 0, 1, 1},
        {K::Press, 20, 1},
        {K::Release, 40},
        {K::Move, 60, 2, 2},
        {K::Press, 80, 1},
        {K::Release, 100}},
       120},
  };
  for (const Case& c : cases) ExpectEvents(c.Text, c.Events, c.EndMs);
}

TEST(ScriptParse, DragWithoutStepsTakesTen) {
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("drag 0 0 100 50\n", s, error)) << error;
  const std::vector<ScriptEvent> played = Played(s);
  // The move to the start, the press, ten steps and the release.
  ASSERT_EQ(played.size(), 13u);
  // Entries 0 and 1 are the first move and the press, so step i is entry 1 + i. Step 1 is at (10,
  // 5) and 40 ms, step 10 at (100, 50) and 220 ms.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(played[1 + i].What, K::Move);
    EXPECT_EQ(played[1 + i].A, 10 * i);
    EXPECT_EQ(played[1 + i].B, 5 * i);
    EXPECT_EQ(played[1 + i].TimeUs, 20000 * (i + 1));
  }
  EXPECT_EQ(played[12].What, K::Release);
  EXPECT_EQ(s.EndUs, 260000);
}

TEST(ScriptParse, DragTakesUpToTenThousandSteps) {
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("drag 0 0 10000 -10000 10000\n", s, error)) << error;
  const std::vector<ScriptEvent> played = Played(s);
  ASSERT_EQ(played.size(), 10003u);
  // With 10000 steps the last one is entry 1 + 10000, and it has to land exactly on the drag's end
  // point.
  EXPECT_EQ(played[10001].A, 10000);
  EXPECT_EQ(played[10001].B, -10000);
  EXPECT_EQ(s.EndUs, 20000 * 10003);
  // One step over the limit is refused rather than cut down to 10000.
  EXPECT_FALSE(ParseScript("drag 0 0 1 1 10001\n", s, error));
  EXPECT_NE(error.find("at most 10000 steps"), std::string::npos) << error;
}

// A script costs memory by its text: a drag is one event however many steps
// it takes, and the steps come only as the drag is played.
TEST(ScriptParse, ADragIsOneEventHoweverManyStepsItTakes) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "drag 0 0 600 400 left 10000\n";
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript(text, s, error)) << error;
  EXPECT_EQ(s.Events.size(), 3000u);
  // The sum is 600,180,000,000 microseconds, far past 32 bits, so the product has to start from an
  // int64_t.
  EXPECT_EQ(s.EndUs, int64_t{3000} * 20000 * 10003);
  // Played up to the middle of the second drag: its first 5000 changes.
  ScriptPlace place;
  // After the loop c is still looked at: the call that finds nothing more within the limit must
  // leave the last change in it.
  ScriptEvent c;
  int changes = 0;
  while (NextScriptChange(s, place, int64_t{20000} * 10003 + int64_t{20000} * 4999, c)) ++changes;
  // The first drag fills 10003 slots of 20 ms. The limit lies 4999 slots into the second and is
  // inclusive, so slots 0 to 4999 give 5000 more changes.
  EXPECT_EQ(changes, 10003 + 5000);
  // Still the second event, counted from 0: a drag that is only partly played is not passed over.
  EXPECT_EQ(place.Next, 1u);
  EXPECT_EQ(c.What, K::Move);
  // The last change played is slot 4999 of the second drag. Slots 0 and 1 are the move and the
  // press, so this is step 4998, and 600 * 4998 / 10000 is cut to 299.
  EXPECT_EQ(c.A, 600 * 4998 / 10000);
}

// The script's clock stops short of overflowing: the line that would take it
// further is a line that cannot be read, named by its number.
TEST(ScriptParse, ALineThatWouldOverflowTheClockCannotBeRead) {
  const int64_t wait = int64_t{2147483647} * 1000;
  // How many of the longest waits fit whole below the limit; the division rounds down, so one more
  // must overflow.
  const int64_t fits = MaxScriptUs / wait;
  std::string text;
  // Each line "wait 2147483647" is 16 bytes with its line end. The resize below relies on that
  // length to take off exactly the last line.
  text.reserve(static_cast<size_t>(fits + 1) * 16);
  // The loop includes i == fits and so writes fits + 1 lines, the last of which is the one to be
  // refused.
  for (int64_t i = 0; i <= fits; ++i) text += "wait 2147483647\n";
  Script s;
  std::string error;
  EXPECT_FALSE(ParseScript(text, s, error));
  EXPECT_NE(error.find("line " + std::to_string(fits + 1) + ":"), std::string::npos) << error;
  text.resize(static_cast<size_t>(fits) * 16);
  ASSERT_TRUE(ParseScript(text, s, error)) << error;
  EXPECT_EQ(s.EndUs, fits * wait);
  // To the last millisecond that fits, and one more.
  const int64_t left = (MaxScriptUs - fits * wait) / 1000;
  EXPECT_TRUE(ParseScript(text + "wait " + std::to_string(left) + "\n", s, error)) << error;
  EXPECT_FALSE(ParseScript(text + "wait " + std::to_string(left + 1) + "\n", s, error));
}

TEST(ScriptParse, KeyNames) {
  struct Case {
    const char* Name;
    int Ascii, Scan;
  };
  // Plain characters carry scan code 0, and keys without a character carry ASCII 0 and are told
  // apart by their scan code. Ctrl with a letter gives the letter's place in the alphabet: Ctrl+C
  // is 3, Ctrl+Z is 26.
  const Case cases[] = {
      {"a", 'a', 0},     {"A", 'A', 0},     {"5", '5', 0},        {"\\", '\\', 0},      {"~", '~', 0},
      {"Enter", 13, 28}, {"Esc", 27, 1},    {"Backspace", 8, 14}, {"Tab", 9, 15},       {"Space", 32, 57},
      {"Up", 0, 72},     {"Down", 0, 80},   {"Left", 0, 75},      {"Right", 0, 77},     {"Home", 0, 71},
      {"End", 0, 79},    {"PgUp", 0, 73},   {"PgDn", 0, 81},      {"Ins", 0, 82},       {"Del", 0, 83},
      {"F1", 0, 59},     {"F2", 0, 60},     {"F10", 0, 68},       {"Shift+Tab", 0, 15}, {"Ctrl+A", 1, 0},
      {"Ctrl+C", 3, 0},  {"Ctrl+Z", 26, 0}, {"Alt+Q", 0, 16},     {"Alt+A", 0, 30},     {"Alt+Z", 0, 44},
      {"Alt+M", 0, 50},  {"Alt+X", 0, 45},
  };
  for (const Case& c : cases) {
    // No row expects 99, so an output that ParseKeyName left unset shows up as a mismatch.
    uint8_t ascii = 99, scan = 99;
    ASSERT_TRUE(ParseKeyName(c.Name, ascii, scan)) << c.Name;
    EXPECT_EQ(ascii, c.Ascii) << c.Name;
    EXPECT_EQ(scan, c.Scan) << c.Name;
    // The same name goes through a whole key line as well, which must give the same pair and take
    // 20 ms.
    ExpectEvents(std::string("key ") + c.Name + "\n", {{K::Key, 0, c.Ascii, c.Scan}}, 20);
  }
  // Function keys end at F10, Ctrl and Alt are refused with a digit, and a blank has to be written
  // as Space.
  for (const char* bad : {"F0", "F11", "Ctrl+1", "Alt+5", "Ctrl+", "Foo", "ab", "", " "}) {
    uint8_t ascii, scan;
    EXPECT_FALSE(ParseKeyName(bad, ascii, scan)) << bad;
  }
}

TEST(ScriptParse, TypeKeepsEveryCharacterAfterTheFirstBlank) {
  ExpectEvents("type ab c\n", {{K::Key, 0, 'a'}, {K::Key, 20, 'b'}, {K::Key, 40, ' '}, {K::Key, 60, 'c'}}, 80);
  // Only one blank separates the command from its text. The second blank and the one at the end of
  // the line are typed, which makes three keys and 60 ms.
  ExpectEvents("type  x \n", {{K::Key, 0, ' '}, {K::Key, 20, 'x'}, {K::Key, 40, ' '}}, 60);
  // Within typed text a # is a character and starts no comment, and a backslash escapes nothing.
  ExpectEvents("type #\\\n", {{K::Key, 0, '#'}, {K::Key, 20, '\\'}}, 40);
  // The carriage return belongs to the line end and is not typed.
  ExpectEvents("type a\r\n", {{K::Key, 0, 'a'}}, 20);
  ExpectEvents("type\n", {}, 0);
  ExpectEvents("type \n", {}, 0);
  ExpectEvents("  type ok\n", {{K::Key, 0, 'o'}, {K::Key, 20, 'k'}}, 40);
}

TEST(ScriptParse, BlankAndCommentLinesAreIgnored) {
  ExpectEvents("\n# a comment\n   \n\t\n  # indented\nmove 1 2\n\n#move 3 4\n", {{K::Move, 0, 1, 2}}, 0);
  ExpectEvents("", {}, 0);
  // The last line counts even without a line end.
  ExpectEvents("move 1 2", {{K::Move, 0, 1, 2}}, 0);
  ExpectEvents("move 1 2\r\nwait 5\r\nmove 3 4\r\n", {{K::Move, 0, 1, 2}, {K::Move, 5, 3, 4}}, 5);
  ExpectEvents("  move\t7   8  \n", {{K::Move, 0, 7, 8}}, 0);
}

TEST(ScriptParse, EndStopsTheScript) {
  // Nothing after "end" is parsed, so the unreadable last line is no error.
  ExpectEvents("move 1 2\nend\nmove 3 4\nnonsense here\n", {{K::Move, 0, 1, 2}}, 0);
}

TEST(ScriptParse, ABadLineIsReportedWithItsNumber) {
  // These lines mark the edges of what is accepted: 1 to 255 for a key code, up to 255 for a scan
  // code, 1 to 10000 drag steps, no words left over, and commands in small letters.
  const char* bad[] = {"wait",
                       "wait -1",
                       "wait x",
                       "wait 1.5",
                       "wait 1 2",
                       "move 1",
                       "move a b",
                       "move 1 2 3",
                       "press",
                       "press middle",
                       "release now",
                       "click 1",
                       "click 1 2 middle",
                       "click 1 2 left 3",
                       "drag 1 2 3",
                       "drag 1 2 3 4 left 0",
                       "drag 1 2 3 4 middle",
                       "drag 1 2 3 4 left x",
                       "drag 1 2 3 4 5 6",
                       "drag 1 2 3 4 left 10001",
                       "drag 1 2 3 4 2147483647",
                       "key",
                       "key F11",
                       "key code 0",
                       "key code 256",
                       "key scan 256",
                       "key code",
                       "key a b",
                       "snap",
                       "snap a b",
                       "snapcursor",
                       "close now",
                       "undo 2",
                       "redo all",
                       "copy it",
                       "fill 1 2",
                       "magnify 4",
                       "drop",
                       "drop   ",
                       "jump 1 2",
                       "Move 1 2"};
  for (const char* line : bad) {
    Script s;
    std::string error;
    // The bad line is the fourth: the comment and the blank line before it have to be counted too,
    // or the number in the message would not lead to the right line.
    std::string text = std::string("# start\nwait 1\n\n") + line + "\nmove 1 1\n";
    EXPECT_FALSE(ParseScript(text, s, error)) << line;
    EXPECT_NE(error.find("line 4"), std::string::npos) << line << ": " << error;
  }
}

TEST(ScriptRun, ABadScriptEndsTheRunWithCode2BeforeTheProgramStarts) {
  RunOptions o;
  o.RuntimeFiles = false;  // the program would complain about its missing font first
  // The first two lines are readable, yet the run must not begin with them: the whole script is
  // parsed before anything of it is played.
  o.Script = "wait 10\nmove 1 2\nclick here\n";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("line 3"), std::string::npos) << r.Err;

  RunOptions missing;
  missing.RuntimeFiles = false;
  missing.NoScript = true;
  missing.Env["QUILMARA_SCRIPT"] = "no-such-script.txt";
  r = RunQuilmara(missing);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Out, "");
  // The message has to name the script that could not be opened.
  EXPECT_NE(r.Err.find("no-such-script.txt"), std::string::npos) << r.Err;
}

// A script is read whole before the run, and one longer than 16 MB is
// refused as it is read, with a message and exit code 2: an endless device
// as its script takes no more memory than that. A script of exactly 16 MB
// runs.
TEST(ScriptRun, AScriptLongerThanSixteenMegabytesIsRefusedAsItIsRead) {
  struct Case {
    const char* Label;
    std::string Script;  // a host path
    int ExitCode;
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero", 2},
      {"a file one byte too long", "long.txt", 2},
      {"a file of just 16 MB", "full.txt", 124},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.NoScript = true;
    o.Files["quilmara.dat"] = kSettingsFile;
    o.Env["QUILMARA_SCRIPT"] = c.Script;
    // The limit is 400 * 2^20 bytes. Reading on through the endless device would run into it
    // instead of giving the message and code 2.
    o.MemoryLimit = int64_t{400} << 20;
    o.Prepare = [](const std::string& dir) {
      // Every 32nd byte is a line end, so the text is comment lines of 31 characters. Such a
      // script has nothing to play, and a run that accepts it ends by the end-of-script rule with
      // code 124.
      std::string full(MaxScriptBytes, '#');
      for (size_t at = 31; at < full.size(); at += 32) full[at] = '\n';
      WriteFile(dir + "/full.txt", full);
      // The long file differs from the full one by a single byte, which puts the two cases on
      // either side of the limit.
      WriteFile(dir + "/long.txt", full + "\n");
    };
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Label << ": " << r.Err;
    EXPECT_EQ(r.Out, "") << c.Label;
    if (c.ExitCode == 2) {
      EXPECT_EQ(r.Err, "quilmara: the input script " + c.Script +
                           " is longer than 16 MB; a script is read whole before the run, and a longer one is "
                           "refused\n")
          << c.Label;
    }
  }
}

// What a script holds costs memory by its text: a click, a drag and a typed
// text are one event each, whatever they take apart into when played.
TEST(ScriptParse, AClickADragAndATypedTextAreOneEventEach) {
  const std::string typed(100000, 'x');
  Script s;
  std::string error;
  ASSERT_TRUE(ParseScript("click 1 2\ndrag 1 2 3 4\ntype " + typed + "\nkey a\n", s, error)) << error;
  // The click, the drag, the typed text and the key: 4 events, though the typed text alone plays
  // as 100000 keys.
  EXPECT_EQ(s.Events.size(), 4u);
  ScriptPlace place;
  ScriptEvent c;
  // Only the typed x keys are counted. The closing "key a" and the mouse changes pass through the
  // loop without adding to it.
  int keys = 0;
  while (NextScriptChange(s, place, INT64_MAX, c)) keys += c.What == K::Key && c.A == 'x';
  EXPECT_EQ(keys, 100000);
}

TEST(ScriptRun, AHeadlessRunWithoutAScriptEndsAfterTenSeconds) {
  RunOptions o;
  o.NoScript = true;
  o.Env["QUILMARA_SNAP_AT_EXIT"] = "exit.png";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 124);
  // The message is the whole of the error output, so the exit snapshot was written without a
  // complaint.
  EXPECT_EQ(r.Err, "input script ended\n");
  EXPECT_EQ(r.Out, "");
  Snapshot snap;
  EXPECT_TRUE(ReadSnapshot(r / "exit.png", snap));
}

// The exit snapshot is written as pictures are written: through a temporary
// file beside it that takes its place, so that an existing file is replaced
// and a new one made. A name that is not a regular file (a FIFO, which a
// plain open would wait on for ever; a link, dangling or not; a folder) or
// that is one of the program's own files is refused with a message, left as
// it is, and the end goes on. The script's snapshots follow the same rule.
TEST(ScriptRun, TheExitSnapshotIsWrittenOnlyAsANewOrRegularFile) {
  struct Case {
    const char* Label;
    const char* Path;  // in the run's folder
    bool Written;
  };
  const Case cases[] = {
      {"a new name", "exit.png", true},
      {"a file there", "old.png", true},
      {"a FIFO", "fifo.png", false},
      {"a link to a file outside", "link.png", false},
      {"a dangling link", "dangling.png", false},
      {"a folder", "folder.png", false},
      {"the font file", "hzk16", false},
      {"the driver file in other letters", "EGAVGA.BGI", false},
      {"the settings file", "quilmara.dat", false},
      {"the input script", "input.txt", false},
  };
  for (const Case& c : cases) {
    // The links point out of the run's folder into this one, so a write that followed a link would
    // show here.
    TempDir outside;
    WriteFile(outside / "target.png", "target");
    RunOptions o;
    o.Files["quilmara.dat"] = kSettingsFile;
    // These bytes are no picture: the case passes only if the file was really replaced by a
    // snapshot.
    o.Files["old.png"] = "old";
    // The script's snapshot and the exit snapshot get the same name, so each case tries both ways
    // of writing.
    o.Script = "wait 10\nsnap " + std::string(c.Path) + "\n";
    o.Env["QUILMARA_SNAP_AT_EXIT"] = c.Path;
    // Opening a FIFO that has no partner can wait for ever; the time limit turns such a hang into
    // a failed case.
    o.TimeoutSeconds = 30;
    std::map<std::string, std::string> before;
    // The lambda holds outside and before by reference. That works because both live until the end
    // of this turn of the loop, after the run is over.
    o.Prepare = [&](const std::string& dir) {
      mkfifo((dir + "/fifo.png").c_str(), 0644);
      std::filesystem::create_symlink(outside / "target.png", dir + "/link.png");
      std::filesystem::create_symlink(outside / "none.png", dir + "/dangling.png");
      std::filesystem::create_directory(dir + "/folder.png");
      // The program's own files are read before it starts, to be compared byte for byte after the
      // run.
      for (const char* n : {"hzk16", "egavga.bgi", "quilmara.dat", "input.txt"}) before[n] = ReadFile(dir + "/" + n);
    };
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 124) << c.Label << ": the end goes on";
    Snapshot snap;
    // symlink_status does not follow links, so link.png does not count as a regular file although
    // its target is one. The test also comes before ReadSnapshot, so that the FIFO is never opened
    // for reading here.
    const bool regular = std::filesystem::is_regular_file(std::filesystem::symlink_status(r / c.Path));
    EXPECT_EQ(regular && ReadSnapshot(r / c.Path, snap), c.Written) << c.Label;
    if (c.Written) {
      EXPECT_EQ(r.Err, "input script ended\n") << c.Label;
    } else {
      // Two messages are expected for a refused name, one from the script's snap command and one
      // from the exit snapshot.
      EXPECT_NE(r.Err.find("quilmara: cannot write the snapshot " + std::string(c.Path)), std::string::npos)
          << c.Label << ": " << r.Err;
      EXPECT_NE(r.Err.find("quilmara: the exit snapshot is not written: "), std::string::npos)
          << c.Label << ": " << r.Err;
    }
    // The checks from here on hold for every case, not just for the one that names the entry:
    // nothing else in the folder may change either.
    EXPECT_EQ(ReadFile(outside / "target.png"), "target") << c.Label;
    EXPECT_FALSE(Exists(outside / "none.png")) << c.Label;
    EXPECT_TRUE(std::filesystem::is_fifo(r / "fifo.png")) << c.Label;
    EXPECT_TRUE(std::filesystem::is_symlink(r / "link.png")) << c.Label;
    EXPECT_TRUE(std::filesystem::is_directory(r / "folder.png")) << c.Label;
    for (const auto& [name, bytes] : before) EXPECT_TRUE(ReadFile(r / name) == bytes) << c.Label << ": " << name;
    // The temporary file must be gone after a refusal as well as after a successful write.
    for (const auto& e : std::filesystem::directory_iterator(r.Dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << c.Label << ": " << e.path();
  }
}

TEST(ScriptRun, SettingsThatCannotBeReadEndTheRunWithCode2) {
  // The scale is refused above and below its range and with a letter after the digit; the language
  // is refused in capitals.
  const std::pair<const char*, const char*> cases[] = {{"QUILMARA_DISPLAY", "tty"}, {"QUILMARA_ADAPTER", "svga"},
                                                       {"QUILMARA_MOUSE", "maybe"}, {"QUILMARA_SCALE", "9"},
                                                       {"QUILMARA_SCALE", "0"},     {"QUILMARA_SCALE", "2x"},
                                                       {"QUILMARA_LANG", "EN"},     {"QUILMARA_LANG", "fr"}};
  for (auto [name, value] : cases) {
    RunOptions o;
    o.RuntimeFiles = false;
    o.Script = "wait 1\n";
    o.Env[name] = value;
    RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 2) << name << "=" << value;
    EXPECT_EQ(r.Out, "") << name << "=" << value;
    // The message has to name the variable, so that the user knows which setting to correct.
    EXPECT_NE(r.Err.find(name), std::string::npos) << r.Err;
  }
}

// ---- The timeline on the headless platform ---------------------------------------

TEST(ScriptRun, EveryPollAndKeyTestTakesTenMicroseconds) {
  TempDir dir;
  StartHeadless("", dir.Path);
  // Times are measured from here, so the start itself may take time. The exact sums below also
  // need HostMicroseconds to read the clock without moving it.
  const int64_t t0 = HostMicroseconds();
  for (int i = 0; i < 100; ++i) PollMouse();
  EXPECT_EQ(HostMicroseconds() - t0, 1000);
  for (int i = 0; i < 10; ++i) KeyPressed();
  EXPECT_EQ(HostMicroseconds() - t0, 1100);
}

TEST(ScriptRun, ACommandTakesEffectAtTheFirstPollAtOrAfterItsTime) {
  TempDir dir;
  StartHeadless("click 50 60\nkey q\n", dir.Path);
  // The mouse state is global and may still hold what an earlier test in this process left in it.
  MouseState = MouseModuleState{};
  ResetMouse();
  PollMouse();
  EXPECT_EQ(MouseState.X, 50);
  EXPECT_EQ(MouseState.Y, 60);
  // The loop stops one poll short of the press: the clock stands at 19990, and the next poll moves
  // it to 20000 first and then takes the changes due.
  while (HostMicroseconds() + 10 < 20000) {
    PollMouse();
    ASSERT_EQ(MouseState.Buttons, 0) << HostMicroseconds();
  }
  PollMouse();
  EXPECT_EQ(HostMicroseconds(), 20000);
  EXPECT_EQ(MouseState.Buttons, 1);
  while (HostMicroseconds() + 10 < 40000) {
    PollMouse();
    ASSERT_EQ(MouseState.Buttons, 1) << HostMicroseconds();
  }
  PollMouse();
  EXPECT_EQ(MouseState.Buttons, 0);
  // This test of the keyboard takes 10 microseconds too, which moves the clock to 40010.
  EXPECT_FALSE(KeyPressed()) << "the key comes at 60 ms";
  while (HostMicroseconds() < 60000 - 10) PollMouse();
  // The polls stop at 59990. KeyPressed itself moves the clock to 60000, where the key is due, so
  // it is already seen by this call.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'q');
}

TEST(ScriptRun, TheInputKeepsItsLastStateAfterTheScript) {
  TempDir dir;
  StartHeadless("move 7 8\npress right\n", dir.Path);
  // That is one virtual second, long after the last command but well before the ten seconds that
  // would end the run.
  for (int i = 0; i < 100000; ++i) PollMouse();
  EXPECT_EQ(MouseState.Buttons, 2);
  EXPECT_EQ(MouseState.X, 7);
}

TEST(ScriptRunDeath, TenSecondsAfterTheLastCommandTheRunEndsWith124) {
  TempDir dir;
  // The statement runs in a child process, so the exit does not end the tests. The loop has no end
  // of its own: a poll has to end the process.
  EXPECT_EXIT(
      {
        StartHeadless("wait 5\n", dir.Path);
        for (;;) PollMouse();
      },
      ::testing::ExitedWithCode(124), "input script ended");
}

TEST(ScriptRunDeath, TheRunGoesOnUntilTenSecondsHavePassed) {
  // Exits with 3 just before the end-of-script rule would end the run.
  TempDir dir;
  // The script ends at 5 ms, which puts the limit at 10.005 s. The last poll brings the clock just
  // to that time and must still return, so that the exit with 3 is reached.
  EXPECT_EXIT(
      {
        StartHeadless("wait 5\n", dir.Path);
        while (HostMicroseconds() < 10'005'000) PollMouse();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

// A poll before any platform was started is the caller's mistake: it is named
// and the process ends, instead of a headless screen quietly appearing.
TEST(ScriptRunDeath, UsingThePlatformBeforeItStartedEndsTheProcessWithAMessage) {
  // An earlier test may have left a platform in place, so it is taken away first. This happens in
  // the child process and does not touch the tests that follow.
  EXPECT_DEATH(
      {
        UseBackend(nullptr);
        PollMouse();
      },
      "the platform was used before it was started");
}

TEST(ScriptRun, SnapWritesTheScreenRelativeToTheStartFolder) {
  TempDir dir;
  StartHeadlessGraphics("wait 1\nsnap shot.png\nwait 1\n", dir.Path);
  // Nothing has been polled yet, so the pixel is on the screen before the snap at 1 ms is carried
  // out.
  PutPixel(3, 4, 9);
  while (HostMicroseconds() < 2000) PollMouse();
  Snapshot snap;
  ASSERT_TRUE(ReadSnapshot(dir / "shot.png", snap));
  EXPECT_EQ(snap.Width, 640);
  EXPECT_EQ(snap.Height, 480);
  EXPECT_EQ(snap.At(3, 4), 9);
  EXPECT_EQ(snap.At(4, 4), 0);
}

}  // namespace

namespace {

// ---- Recording runs in a window ------------------------------------------------------

TEST(ScriptRecord, ARecordingReadsBackAsTheSameInput) {
  InputRecorder r;
  // Times are cut to whole milliseconds: 1500 microseconds is written as 1 ms, and 45'999 further
  // down as 45.
  RecordMove(r, 1500, 10, 20);
  RecordMove(r, 1900, 10, 20);  // no change: nothing written
  RecordButtons(r, 12'345, 1);
  RecordMove(r, 30'000, 11, 22);
  // Going from the left button to both is a new press with 3, with no release in between. It keeps
  // the move's time, 30 ms.
  RecordButtons(r, 30'000, 3);
  RecordButtons(r, 45'999, 0);
  RecordButtons(r, 46'000, 0);
  RecordKey(r, 100'000, 'a', 0);
  // The key line before it lasts until 120 ms, so this key is written there and not at 105. The
  // next record, at 300 ms, is back at its true time.
  RecordKey(r, 105'000, 0, 72);  // within the 20 ms a key line takes
  RecordMove(r, 300'000, 0, 479);
  RecordButtons(r, 310'000, 2);
  RecordRequest(r, 400'000, WindowRequest::Close);
  RecordRequest(r, 450'000, WindowRequest::Undo);
  // Requests take no time in a script, so this one shares 450 ms with the undo before it and only
  // the order of the lines keeps them apart.
  RecordRequest(r, 450'500, WindowRequest::Redo);
  RecordRequest(r, 460'000, WindowRequest::Drop, "/tmp/a b.png");
  RecordMagnify(r, 470'000);
  ExpectEvents(r.Text,
               {{K::Move, 1, 10, 20},
                {K::Press, 12, 1},
                {K::Move, 30, 11, 22},
                {K::Press, 30, 3},
                {K::Release, 45},
                {K::Key, 100, 'a', 0},
                {K::Key, 120, 0, 72},
                {K::Move, 300, 0, 479},
                {K::Press, 310, 2},
                {K::Request, 400, R(WindowRequest::Close)},
                {K::Request, 450, R(WindowRequest::Undo)},
                {K::Request, 450, R(WindowRequest::Redo)},
                {K::Request, 460, R(WindowRequest::Drop), 0, "/tmp/a b.png"},
                {K::Magnify, 470}},
               470);
}

// The window records the mouse as each poll showed it: a state the program
// saw is written once, and each at a millisecond of its own (a poll of its
// own in the replay), also when polls come faster or keys took the time.
TEST(ScriptRecord, EachPolledMouseStateIsWrittenOnceAtAMillisecondOfItsOwn) {
  struct Poll {
    int64_t Us;
    int X, Y;
    uint16_t Buttons;
  };
  const Poll polls[] = {
      {500, 10, 20, 0},                       // the first state, at 0 ms
      {700, 11, 20, 0},                       // within the same millisecond: 1 ms later
      {800, 11, 20, 1},                       // and again: the press at 2 ms
      {900, 11, 20, 1},                       // no change: nothing
      {50'000, 30, 40, 0},                    // a move and a release at once, at 50 ms
      {60'000, 31, 40, 0},                    // after the key's 20 ms: at 70 ms
      {60'100, 32, 40, 0},                    // 1 ms after that
      {200'000, 32, 40, 0},                   // no change
      {200'000, 32, 40, 2},                   // the right button, at 200 ms
  };
  InputRecorder r;
  for (const Poll& p : polls) {
    RecordPoll(r, p.Us, p.X, p.Y, p.Buttons);
    // The key is recorded between the polls at 50 and 60 ms. Its line lasts until 70 ms, which
    // pushes the next two polls to 70 and 71.
    if (p.Us == 50'000) RecordKey(r, 50'500, 'a', 0);
  }
  ExpectEvents(r.Text,
               {{K::Move, 0, 10, 20},
                {K::Move, 1, 11, 20},
                {K::Press, 2, 1},
                {K::Move, 50, 30, 40},
                {K::Release, 50},
                {K::Key, 50, 'a', 0},
                {K::Move, 70, 31, 40},
                {K::Move, 71, 32, 40},
                {K::Press, 200, 2}},
               200);
}

TEST(ScriptRecord, EveryKeyIsWrittenSoThatItReadsBackTheSame) {
  // ASCII 0 is left out because it stands for a key known by its scan code alone; those are the
  // second loop's.
  for (int ascii = 1; ascii < 256; ++ascii) {
    std::string name = KeyName(static_cast<uint8_t>(ascii), 0);
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript("key " + name + "\n", s, error)) << ascii << ": " << error;
    ASSERT_EQ(s.Events.size(), 1u);
    EXPECT_EQ(s.Events[0].A, ascii) << name;
  }
  // Scan code 0 is included: it has no key behind it in the table of names, but it still has to be
  // written in a form that reads back.
  for (int scan = 0; scan < 256; ++scan) {
    std::string name = KeyName(0, static_cast<uint8_t>(scan));
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript("key " + name + "\n", s, error)) << scan << ": " << error;
    ASSERT_EQ(s.Events.size(), 1u);
    EXPECT_EQ(s.Events[0].A, 0) << name;
    EXPECT_EQ(s.Events[0].B, scan) << name;
  }
  EXPECT_EQ(KeyName(13, 28), "Enter");
  EXPECT_EQ(KeyName(0, 72), "Up");
  EXPECT_EQ(KeyName(0, 16), "Alt+Q");
  // With a character present the scan code is dropped from the name; the same scan code 16 without
  // one is Alt+Q.
  EXPECT_EQ(KeyName('q', 16), "q");
}

}  // namespace
