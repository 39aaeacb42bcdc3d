// The menu engine: the bar and the pull-downs, each saving the cells it covers, with the keys
// that move the highlight and choose an item.
#include "tui/menu.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "pc/platform.h"
#include "tui/help_viewer.h"

namespace {

constexpr int16_t MenuCount = 7;
constexpr int16_t MaxItems = 7;
constexpr int16_t ListEnd = 999;  // ends a KeepOpen list

// Colours of the menus.
constexpr int LabelText = 0;        // black
constexpr int LabelBack = 7;        // light grey
constexpr int HighlightBack = 10;   // shows as green: the console keeps three background bits
constexpr int HotLetterText = 12;   // light red

struct MenuPair {
  int16_t menu;
  int16_t item;
};

struct MenuDef {
  int16_t Left;
  int16_t Top;
  int16_t Right;
  int16_t Bottom;
  int16_t ItemX[MaxItems + 1];  // 1-based
  int16_t ItemY[MaxItems + 1];  // 1-based
  int16_t Horizontal;
  int16_t ItemCount;
  int16_t Highlighted;
  const char* Labels[MaxItems + 1];  // 1-based; the second character is the hot letter
  uint8_t* SaveBuffer;
  int16_t Saved;
  MenuPair KeepOpen[MaxItems + 1];  // 1-based, ended by {ListEnd, ListEnd}
};

// The fixed part of one menu, from which BuildMenus fills the table. A menu's labels end at
// the first null entry and its KeepOpen list at the first ListEnd pair, so a menu grows by one
// item by adding its label here.
struct MenuSource {
  int16_t left;
  int16_t top;
  int16_t horizontal;
  const char* labels[MaxItems + 1];
  MenuPair keepOpen[MaxItems + 1];
};

constexpr MenuPair End = {ListEnd, ListEnd};

const MenuSource Sources[MenuCount + 1] = {
    {},  // menus are numbered from 1
    {2, 1, 1,
     {" Profile ", " Spin ", " XForm ", " View ", " DAT ", " Info ", " Quit ", nullptr},
     {End}},
    {2, 3, 0,
     {" Draw     ", " Edit     ", " X_Snap   ", " Y_Snap   ", " Read     ", " Save     ",
      nullptr},
     {{1, 1}, End}},
    {11, 3, 0, {" Revolve  ", " Helical  ", " Settings ", nullptr}, {{1, 2}, End}},
    {11, 6, 0, {" EmptyMenu ", nullptr}, {End}},
    {11, 7, 0,
     {" Revolutions        ", " Pitch              ", " Number_Of_Segments ", nullptr},
     {{1, 2}, {3, 3}, End}},
    {17, 3, 0, {" Scale     ", " Translate ", " Rotate    ", " Original  ", nullptr},
     {{1, 3}, End}},
    {30, 3, 0,
     {" Bounding_Clearance ", " Generate           ", " Texture            ",
      " Clear_Texture      ", " Export             ", nullptr},
     {{1, 5}, End}},
};

MenuDef Menus[MenuCount + 1];  // 1-based
int16_t MenusBuilt = 0;
int16_t ActiveMenu = 0;

int16_t LabelLength(const char* label) { return static_cast<int16_t>(std::strlen(label)); }

// Fills the menu table, computes every menu's geometry and allocates its save buffer. The
// buffers stay for the whole run; without one the program cannot go on.
void BuildMenus() {
  for (int16_t i = 1; i <= MenuCount; ++i) {
    const MenuSource& source = Sources[i];
    MenuDef& m = Menus[i];
    m = MenuDef{};
    m.Left = source.left;
    m.Top = source.top;
    m.Horizontal = source.horizontal;
    m.ItemCount = 0;
    while (m.ItemCount < MaxItems && source.labels[m.ItemCount] != nullptr) {
      m.Labels[m.ItemCount + 1] = source.labels[m.ItemCount];
      ++m.ItemCount;
    }
    for (int k = 0; k < MaxItems; ++k) {
      m.KeepOpen[k + 1] = source.keepOpen[k];
      if (source.keepOpen[k].menu == ListEnd) break;
    }
    m.KeepOpen[MaxItems] = End;  // a full list still ends
    m.Highlighted = 1;

    if (m.Horizontal == 1) {
      m.ItemX[1] = m.Left;
      m.ItemY[1] = m.Top;
      for (int16_t j = 2; j <= m.ItemCount; ++j) {
        m.ItemX[j] = static_cast<int16_t>(m.ItemX[j - 1] + LabelLength(m.Labels[j - 1]));
        m.ItemY[j] = m.Top;
      }
      m.Right = static_cast<int16_t>(m.ItemX[m.ItemCount] + LabelLength(m.Labels[m.ItemCount]) - 1);
      m.Bottom = m.Top;
    } else {
      for (int16_t j = 1; j <= m.ItemCount; ++j) {
        m.ItemX[j] = m.Left;
        m.ItemY[j] = static_cast<int16_t>(m.Top + j - 1);
      }
      m.Right = static_cast<int16_t>(m.Left + LabelLength(m.Labels[1]) - 1);
      m.Bottom = static_cast<int16_t>(m.Top + m.ItemCount - 1);
    }

    // For a pull-down this is its rectangle; for the bar, ItemCount times its single row.
    int bytes = (m.Right - m.Left + 1) * m.ItemCount * 2;
    m.SaveBuffer = static_cast<uint8_t*>(HeapAlloc(static_cast<std::size_t>(bytes)));
    if (m.SaveBuffer == nullptr) {
      clrscr();
      ttyprintf("Sorry, can't allocate buffers for menu %d, quitting\n", i);
      ttyprintf("%d\n", bytes);
      EndProgram(0);
    }
    m.Saved = 0;
  }
}

// Writes the hot letter of item j of menu i on the given background.
void WriteHotLetter(const MenuDef& m, int16_t j, int background) {
  textcolor(HotLetterText);
  textbackground(background);
  gotoxy(m.ItemX[j] + 1, m.ItemY[j]);
  cprintf("%c", m.Labels[j][1]);
  textcolor(LabelText);
}

// Draws menu i with item h highlighted, saving the cells under it if it was not drawn yet.
void DrawMenu(int16_t i, int16_t h) {
  MenuDef& m = Menus[i];
  ActiveMenu = i;
  if (m.Saved == 0) gettext(m.Left, m.Top, m.Right, m.Bottom, m.SaveBuffer);
  m.Highlighted = h;

  TextInfo before;
  gettextinfo(&before);

  textbackground(LabelBack);
  textcolor(LabelText);
  if (m.Horizontal == 1) gotoxy(m.Left, m.Top);
  for (int16_t j = 1; j <= m.ItemCount; ++j) {
    if (m.Horizontal == 0) gotoxy(m.Left, m.ItemY[j]);
    textbackground(j == h ? HighlightBack : LabelBack);
    cprintf("%s", m.Labels[j]);
  }
  for (int16_t j = 1; j <= m.ItemCount; ++j) WriteHotLetter(m, j, j == h ? HighlightBack : LabelBack);

  textattr(before.attribute);
  m.Saved = 1;
}

// Puts back the cells under menu i if it is drawn.
void CloseMenu(int16_t i) {
  MenuDef& m = Menus[i];
  if (m.Saved != 1) return;
  puttext(m.Left, m.Top, m.Right, m.Bottom, m.SaveBuffer);
  m.Saved = 0;
}

// Moves the highlight of the active menu from one item to another.
void MoveHighlight(int16_t from, int16_t to) {
  MenuDef& m = Menus[ActiveMenu];
  TextInfo before;
  gettextinfo(&before);

  textbackground(LabelBack);
  textcolor(LabelText);
  gotoxy(m.ItemX[from], m.ItemY[from]);
  cprintf("%s", m.Labels[from]);
  WriteHotLetter(m, from, LabelBack);

  textbackground(HighlightBack);
  textcolor(LabelText);
  gotoxy(m.ItemX[to], m.ItemY[to]);
  cprintf("%s", m.Labels[to]);
  WriteHotLetter(m, to, HighlightBack);

  m.Highlighted = to;
  textattr(before.attribute);
}

// Waits for a key and reads its 16-bit code.
int ReadKey() {
  while (bioskey(1) == 0) {
  }
  return bioskey(0) & 0xFFFF;
}

// Takes keys for the active menu until one chooses an item, Esc or a neighbouring menu.
void MenuKeyLoop(int16_t* resultMenu, int16_t* resultItem) {
  for (;;) {
    MenuDef& m = Menus[ActiveMenu];
    int key = ReadKey();
    bool bar = m.Horizontal == 1;

    if (key == pckeys::F1) {
      ShowHelp(ActiveMenu, m.Highlighted);
      continue;
    }
    if (key == pckeys::Esc) {
      *resultMenu = ActiveMenu;
      *resultItem = 0;
      return;
    }
    if (key == pckeys::Enter) {
      *resultMenu = ActiveMenu;
      *resultItem = m.Highlighted;
      return;
    }
    if (key == pckeys::Up || (bar && key == pckeys::Left)) {
      MoveHighlight(m.Highlighted, m.Highlighted == 1 ? m.ItemCount
                                                      : static_cast<int16_t>(m.Highlighted - 1));
      continue;
    }
    if (key == pckeys::Down || (bar && key == pckeys::Right)) {
      MoveHighlight(m.Highlighted, m.Highlighted == m.ItemCount
                                       ? int16_t{1}
                                       : static_cast<int16_t>(m.Highlighted + 1));
      continue;
    }
    if (key == pckeys::Left || key == pckeys::Right) {  // in a pull-down
      *resultMenu = ActiveMenu;
      *resultItem = key == pckeys::Left ? ToLeftMenu : ToRightMenu;
      return;
    }
    int ch = key & 0xFF;
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
      int upper = std::toupper(ch);
      for (int16_t j = 1; j <= m.ItemCount; ++j) {
        if (static_cast<unsigned char>(m.Labels[j][1]) == upper) {
          MoveHighlight(m.Highlighted, j);
          *resultMenu = ActiveMenu;
          *resultItem = j;
          return;
        }
      }
    }
    // Any other key means nothing here.
  }
}

}  // namespace

// Shows menu with item highlighted and the menus it keeps open, closing the others, then runs
// the keys until the user chooses.
void OpenMenu(int16_t menu, int16_t item, int16_t* resultMenu, int16_t* resultItem) {
  if (MenusBuilt == 0) {
    BuildMenus();
    MenusBuilt = 1;
  }
  for (int16_t i = 1; i <= MenuCount; ++i) {
    for (const MenuPair* pair = &Menus[menu].KeepOpen[1];; ++pair) {
      if (pair->menu == ListEnd) {
        CloseMenu(i);
        break;
      }
      if (pair->menu == i) {
        DrawMenu(i, pair->item);
        break;
      }
    }
  }
  DrawMenu(menu, item);
  MenuKeyLoop(resultMenu, resultItem);
}
