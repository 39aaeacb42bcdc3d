// The menu bar and its pull-downs.
#pragma once
#include <cstdint>

constexpr int16_t ToLeftMenu = 1001;   // result item: Left arrow in a pull-down
constexpr int16_t ToRightMenu = 1002;  // result item: Right arrow in a pull-down

// Shows menu with item highlighted, together with the menus it keeps open, runs the keys and
// returns the chosen pair: an item 1..n, 0 for Esc, or ToLeftMenu / ToRightMenu.
void OpenMenu(int16_t menu, int16_t item, int16_t* resultMenu, int16_t* resultItem);
