// The help box (not yet drawn).
#include "ui/helpbox.h"

void HelpBox() {}
