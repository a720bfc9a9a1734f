// The host's keeping of the picture with unsaved changes (machine/unsaved.h):
// written into the folder of unsaved pictures (format/unsaved.h), outside the
// DOS drives, as a GSG picture and a PNG beside it, when it has been unsaved
// for KeepIntervalUs, at most every KeepIntervalUs after that, when the
// program leaves that drawing for another (HostKeepUnsavedNow,
// machine/unsaved.h), as soon as the window is asked to close, and at the
// end of the process. A later copy of the same drawing in one run takes the
// place of the earlier one.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int64_t KeepIntervalUs = 30'000'000;

// A fresh keeping, with nothing written yet: when a platform starts.
void ResetUnsavedKeeping();
// At every tick: writes the picture when it is due.
void KeepUnsavedWhenDue();
// When the next write falls due (HostMicroseconds), or -1 when none waits:
// a backend that sleeps wakes by then.
int64_t UnsavedKeepDueUs();
// At the end of the process: writes the picture when it has unsaved changes
// not written yet, and says where it is kept in one line on standard error.
void KeepUnsavedAtEnd();
// The base (folder, name and time, no extension) of the copy written last,
// or "".
std::string LastUnsavedCopy();
