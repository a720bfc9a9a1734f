// Input scripts of headless runs: the text grammar read into a timeline of
// input events in virtual time, and the timeline played change by change.
// A script costs memory by its text, and its text is at most MaxScriptBytes:
// a click, a drag and a typed text are one event each, taken apart into
// their changes only as they are played.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScriptEvent {
  // A Request is one of the window's (machine/requests.h), by its word;
  // Magnify is the host's own window key that shows or hides the magnifier.
  enum Kind { Move, Press, Release, Key, Snap, SnapCursor, Request, Drag, Type, Magnify };
  int64_t TimeUs = 0;  // when it takes effect: the first poll at or after this time
  Kind What = Move;
  int A = 0;           // x, the buttons, the key's character code or the request; a drag's first x
  int B = 0;           // y, or the key's scan code; a drag's first y
  std::string File;    // a snapshot's path, a dropped file's host path; the text a Type types
  // A drag: from (A, B) to (ToX, ToY) with Buttons down, in Steps steps (a
  // click is a drag of no steps).
  int ToX = 0;
  int ToY = 0;
  int Buttons = 0;
  int Steps = 0;
};

struct Script {
  std::vector<ScriptEvent> Events;  // in time order
  int64_t EndUs = 0;                // the time after the last command
};

// The latest time a script may reach: a line that would take its clock
// further cannot be read.
inline constexpr int64_t MaxScriptUs = INT64_MAX / 4;
// The longest script text a run takes (16 MB): a longer one is refused
// before it is read any further.
inline constexpr size_t MaxScriptBytes = size_t{16} << 20;

// Reads a script; on a line that cannot be read, returns false with an error
// text that names the line.
bool ParseScript(std::string_view text, Script& script, std::string& error);

// Where a run has got to in its script.
struct ScriptPlace {
  size_t Next = 0;  // the event to play next
  int Part = 0;     // the change of it to play next (a drag has several)
};
// The next change of the input due at the time Now (a move, press, release,
// key, snapshot or request of the window's: a drag or a click comes as its
// moves, its press and its release, a typed text as its keys, each at its
// time); false when none is due yet.
bool NextScriptChange(const Script& script, ScriptPlace& place, int64_t nowUs, ScriptEvent& change);
