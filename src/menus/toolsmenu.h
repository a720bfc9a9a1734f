// The Tools and View menus, the colour panel and the coordinates display.
#pragma once

#include <cstdint>

// Opens the Tools menu (the menu-bar button "工具"): the drawing tool, the
// brush size, the colours.
void ToolsMenu();
// Which colour the colour panel sets, numbered as the colours menu lists them.
enum class ColourTarget : int16_t { Background = 1, Drawing = 2 };
// The colour panel: one press picks the background colour or the drawing
// colour from its 16 cells.
void ChooseColour(ColourTarget target);
// Opens the View menu (the menu-bar button "查看"): the file list or the coordinates.
void ViewMenu();
// Shows the pointer's coordinates until a mouse button is down.
void ShowCoordinates();
