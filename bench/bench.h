// What the benchmarks share: the clock and a temporary folder.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

using BenchClock = std::chrono::steady_clock;

inline double Seconds(BenchClock::time_point a, BenchClock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

inline std::string TempFolder() {
  std::string t = (std::filesystem::temp_directory_path() / "quilmara-bench-XXXXXX").string();
  return mkdtemp(t.data());
}
