// The form engine: a blue panel of fields over the main screen, moved through with the arrow
// keys and edited with the line editor.
#include "tui/form.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/model.h"
#include "pc/platform.h"
#include "tui/help_viewer.h"
#include "tui/line_editor.h"
#include "tui/wait_key.h"

namespace {

// Screen places, (column, row) of the whole screen, inside the main frame.
constexpr int PanelLeft = 2, PanelTop = 2, PanelRight = 79, PanelBottom = 24;
constexpr int TitleRow = 2;
constexpr int FirstFactRow = 3;
constexpr int FirstFieldRow = 7;
constexpr int LabelColumn = 4;
constexpr int ValueColumn = 26;
constexpr int BarLeft = 3, BarRight = 78;
constexpr int MoreColumn = 69;  // "more above" and "more below" end in column 78
constexpr int StatusRow = 20;
constexpr int QuestionRow = 21;
constexpr int MessageRow = 22;  // and the row under it
constexpr int KeysRow = 24;
constexpr int TextColumn = 3;
constexpr int TextWidth = 75;  // columns 3 to 77

// Colours: the Info screen's panel, the menus' highlight.
constexpr int Blue = 1;
constexpr int Green = 2;
constexpr int Black = 0;
constexpr int LightCyan = 11;
constexpr int LightRed = 12;
constexpr int Yellow = 14;
constexpr int White = 15;

constexpr int ScreenBytes = 4010;

int ReadKey() {
  while (bioskey(1) == 0) {
  }
  return bioskey(0) & 0xFFFF;
}

// Writes text at (x, y) of the screen in the given colours, cut to width characters and padded
// with blanks to it.
void Put(int x, int y, int foreground, int background, const char* text, int width) {
  textcolor(foreground);
  textbackground(background);
  gotoxy(x, y);
  cprintf("%-*.*s", width, width, text);
}

struct Rows {
  const FormField* fields[FormMaxFields];
  int count = 0;  // fields; the last item is row count
};

Rows Gather(const Form& form) {
  Rows rows;
  for (std::size_t g = 0; g < form.groupCount; ++g)
    for (std::size_t f = 0; f < form.groups[g]->count && rows.count < FormMaxFields; ++f)
      rows.fields[rows.count++] = &form.groups[g]->fields[f];
  return rows;
}

// Draws one row (a field or the last item) at its screen row, highlighted or not.
void DrawRow(const Form& form, const Rows& rows, int index, int screenRow, bool highlighted) {
  const int labelColor = highlighted ? Black : White;
  const int valueColor = highlighted ? Black : Yellow;
  const int background = highlighted ? Green : Blue;
  Put(BarLeft, screenRow, labelColor, background, "", LabelColumn - BarLeft);
  if (index == rows.count) {
    Put(LabelColumn, screenRow, labelColor, background, form.lastItem, BarRight - LabelColumn + 1);
    return;
  }
  const FormField& field = *rows.fields[index];
  Put(LabelColumn, screenRow, labelColor, background, field.label, ValueColumn - LabelColumn);
  char value[FormValueWidth + 1] = "";
  field.show(value, sizeof value);
  Put(ValueColumn, screenRow, valueColor, background, value, BarRight - ValueColumn + 1);
}

// The rows in view from first, the highlight on current, the scroll marks and the status.
void DrawList(const Form& form, const Rows& rows, int first, int current) {
  const int total = rows.count + 1;
  for (int k = 0; k < FormVisibleRows; ++k) {
    const int index = first + k;
    if (index < total)
      DrawRow(form, rows, index, FirstFieldRow + k, index == current);
    else
      Put(BarLeft, FirstFieldRow + k, White, Blue, "", BarRight - BarLeft + 1);
  }
  // Words in the rows just above and below the view when fields lie beyond it (the screen's
  // glyphs show no arrows for the control codes).
  Put(MoreColumn, FirstFieldRow - 1, LightCyan, Blue, first > 0 ? "more above" : "", 10);
  Put(MoreColumn, FirstFieldRow + FormVisibleRows, LightCyan, Blue,
      first + FormVisibleRows < total ? "more below" : "", 10);
  char status[TextWidth + 1] = "";
  if (form.status != nullptr) form.status(status, sizeof status);
  Put(TextColumn, StatusRow, LightCyan, Blue, status, TextWidth);
}

void DrawPanel(const Form& form) {
  window(PanelLeft, PanelTop, PanelRight, PanelBottom);
  textbackground(Blue);
  clrscr();
  window(1, 1, 80, 25);
  Put(TextColumn, TitleRow, White, Blue, form.title, TextWidth);
  for (int k = 0; k < 3; ++k)
    if (form.facts[k] != nullptr) Put(LabelColumn, FirstFactRow + k, Yellow, Blue, form.facts[k], TextWidth - 1);
  Put(TextColumn, KeysRow, LightCyan, Blue,
      "Up Down choose   Enter change   F1 help   F10 write   Esc leave", TextWidth);
}

// Edits the field shown at screenRow. Returns why a value typed was refused (the setting then
// keeps its value), or the empty text.
std::string EditField(const Form& form, const FormField& field, int screenRow) {
  Put(TextColumn, QuestionRow, White, Blue, field.question, TextWidth);
  Put(ValueColumn, screenRow, Black, Green, "", BarRight - ValueColumn + 1);
  // F1 inside the entry field shows this field's help: the line editor asks for the section of
  // the current menu item, which stands for the field while it is edited.
  const int16_t menu = CurrentMenu, item = CurrentItem;
  CurrentMenu = form.helpMenu;
  CurrentItem = field.helpItem;
  char text[FormEntryWidth + 2];
  const int width = field.width < 1 ? 1 : field.width > FormEntryWidth ? FormEntryWidth : field.width;
  const bool entered =
      EditLine(ValueColumn, static_cast<int16_t>(screenRow), static_cast<int16_t>(width), 7, 0, text) != 0;
  CurrentMenu = menu;
  CurrentItem = item;
  Put(TextColumn, QuestionRow, White, Blue, "", TextWidth);
  if (!entered || text[0] == '\0') return "";  // Esc, or Enter on an untouched field: no change
  char why[80] = "";
  if (field.take(text, why, sizeof why)) return "";
  return why;
}

// The refusal in the program's words, wrapped at a word end over the two message rows, and the
// wait for a key.
void ShowRefusal(const std::string& why) {
  constexpr std::size_t Width = TextWidth;
  std::string message = why + ", value not changed, hit any key";
  std::string second;
  if (message.size() > Width) {
    std::size_t cut = message.rfind(' ', Width);
    if (cut == std::string::npos) cut = Width;
    second = message.substr(message[cut] == ' ' ? cut + 1 : cut);
    message.resize(cut);
  }
  Put(TextColumn, MessageRow, LightRed, Blue, message.c_str(), TextWidth);
  Put(TextColumn, MessageRow + 1, LightRed, Blue, second.c_str(), TextWidth);
  const std::string& last = second.empty() ? message : second;
  gotoxy(TextColumn + static_cast<int>(last.size() < Width ? last.size() : Width - 1),
         second.empty() ? MessageRow : MessageRow + 1);
  WaitForAnyKey();
  Put(TextColumn, MessageRow, LightRed, Blue, "", TextWidth);
  Put(TextColumn, MessageRow + 1, LightRed, Blue, "", TextWidth);
}

}  // namespace

