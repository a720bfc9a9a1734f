// The program's global state.
#include "app/globals.h"

AppGlobals App;

std::string Str255(std::string s) {
  if (s.size() > MaxString) s.resize(MaxString);
  return s;
}
