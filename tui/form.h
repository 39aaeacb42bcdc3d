// A form: settings on one screen, a field a row, and a last item that ends it.
//
// The form covers the inside of the main frame with a blue panel, as the Info screen does, and
// puts the screen back as it was when it ends. Up and Down move the highlight (the menus'
// green bar) over the fields and the last item; Enter on a field edits it with the line editor
// in the field's place; F1 shows the field's help section; F10, or Enter on the last item, ends
// the form with FormEnd::Done; Esc ends it with FormEnd::Left. A value that a field does not
// take gets one line "<why>, value not changed, hit any key" and the field keeps its value.
// Fields are plain rows of a table, in groups, so that each group of settings keeps its rows in
// a file of its own.
#pragma once
#include <cstddef>
#include <cstdint>

// One field of a form.
struct FormField {
  const char* label;     // at most FormLabelWidth characters ("Segments")
  int16_t helpItem;      // its help section is "*** <Form::helpMenu> <helpItem>" in GYROLUX.HLP
  int16_t width;         // the entry field, 1 to FormEntryWidth cells
  const char* question;  // shown above the keys' line while the field is edited
  // Writes the value in force as the form shows it (at most FormValueWidth characters).
  void (*show)(char* text, std::size_t size);
  // Takes a typed text that is not empty: stores the value and returns true, or leaves the
  // setting as it was, writes why into why (at most 60 characters, no full stop: "Segments
  // must be a whole number from 3 to 4096") and returns false.
  bool (*take)(const char* text, char* why, std::size_t size);
  // Whether the field's setting is in use (null: whenever its group is); a report of the
  // settings leaves out a field that is not.
  bool (*inUse)() = nullptr;
  // The long name of the batch's option that sets the same thing ("--segments"), so that a
  // field and its option are one setting under two faces.
  const char* option = nullptr;
};

// A run of fields that belong together, from one table.
struct FormFieldGroup {
  const FormField* fields;
  std::size_t count;
  // Whether the group's settings are in use (null: always); a report of the settings leaves
  // out a group that is not.
  bool (*inUse)() = nullptr;
};

constexpr int FormLabelWidth = 20;
constexpr int FormEntryWidth = 50;
constexpr int FormValueWidth = 52;
// The most field rows in view at once; a longer form scrolls under the highlight, and says
// "more above" and "more below" beside the view.
constexpr int FormVisibleRows = 12;
// The most fields a form holds.
constexpr int FormMaxFields = 64;

struct Form {
  const char* title;                       // the panel's first line ("DAT-EXPORT SETTINGS")
  const char* facts[3];                    // up to three lines under it (null: none)
  const FormFieldGroup* const* groups;     // the fields, group after group
  std::size_t groupCount;
  const char* lastItem;                    // the last item's label ("Write")
  int16_t helpMenu;                        // the menu number of the fields' help sections
  int16_t lastItemHelp;                    // the last item's help item
  // The line under the fields, worked out again after every change (null: no such line).
  void (*status)(char* text, std::size_t size);
};

enum class FormEnd { Done, Left };

// Runs the form until F10, Enter on the last item, or Esc.
FormEnd RunForm(const Form& form);
