// DAT-Export's threads and springs: the export settings' thread on a revolve, and the spring
// settings on a helix of a closed profile, built by the mesh stages that `gyrolux build` uses
// (mesh/threaded_revolve, mesh/spring_sweep) in place of the plain sweep.
#pragma once
#include <cstdint>
#include <string>

#include "mesh/mesh.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "tui/form.h"

// The form's groups for them (scene/export_fields_thread.cpp, scene/export_fields_spring.cpp).
extern const FormFieldGroup ThreadExportFields;
extern const FormFieldGroup SpringExportFields;

// Whether any spring setting differs from its start (then the report after writing shows them).
bool SpringSettingsInUse();

enum class ExportShape {
  Plain,   // the mesh builder's sweep
  Thread,  // a thread is set
  Spring,  // a helix with a spring setting, or one whose turns touch
};
ExportShape ExportShapeOf(const MeshOptions& options);

// The triangles of a thread or spring; 0 when its settings are refused.
uint64_t EstimateExportShape(const MeshOptions& options, ExportShape shape);

// Builds the thread or spring into *mesh and *facts; false with the two lines of the refusal
// (what is wrong, what mends it) when it cannot be built.
bool BuildExportShape(const MeshOptions& options, ExportShape shape, Mesh* mesh, MeshFacts* facts, std::string* what,
                      std::string* how);
