// Pop-up list menus: the menu records, ListMenu and CloseMenu.
#pragma once

#include <cstdint>
#include <string>

#include "common/phrase.h"
#include "common/types.h"

// One pop-up list. ListMenu advances Left by 3 once the menu is drawn and
// CloseMenu puts the background back at Left - 3, so every caller sets Left,
// Top, Width, Count and the items before each ListMenu.
struct PopupList {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  uint16_t Count = 0;          // items shown, 1 ... 15
  SavedImage Back;             // the screen under the menu, saved by ListMenu
  void* HighImage = nullptr;   // the highlight bar, built and freed by ListMenu
  std::string Items[15];       // item texts, at most 20 bytes each
};

// The four records that serve every menu; a sub-menu uses another record than its parent.
extern PopupList MenuA;
extern PopupList MenuB;
extern PopupList MenuC;
extern PopupList MenuD;

// Fills a record's place, size and items (each cut to 20 bytes).
void SetUpMenu(PopupList& menu, int left, int top, int width, const Text::Phrase* items, uint16_t count);

// How many items a list whose top edge is at Top shows with every item on
// the screen.
uint16_t MenuItemsThatFit(int top);

// Draws the menu, lets the user choose and returns the item chosen, 1 ...
// Count, or 0 when nothing was chosen. The menu stays drawn until CloseMenu.
// A menu whose last item would lie below the screen (the Screen menu on EGA)
// is drawn higher, its Top moved up so that it ends at the screen's last row.
uint16_t ListMenu(PopupList& menu);
// Puts back the screen the menu covered and frees it.
void CloseMenu(PopupList& menu);
