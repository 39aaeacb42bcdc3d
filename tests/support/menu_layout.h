// The menus as the user sees them on the text screen: each menu's number, where it stands, its
// labels, and the menus drawn with it. Written out from the screen, not taken from tui/menu, so
// that a table that moved a label or a column shows in the tests of the menus and of the loop.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace menulayout {

struct Menu {
  int16_t number;
  bool horizontal;  // the bar; the others are pull-downs
  int left, top;    // the first label's cell, from 1
  std::vector<std::string> labels;
  std::vector<std::pair<int16_t, int16_t>> parents;  // drawn with it, with their highlight
};

inline const Menu Menus[] = {
    {1, true, 2, 1, {" Profile ", " Spin ", " XForm ", " View ", " DAT ", " Info ", " Quit "}, {}},
    {2, false, 2, 3,
     {" Draw     ", " Edit     ", " X_Snap   ", " Y_Snap   ", " Read     ", " Save     "},
     {{1, 1}}},
    {3, false, 11, 3, {" Revolve  ", " Helical  ", " Settings "}, {{1, 2}}},
    {5, false, 11, 7, {" Revolutions        ", " Pitch              ", " Number_Of_Segments "},
     {{1, 2}, {3, 3}}},
    {6, false, 17, 3, {" Scale     ", " Translate ", " Rotate    ", " Original  "}, {{1, 3}}},
    {7, false, 30, 3,
     {" Bounding_Clearance ", " Generate           ", " Texture            ",
      " Clear_Texture      ", " Export             "},
     {{1, 5}}},
};

inline const Menu& Bar() { return Menus[0]; }

inline const Menu& MenuNumber(int16_t number) {
  for (const Menu& m : Menus)
    if (m.number == number) return m;
  throw std::logic_error("no menu " + std::to_string(number));
}

// Column and row of item j (from 1): the bar's labels stand side by side, a pull-down's one
// under the other.
inline std::pair<int, int> ItemAt(const Menu& m, int j) {
  if (!m.horizontal) return {m.left, m.top + j - 1};
  int x = m.left;
  for (int k = 1; k < j; ++k) x += static_cast<int>(m.labels[k - 1].size());
  return {x, m.top};
}

}  // namespace menulayout
