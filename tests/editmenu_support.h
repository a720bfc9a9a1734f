// Shared support of the Edit menu's tests: a block marked with the block
// tool, and screens compared whole or pixel by pixel.
#pragma once

#include <string>
#include <vector>

#include "program_support.h"

// Marks the block (100, 100)-(200, 150) with the block tool.
inline std::string DefineBlock() { return script::Edit(2) + script::Drag(100, 100, 200, 150); }

inline bool SameScreen(const Snapshot& a, const Snapshot& b) { return a.Pixels == b.Pixels; }

// Counts the pixels of A that differ from Want and reports the first few.
inline int Mismatches(const Snapshot& a, const std::vector<uint8_t>& want, const std::string& label) {
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.At(x, y) != want[static_cast<size_t>(y) * 640 + x] && ++wrong <= 5)
        ADD_FAILURE() << label << ": pixel " << x << "," << y << " is " << a.At(x, y) << ", not "
                      << int{want[static_cast<size_t>(y) * 640 + x]};
  return wrong;
}
