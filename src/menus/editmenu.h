// The Edit menu: line settings, the block commands and the screen modes.
#pragma once

#include <cstdint>

// The style and thickness of the line settings, as SaveLineSettings last read them.
struct SavedLineSettingsRec {
  uint16_t Style = 0;
  uint16_t Thickness = 1;
};

extern SavedLineSettingsRec SavedLineSettings;

// Opens the Edit menu (the menu-bar button "编辑") and carries out the choice.
void EditMenu();
// Removes the block outline from the screen and clears BlockDefined.
void CancelBlock();
// Polls the mouse until both buttons are down with the pointer inside the
// canvas; the place chosen is then the pointer position in MouseState.
void WaitPlaceClick();
// Keeps the current line style and thickness in SavedLineSettings.
void SaveLineSettings();
