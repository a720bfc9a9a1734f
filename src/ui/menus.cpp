// Pop-up list menus (not yet drawn: nothing is chosen).
#include "ui/menus.h"

MenuSpec MenuA;
MenuSpec MenuB;
MenuSpec MenuC;
MenuSpec MenuD;

void SetUpMenu(MenuSpec& menu, int16_t left, int16_t top, int16_t width, const char* const* items, uint16_t count) {
  menu.Left = left;
  menu.Top = top;
  menu.Width = width;
  menu.Count = count;
  for (uint16_t i = 0; i < count && i < 15; ++i) menu.Items[i] = std::string(items[i]).substr(0, 20);
}

uint16_t ListMenu(MenuSpec&) { return 0; }
void CloseMenu(MenuSpec&) {}
