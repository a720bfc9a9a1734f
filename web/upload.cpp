// What the page's upload control asks of the module: a PNG made a GSG
// picture on drive C: as `quilmara-gsg from-png` makes it, dithered or not.
#include <emscripten.h>

#include <string>
#include <vector>

#include "gsgtool.h"

// Converts the PNG at Png into the GSG picture Gsg, scaled down to the
// window's canvas when it is larger, with Dither (not 0) by error diffusion
// as `--dither` converts; an empty text when done, otherwise the tool's message.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageImportPng(const char* png, const char* gsg, int dither) {
  static std::string message;
  message.clear();
  std::vector<std::string> args = {"from-png", png, gsg, "--fit", "window"};
  if (dither) args.push_back("--dither");
  if (RunFromPng(args, message) == 0) message.clear();
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message.c_str();
}
