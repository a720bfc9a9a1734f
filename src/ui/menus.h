// Pop-up list menus: the menu records, ListMenu and CloseMenu, and the
// tables that say where each menu opens, its texts and what each item does.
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

struct MenuTable;

// What choosing an item of a menu does. Every field may be nullptr.
struct MenuItemEntry {
  // A menu that opens over this one, which stays open meanwhile.
  const MenuTable* Sub;
  // Runs with the menus still open (the sub-menu too), with the sub-menu's
  // choice (0 when it chose nothing or there is none).
  void (*WhileOpen)(uint16_t sub);
  // Runs once the menus have closed, with the sub-menu's choice.
  void (*AfterClose)(uint16_t sub);
};

// Where a menu opens in English, for a menu whose English texts want more
// room, or whose sub-menu would cover the item that opens it there; a Width
// of 0 keeps the place of the Chinese menu.
struct MenuPlacement {
  int Left = 0, Top = 0, Width = 0;
};

// A menu: the record it is drawn with, where it opens, its texts and, for
// each of them, what choosing it does.
struct MenuTable {
  PopupList* Record;
  int Left, Top, Width;
  const Text::Phrase* Texts;
  uint16_t Count;
  const MenuItemEntry* Items;  // Count of them; nullptr: choosing does nothing of its own
  MenuPlacement English = {};
};

// Opens the menu, lets the user choose and does what the item chosen does:
// its sub-menu (where the sub-menu's own item runs its entry too), then what
// runs while the menus are open, the menus closed, then what runs after.
// Returns the item chosen, 0 for none.
uint16_t RunMenu(const MenuTable& menu);
