// The host's settings and the host paths they name.
#include "host/settings.h"

#include <unistd.h>

HostSettings Host;

std::string HostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return Host.StartDirectory + "/" + path;
}

std::string CurrentHostDirectory() {
  char buf[4096];
  if (getcwd(buf, sizeof buf)) return buf;
  return ".";
}
