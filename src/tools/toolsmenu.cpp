// The Tools and View menus (no commands yet).
#include "tools/toolsmenu.h"

void ToolsMenu() {}
void ViewMenu() {}
