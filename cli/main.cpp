// The entry point of quilmara-gsg.
#include <cstdio>
#include <string>
#include <vector>

#include "gsgtool.h"
#include "timelapse.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int code = !args.empty() && args[0] == "timelapse" ? RunTimelapse(args, err) : RunGsgTool(args, out, err);
  // The output may be a PNG's bytes: written as they are.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    err += "quilmara-gsg: cannot write to standard output\n";
    if (code == 0) code = 1;
  }
  std::fputs(err.c_str(), stderr);
  return code;
}
