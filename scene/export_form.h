// DAT-Export's settings form: the fields of every group of export settings on one screen,
// opened once the file name and the format are known and before anything is written.
//
// The settings themselves are ExportSettings in model/export_settings.h. The fields are
// tables, a group per file: scene/export_fields.cpp holds segments, angle, smooth angle, up
// axis and colour; a new group is a FormFieldGroup in a file of its own and one line in
// ExportFormGroups (scene/export_form.cpp). Each field's help is the section
// "*** 75 <item>" of GYROLUX.HLP (75: the form of DAT item 5); items 1 to 9 are this file's
// and export_fields.cpp's, a new group takes the next free ten.
#pragma once
#include <string>
#include <vector>

#include "mesh/mesh_builder.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "tui/form.h"

constexpr int16_t ExportFormHelpMenu = 75;
constexpr int16_t ExportFormWriteHelp = 9;  // the last item, Write

// Shows the form for writing name in format. True for Write (F10 or Enter on Write), false for
// Esc; the settings keep what was set either way.
bool RunExportForm(const char* name, ExportFormat format);

// The format the form is open for (rows whose value depends on it read it); the POV-Ray
// scene until a form has been opened.
ExportFormat ExportFormFormat();

// The writers' options of the export settings for format: its up axis and colour.
ExportOptions ExportWriteOptions(ExportFormat format);

// "Label value" of every field, joined by "; ", as the report after writing shows them.
std::string ExportSettingsUsed(ExportFormat format);

// Every group of the form's fields, in the order it shows them.
std::vector<const FormFieldGroup*> ExportFormGroupsInOrder();

// Readers for the fields' take functions: the whole text (blanks around it allowed) as one
// finite number, or as one whole number of at most nine digits.
bool FormNumber(const char* text, double* out);
bool FormWholeNumber(const char* text, long* out);
// The one letter typed (blanks around it allowed), upper case, or '\0' when the text is not
// one letter.
char FormLetter(const char* text);

// The basic group (scene/export_fields.cpp).
extern const FormFieldGroup BasicExportFields;
// The profile fields (scene/export_fields_profile.cpp): spline, tolerance, wall, its side and rim.
extern const FormFieldGroup ProfileExportFields;
// The view field (scene/export_fields_view.cpp): the panel's overhang colour.
extern const FormFieldGroup ViewExportFields;
// The shaping fields (scene/export_fields_shape.cpp): sides, twist, ribs, waves, knurl, the relief
// image with its depth and size, fade.
extern const FormFieldGroup ShapeExportFields;
