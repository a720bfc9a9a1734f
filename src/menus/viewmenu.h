// The View menu and the coordinates display.
#pragma once

// Opens the View menu (the menu-bar button "查看"): the file list or the coordinates.
void ViewMenu();
// Shows the pointer's coordinates until a mouse button is down.
void ShowCoordinates();
