// Pop-up list menus: the four menu records, the choosing loop of ListMenu
// with its XOR highlight bar, and CloseMenu.
#include "ui/menus.h"

#include <algorithm>

#include "input/mouse.h"
#include "machine/language.h"
#include "machine/graph.h"
#include "screen/geometry.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "ui/panels.h"
#include "ui/popupwatch.h"

PopupList MenuA;
PopupList MenuB;
PopupList MenuC;
PopupList MenuD;

namespace {

constexpr int kPitch = 35;         // pixels from one item to the next
constexpr uint16_t kMaxItems = 15;

constexpr uint16_t kLeft = 1, kRight = 2, kBoth = 3, kEnter = 13, kEsc = 27, kUp = 172, kDown = 180;

// The menu's place as the caller set it, before Left is advanced.
struct MenuGeometry {
  int L, T, W;
  uint16_t N;
  int BandTop(uint16_t k) const { return T + 10 + kPitch * (k - 1); }
};

// Puts the highlight bar on item k, or takes it off again: the bar is XORed
// onto the item's band.
void ToggleHighlight(const MenuGeometry& g, const SavedImage& high, uint16_t k) {
  if (k == 0 || !high.Image) return;
  PutImage(g.L + 3, g.BandTop(k), high.Image, XORPut);
}

// The item whose hot zone holds the pointer, the last item first; 0 for none.
uint16_t ItemUnderPointer(const MenuGeometry& g) {
  for (uint16_t k = g.N; k >= 1; --k)
    if (PointInRect(MouseState.X, MouseState.Y, g.L + 3, g.BandTop(k), g.L + g.W, g.BandTop(k) + 25))
      return k;
  return 0;
}

// Moves the highlight from item Old to item New (either may be 0).
void MoveHighlight(const MenuGeometry& g, const SavedImage& high, uint16_t oldItem, uint16_t newItem) {
  HideMouse();
  ToggleHighlight(g, high, oldItem);
  ToggleHighlight(g, high, newItem);
  ShowMouse();
}

}  // namespace

void SetUpMenu(PopupList& menu, int left, int top, int width, const Text::Phrase* items, uint16_t count) {
  menu.Left = left;
  menu.Top = top;
  menu.Width = width;
  menu.Count = count;
  for (uint16_t i = 0; i < count && i < kMaxItems; ++i) menu.Items[i] = std::string(items[i].Shown()).substr(0, 20);
}

uint16_t MenuItemsThatFit(int top) {
  return static_cast<uint16_t>(std::clamp((GetMaxY() - top) / kPitch, 0, int{kMaxItems}));
}

uint16_t ListMenu(PopupList& menu) {
  // A list with no items is not drawn and chooses nothing.
  if (menu.Count == 0) return 0;
  const uint16_t n = std::min(menu.Count, kMaxItems);
  // An item reaches kPitch rows below the one before; the last one's band
  // ends at T + kPitch N, the box 10 rows lower.
  if (menu.Top + kPitch * n > GetMaxY()) menu.Top = std::max(0, GetMaxY() - kPitch * n - 10);
  const MenuGeometry g{menu.Left, menu.Top, menu.Width, n};
  const int bottom = g.T + kPitch * g.N + 10;

  PopupOpened(g.L, g.T, g.L + g.W, bottom, &menu);
  HideMouse();
  menu.Back = CaptureImage(g.L, g.T, g.L + g.W, bottom, true);

  // The highlight bar: W - 4 columns by 26 rows, a first column of 0 and
  // yellow everywhere else, cut from a yellow bar drawn on the blanked area.
  SetFillStyle(SolidFill, 14);
  Bar(g.L + 1, g.T, g.L + g.W - 2, g.T + 25);
  SavedImage high = CaptureImage(g.L, g.T, g.L + g.W - 5, g.T + 25, true);
  menu.HighImage = high.Image;

  DrawBevelBox(g.L + 1, g.T + 1, g.L + g.W - 1, bottom - 1, 7, false);
  for (uint16_t k = 1; k <= g.N; ++k) DrawHzText(g.L + 10, g.T + 15 + kPitch * (k - 1), menu.Items[k - 1], 8);

  menu.Left += 3;
  uint16_t current = 1;
  bool done = false;
  // The mouse takes the highlight over only once it has moved from here.
  int refX = MouseState.X, refY = MouseState.Y;
  MouseState.Buttons = 0;
  ToggleHighlight(g, high, current);
  ShowMouse();
  PollMouseAndKey();

  while (!done) {
    switch (MouseState.Buttons) {
      case kLeft:
      case kBoth:
      case kEnter:
        done = true;
        do {
          PollMouseAndKey();
        } while (MouseState.Buttons != 0);
        break;
      case kRight:
      case kEsc:
        done = true;
        current = 0;
        break;
      case kUp:
      case kDown: {
        const uint16_t next = MouseState.Buttons == kUp ? (current <= 1 ? g.N : static_cast<uint16_t>(current - 1))
                                                        : (current == g.N ? 1 : static_cast<uint16_t>(current + 1));
        MoveHighlight(g, high, current, next);
        current = next;
        PollMouseAndKey();
        refX = MouseState.X;
        refY = MouseState.Y;
        break;
      }
      case 0:
        PollMouseAndKey();
        if (MouseState.X == refX && MouseState.Y == refY) break;
        while (MouseState.Buttons == 0) {
          const uint16_t under = ItemUnderPointer(g);
          if (under != current) {
            MoveHighlight(g, high, current, under);
            current = under;
          }
          PollMouseAndKey();
        }
        break;
      default:
        PollMouseAndKey();
        refX = MouseState.X;
        refY = MouseState.Y;
        break;
    }
  }

  ShowMouse();
  FreeImage(high);
  menu.HighImage = nullptr;
  return current;
}

namespace {

// The entry of the item K chosen from Menu, or nullptr.
const MenuItemEntry* EntryOf(const MenuTable& menu, uint16_t k) {
  return menu.Items && k >= 1 && k <= menu.Count ? &menu.Items[k - 1] : nullptr;
}

uint16_t OpenMenu(const MenuTable& menu) {
  const bool english = TextLanguage() == Language::English && menu.English.Width > 0;
  if (english) SetUpMenu(*menu.Record, menu.English.Left, menu.English.Top, menu.English.Width, menu.Texts, menu.Count);
  else SetUpMenu(*menu.Record, menu.Left, menu.Top, menu.Width, menu.Texts, menu.Count);
  return ListMenu(*menu.Record);
}

}  // namespace

uint16_t RunMenu(const MenuTable& menu) {
  const uint16_t k = OpenMenu(menu);
  const MenuItemEntry* item = EntryOf(menu, k);
  uint16_t sub = 0;
  const MenuItemEntry* subItem = nullptr;
  if (item && item->Sub) {
    sub = OpenMenu(*item->Sub);
    subItem = EntryOf(*item->Sub, sub);
    if (subItem && subItem->WhileOpen) subItem->WhileOpen(0);
    if (item->WhileOpen) item->WhileOpen(sub);
    CloseMenu(*item->Sub->Record);
  } else if (item && item->WhileOpen) {
    item->WhileOpen(0);
  }
  CloseMenu(*menu.Record);
  if (item && item->AfterClose) item->AfterClose(sub);
  if (subItem && subItem->AfterClose) subItem->AfterClose(0);
  return k;
}

void CloseMenu(PopupList& menu) {
  HideMouse();
  RestoreImage(menu.Back, menu.Left - 3, menu.Top);
  ShowMouse();
  menu.Back = SavedImage{};
  PopupClosed("a menu", &menu);
}
