// The Edit menu (no commands yet).
#include "tools/editmenu.h"

void EditMenu() {}
