// Input scripts of headless runs: the text grammar read into a timeline of
// input events in virtual time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScriptEvent {
  enum Kind { Move, Press, Release, Key, Snap, SnapCursor, Close };
  int64_t TimeUs = 0;  // when it takes effect: the first poll at or after this time
  Kind What = Move;
  int A = 0;           // x, the buttons, or the key's character code
  int B = 0;           // y, or the key's scan code
  std::string File;    // snapshot path
};

struct Script {
  std::vector<ScriptEvent> Events;  // in time order
  int64_t EndUs = 0;                // the time after the last command
};

// Reads a script; on a line that cannot be read, returns false with an error
// text that names the line.
bool ParseScript(std::string_view text, Script& script, std::string& error);
