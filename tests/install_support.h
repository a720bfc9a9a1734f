// Support of the tests of what is installed: shell commands with their
// output, installations into temporary folders, the files under a folder, and
// a first start of an installed launcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

#include "support.h"

// The checkout the tests were built from.
inline const std::filesystem::path kSourceDir = std::filesystem::path(__FILE__).parent_path().parent_path();

// Text as one word of a shell command.
inline std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command; its standard output and error go to Output. The
// command's exit status, or -1 when it did not end by itself.
inline int Shell(const std::string& command, std::string* output = nullptr) {
  TempDir scratch;
  const std::string log = scratch / "output";
  const int status = std::system(("( " + command + " ) >" + Quoted(log) + " 2>&1").c_str());
  if (output) *output = ReadFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The regular files and links under Root, as paths relative to it.
inline std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(std::filesystem::relative(e.path(), root).string());
  return files;
}

// `make install PREFIX=Prefix` of the tested build, with DESTDIR when given.
inline int InstallBuild(const std::string& prefix, const std::string& destdir = "") {
  return Shell((destdir.empty() ? "" : "DESTDIR=" + Quoted(destdir) + " ") + "cmake --install " +
               Quoted(QUILMARA_BUILD_DIR) + " --prefix " + Quoted(prefix));
}

// Starts an installed launcher headless with Pictures as the picture folder,
// as a first start: the welcome box, then leaving through the window's close
// button, the exit question and the farewell screen. The launcher's exit status.
inline int RunLauncherOnce(const std::string& launcher, const std::string& pictures) {
  TempDir scratch;
  WriteFile(scratch / "script.txt",
            "wait 20\nclick 262 235\nwait 50\nmove 5 5\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\nkey x\n");
  // A clean environment but for the search path and the sanitizers' settings.
  std::string env = "env -i HOME=" + Quoted(scratch.Path);
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env += std::string(" ") + name + "=" + Quoted(value);
  return Shell(env + " QUILMARA_DISPLAY=headless QUILMARA_SCRIPT=" + Quoted(scratch / "script.txt") +
               " QUILMARA_PICTURES=" + Quoted(pictures) + " " + Quoted(launcher));
}
