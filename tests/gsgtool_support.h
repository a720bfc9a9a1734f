// What the tests of quilmara-gsg share: its command line run in this process.
#pragma once

#include <string>
#include <vector>

#include "gsgtool.h"

// Runs quilmara-gsg with Args; its exit code, and what it wrote when asked.
inline int GsgCommand(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
  std::string o, e;
  const int code = RunGsgTool(args, o, e);
  if (out) *out = o;
  if (err) *err = e;
  return code;
}
