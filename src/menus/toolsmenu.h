// The Tools menu and the colour panel.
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
