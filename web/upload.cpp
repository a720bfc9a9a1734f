// What the page's upload control asks of the module: a PNG made a GSG
// picture on drive C: as `quilmara-gsg from-png --fit window` makes it,
// dithered or not, by the tool's own steps (the tool's other commands stay
// out of the page).
#include <emscripten.h>

#include <string>

#include "format/photo.h"
#include "gsgtool.h"

// Converts the PNG at Png into the GSG picture Gsg, scaled down to the
// window's canvas when it is larger, with Dither (not 0) by error diffusion
// as `--dither` converts; an empty text when done, otherwise the tool's message.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageImportPng(const char* png, const char* gsg, int dither) {
  static std::string message;
  RgbaPicture rgba;
  message = DecodePngFile(png, rgba, 0, 0).Why;
  if (message.empty() && !FitPicture(rgba, FitWindowWidth, FitWindowHeight))
    message = std::string("not enough memory to scale ") + png + " down";
  if (message.empty()) {
    GsgPicture p;
    if (dither) DitheredColours(rgba, p);
    else NearestColours(rgba, p);
    message = WriteGsgFile(gsg, p);
  }
  return message.c_str();
}
