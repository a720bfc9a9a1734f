// GSG pictures (not yet read).
#include "files/gsg.h"

bool LoadGsg(int16_t, int16_t, std::string_view) { return false; }
