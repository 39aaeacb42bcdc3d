// The batch's report as one JSON object, for scripts: what was written and the facts of its mesh.
#pragma once
#include <string>

#include "app/build_options.h"
#include "mesh/mesh_builder.h"
#include "mesh/printability.h"

// The exact volume of the solid that a revolve of the profile sweeps, before its curve is cut
// into chords, through the net transform: Pappus's centroid theorem, V = angle x (integral of x
// over the profile's area). False when there is no such solid to measure: a helix, a profile
// that neither closes on itself nor ends on the axis at both ends, or one that reaches to the
// other side of the axis.
bool RevolveExactVolume(const MeshOptions& options, const MeshNotes& notes, double* volume);

// The report of a modern format's file:
//   {"format": "stl", "file": "vase.stl", "triangles": 2400, "vertices": 1202, "closed": true,
//    "boundary_edges": 0, "volume": 12.34, "surface_area": 56.7,
//    "bounds": {"min": [x, y, z], "max": [x, y, z]}, "exact_volume": 12.36, "mass_g": 0.0153}
// with exact_volume only where RevolveExactVolume has one (notes are the builder's of a plain
// sweep; null for one it did not make alone, such as a threaded revolve), and mass_g only with a density (--density) (a
// model unit taken as a millimetre). An open surface has volume (and mass) null. Numbers are the shortest text that reads back as the same
// double; no line break.
// What the report says of the file beside its mesh; every command that writes a file fills one.
struct JsonReportFile {
  std::string format;  // the format's --format name
  std::string file;
  bool densityGiven = false;
  double density = 0;  // grams per cubic centimetre
};
// With printability (gyrolux build's report), a "printability" object follows: null where the
// solid is not measured (PrintabilityGap), else
//   {"overhang_limit": 45, "overhangs": [{"from": 10, "to": 15.77, "angle": 60}],
//    "base_area": 314.16, "height": 30, "stands": true, "centre_of_mass_height": 14.2,
//    "min_wall": 2}
// its angles in degrees to a hundredth, min_wall null for a solid that is not hollow.
std::string JsonReport(const JsonReportFile& file, const MeshOptions& options, const Mesh& mesh,
                       const MeshFacts& facts, const MeshNotes* notes, const Printability* printability = nullptr);
// The same, for gyrolux build's options.
std::string JsonReport(const BuildOptions& o, const MeshOptions& options, const Mesh& mesh,
                       const MeshFacts& facts, const MeshNotes* notes, const Printability* printability = nullptr);

// The report of a STEP file:
//   {"format": "step", "file": "vase.step", "solids": 1, "faces": 12, "closed": true,
//    "volume": 12.36, "exact_volume": 12.36}
// volume is the written solid's, as OpenCASCADE measures it (null for an open surface);
// exact_volume is RevolveExactVolume's of the profile the mesh would be swept from.
std::string StepJsonReport(const JsonReportFile& file, int solids, int faces, double volume, bool hasExact,
                           double exactVolume);
