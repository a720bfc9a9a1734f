// The console and the process: text on standard output, the command line,
// the exit code and the run-time error.
#pragma once

#include <string>
#include <string_view>

void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);

// The n-th argument of the command line (1 the first), empty when there is none.
std::string ProgramArgument(int n);

// Ends the process with this exit code: writes the exit snapshot when one is
// asked for, closes the display and flushes the console.
[[noreturn]] void ProcessExit(int code);

// The run-time errors that are not a DOS error code of their own.
inline constexpr int RunErrorRead = 100;           // a file read ended early
inline constexpr int RunErrorHeapExhausted = 203;  // the heap cannot give a block

// A run-time error: leaves graphics mode, writes "Runtime error N" on the
// console and ends the process with exit code N (a DOS error code or one of
// the numbers above).
[[noreturn]] void RunError(int code);
