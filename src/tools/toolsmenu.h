// The Tools and View menus.
#pragma once

// Chooses the drawing tool, the brush size and the colours.
void ToolsMenu();
// Lists files or shows the pointer's coordinates.
void ViewMenu();
