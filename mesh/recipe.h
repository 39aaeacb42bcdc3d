// A recipe: one value that says how to make a modern solid, with every default in one place.
// Every face fills one (the batch's command line, `gyrolux thread`, `gyrolux view`, DAT-Export's
// form, the panels, the page's download) and hands it to the one pipeline (mesh/solid_pipeline),
// so the same settings make the same solid on every face.
#pragma once
#include <string>

#include "mesh/profile_shape.h"
#include "mesh/spring_sweep.h"
#include "mesh/surface_shaping.h"
#include "mesh/thread_parts.h"

// Where the profile comes from. The source stage (source/) reads it; a face whose profile is
// the model's own leaves path empty and hands the points over.
struct RecipeSource {
  std::string path;     // a profile file, point list or SVG
  std::string svgPath;  // an SVG's path id; empty for the first one drawn
  bool axisGiven = false;
  double axisX = 0;     // the axis in the SVG document's coordinates

  bool operator==(const RecipeSource&) const = default;
};

struct RecipeSweep {
  bool helical = false;
  // Segments per turn; FromTolerance lets the profile stage choose them (a thread, whose parts
  // must share their columns to mate, takes DefaultThreadSegments instead).
  static constexpr int FromTolerance = 0;
  int segments = FromTolerance;
  double angle = 360.0;       // degrees a revolve sweeps
  double smoothAngle = 60.0;  // sharper turns of the profile keep a crease
  double pitch = 0;           // rise per turn of a helix
  int revolutions = 1;
  // A helix of a closed profile as a spring.
  WireFrame wireFrame = WireFrame::Meridian;
  SpringEnds ends = SpringEnds::Open;
  double taper = 0;
  bool pitchToGiven = false;
  double pitchTo = 0;

  bool SpringAsked() const {
    return wireFrame != WireFrame::Meridian || ends != SpringEnds::Open || taper != 0 || pitchToGiven;
  }

  bool operator==(const RecipeSweep&) const = default;
};

// A thread on part of a revolve (spec set, no part), or the thread of a standard part.
struct RecipeThread {
  std::string spec;  // "M8", "M30x2"; empty for none
  double from = 0, to = 0;  // the heights a revolve's thread covers
  bool internal = false;    // cut into the inner surface instead of raised from the outer
  double clearance = DefaultThreadClearance;
  int starts = 1;
  bool leftHand = false;

  bool Given() const { return !spec.empty(); }

  bool operator==(const RecipeThread&) const = default;
};

constexpr int DefaultThreadSegments = 64;

// A standard threaded part, made from the thread alone with no profile.
struct RecipePart {
  bool made = false;  // false: the solid is the profile's
  ThreadPartKind kind = ThreadPartKind::Rod;
  HeadKind head = HeadKind::Hex;  // a bolt's head
  double length = 0;  // a rod's, or a bolt's under its head
  bool layFlat = false;  // turned so that its largest face it can stand on lies on y = 0

  bool operator==(const RecipePart&) const = default;
};

// Which axis points up in the written file.
enum class RecipeUp { FormatOwn, Y, Z };

struct Recipe {
  RecipeSource source;
  ProfileShape profile;  // spline, tolerance, wall; segmentsFromTolerance follows from sweep
  RecipeSweep sweep;
  // The shaping, but for the relief image itself, which is read from reliefImage when the
  // solid is built (the pipeline takes it already read).
  SurfaceShaping shaping;
  std::string reliefImage;
  RecipeThread thread;
  RecipePart part;
  // The affine net transform, row by row: x' = t[0][0] x + t[0][1] y + t[0][2] z + t[0][3].
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  RecipeUp up = RecipeUp::FormatOwn;
  bool colorGiven = false;
  float color[3] = {0.5f, 0.5f, 0.5f};  // linear light, 0 to 1

  // Whether any shaping is asked for, the relief image included.
  bool Shaped() const { return shaping.Active() || !reliefImage.empty(); }

  bool operator==(const Recipe&) const = default;
};
