// Shared records of the control panel: a menu and its items, the static tables every menu screen
// is described by.
#ifndef TARNVALE_INCLUDE_MENU_H
#define TARNVALE_INCLUDE_MENU_H

#include <cstdint>

// One menu: where it stands and which item the gun is on. Layout pixels (320 x 200).
#pragma pack(push, 1)
struct CP_iteminfo
{
    int16_t x;          // left edge of the gun column; item text starts at x + textoffset
    int16_t y;          // top of item 0's text; item i is at y + 13 * i
    int16_t count;      // number of items
    int16_t current;    // current item; -1 = none chosen yet
    int16_t textoffset; // distance from x to the text
};
#pragma pack(pop)
static_assert(sizeof(CP_iteminfo) == 10, "a menu record is 10 packed bytes");

// Characters of an item label, with its terminating zero.
constexpr int MenuLabelSize = 36;

// One item of a menu.
struct CP_itemtype
{
    int16_t active;             // 0 disabled (cannot be reached), 1 normal, 2 highlighted colour,
                                // 3 reachable but drawn as an item that cannot be started
    char label[MenuLabelSize];  // the item's text (may be empty: spacer rows)
    int (*action)(int);         // called with 0 when the item is chosen, or null
};

#endif
