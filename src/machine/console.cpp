// Console output, the command line and the end of the process.
#include "machine/console.h"

#include <cstdio>
#include <cstdlib>

#include "machine/config.h"
#include "machine/graph.h"
#include "machine/hostcalls.h"

// Console text goes to stdout byte for byte, and RunError ends through ProcessExit, which flushes
// it.
void ConsoleWrite(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\n");
}

std::string ProgramArgument(int n) {
  // Without the first test, n = 0 would pass the size check and index before the first element.
  if (n < 1 || static_cast<size_t>(n) > Machine.Arguments.size()) return "";
  return Machine.Arguments[static_cast<size_t>(n) - 1];
}

void ProcessExit(int code) {
  HostProcessEnding(code);
  CloseGraph();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

void RunError(int code) {
  // Closed before the message is written; ProcessExit calls CloseGraph again.
  CloseGraph();
  ConsoleWriteLine("Runtime error " + std::to_string(code));
  ProcessExit(code);
}
