// The platform's settings, the host paths they name and the language they choose.
#include "platform/host.h"

#include <unistd.h>

HostSettings Host;

std::string HostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return Host.StartDirectory + "/" + path;
}

Language TextLanguage() { return Host.Lang; }

std::string CurrentHostDirectory() {
  char buf[4096];
  if (getcwd(buf, sizeof buf)) return buf;
  return ".";
}