FormEnd RunForm(const Form& form) {
  void* saved = HeapAlloc(ScreenBytes);
  if (!saved) {
    gotoxy(2, 20);
    ttyprintf("Can't allocate memory for the form, Hit key. ");
    WaitForAnyKey();
    return FormEnd::Left;
  }
  TextInfo state;
  gettextinfo(&state);
  gettext(1, 1, 80, 25, saved);

  const Rows rows = Gather(form);
  const int total = rows.count + 1;
  int current = 0, first = 0;
  DrawPanel(form);
  FormEnd end = FormEnd::Left;
  for (;;) {
    if (current < first) first = current;
    if (current >= first + FormVisibleRows) first = current - FormVisibleRows + 1;
    DrawList(form, rows, first, current);
    const int screenRow = FirstFieldRow + current - first;
    gotoxy(LabelColumn, screenRow);
    const int key = ReadKey();
    if (key == pckeys::Esc) {
      end = FormEnd::Left;
      break;
    }
    if (key == pckeys::F10 || (key == pckeys::Enter && current == rows.count)) {
      end = FormEnd::Done;
      break;
    }
    if (key == pckeys::Up) {
      current = current == 0 ? total - 1 : current - 1;
    } else if (key == pckeys::Down) {
      current = current == total - 1 ? 0 : current + 1;
    } else if (key == pckeys::Home) {
      current = 0;
    } else if (key == pckeys::End) {
      current = total - 1;
    } else if (key == pckeys::F1) {
      ShowHelp(form.helpMenu, current == rows.count ? form.lastItemHelp : rows.fields[current]->helpItem);
    } else if (key == pckeys::Enter) {
      const std::string why = EditField(form, *rows.fields[current], screenRow);
      if (!why.empty()) {
        DrawList(form, rows, first, current);
        ShowRefusal(why);
      }
    }
  }

  puttext(1, 1, 80, 25, saved);
  window(1, 1, 80, 25);
  textattr(state.attribute);
  HeapFree(saved);
  return end;
}
