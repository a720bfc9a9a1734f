// The Tools and View menus, the colour panel and the coordinates display.
#pragma once

#include <cstdint>

// Opens the Tools menu (the menu-bar button "工具"): the drawing tool, the
// brush size, the colours.
void ToolsMenu();
// The colour panel: one press picks the background colour (Mode 1) or the
// drawing colour (Mode 2) from its 16 cells.
void ChooseColour(int16_t mode);
// Opens the View menu (the menu-bar button "查看"): the file list or the coordinates.
void ViewMenu();
// Shows the pointer's coordinates until a mouse button is down.
void ShowCoordinates();
