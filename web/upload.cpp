// What the page's upload control asks of the module: a PNG made a GSG
// picture on drive C: as `quilmara-gsg from-png` makes it.
#include <emscripten.h>

#include <string>

#include "gsgtool.h"

// Converts the PNG at Png into the GSG picture Gsg, scaled down to the
// window's canvas when it is larger; an empty text when done, otherwise
// the tool's message.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageImportPng(const char* png, const char* gsg) {
  static std::string message;
  std::string out;
  message.clear();
  if (RunGsgTool({"from-png", png, gsg, "--fit", "window"}, out, message) == 0) message.clear();
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message.c_str();
}
