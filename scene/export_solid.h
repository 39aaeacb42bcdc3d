// The solid DAT-Export writes: the model's recipe (mesh/model_recipe) through the one pipeline,
// for a format, and its refusals in the form's words.
#pragma once
#include <memory>
#include <string>

#include "mesh/exact_revolve.h"
#include "mesh/solid_pipeline.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "tui/form.h"

// The form's groups of the thread and the spring (scene/export_fields_thread.cpp,
// scene/export_fields_spring.cpp).
extern const FormFieldGroup ThreadExportFields;
extern const FormFieldGroup SpringExportFields;

// Whether any spring setting differs from its start (then the report after writing shows them).
bool SpringSettingsInUse();

// What the pipeline takes beside the recipe for writing format: its shading and its limit.
SolidInputs ExportSolidInputs(ExportFormat format, std::shared_ptr<const ReliefImage> image);

// The writers' options of a recipe for format: its up axis and colour.
ExportOptions RecipeWriteOptions(const Recipe& recipe, ExportFormat format);

// The model's solid for format, with the relief image already read (null for none).
Solid BuildExportSolid(ExportFormat format, std::shared_ptr<const ReliefImage> image);

// The model's exact solid, for a format of exact surfaces (STEP).
ExactRevolve PlanExportRevolve(ExportFormat format);

// A refusal in two lines, what is wrong (at most 78 characters) and what mends it (at most 64),
// in the words of the menus' settings.
void ExportRefusalLines(const SolidRefusal& refusal, std::string* what, std::string* how);
