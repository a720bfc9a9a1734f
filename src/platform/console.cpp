// Console output, the command line and the end of the process.
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/snapshot.h"

void ConsoleWrite(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\n");
}

std::string ProgramArgument(int n) {
  // The test for n < 1 comes first, so that the cast to size_t never sees a negative number.
  if (n < 1 || static_cast<size_t>(n) > Host.Arguments.size()) return "";
  return Host.Arguments[static_cast<size_t>(n) - 1];
}

void ProcessExit(int code) {
  // Asks whether graphics was ever active, because RunError has already called CloseGraph when it
  // gets here.
  if (!Host.SnapAtExit.empty() && Graph.EverActive) WriteSnapshot(Host.SnapAtExit, false);
  CloseGraph();
  CloseBackend();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

void RunError(int code) {
  // ProcessExit calls CloseGraph again, so that function has to bear a repeated call.
  CloseGraph();
  ConsoleWriteLine("Runtime error " + std::to_string(code));
  ProcessExit(code);
}
