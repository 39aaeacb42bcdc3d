// PENDING: placeholder until this command is built.
#include "tui/menu.h"
void OpenMenu(int16_t menu, int16_t, int16_t* resultMenu, int16_t* resultItem) { *resultMenu = menu; *resultItem = 0; }
