// DAT-Export's own settings: what its form sets, kept for the whole session.
//
// Program-wide like the rest of the model. The recipe of the model (mesh/model_recipe: the
// solid DAT-Export writes and the one the 3D panel shows) is made from these and the spin
// settings. The form that sets them is
// scene/export_form, whose rows are tables in files of their own (scene/export_fields*.cpp):
// a new setting is a member here, its start value in ResetExportSettings, and a row there.
#pragma once
#include <cstdint>

// Which axis points up in an exported file.
enum class ExportUpAxis : int8_t {
  FormatOwn,  // the format's own: Z for STL and 3MF, Y for the others
  Y,
  Z,
};

// Where a wall lies against the drawn line, and the shape of its open ends (the batch's
// --wall-side and --rim).
enum class ExportWallSide : int8_t { Inside, Outside, Centre };
enum class ExportRim : int8_t { Flat, Round };

// A spring's wire frame and its ends (the batch's --wire-frame and --ends).
enum class ExportWireFrame : int8_t { Meridian, Path };
enum class ExportSpringEnds : int8_t { Open, Closed, Ground };

struct ExportSettingValues {
  // Segments per full turn, MinMeshSegments to MaxMeshSegments, or 0 (the start) for as many as
  // the tolerance asks, as gyrolux build chooses them without --segments.
  int segments = 0;
  double angle = 360.0;       // degrees a revolve sweeps, more than 0 and at most 360
  double smoothAngle = 60.0;  // degrees, 0 to 180: sharper turns of the profile keep a crease
  ExportUpAxis up = ExportUpAxis::FormatOwn;
  bool colorGiven = false;              // false: each format's own colour
  float color[3] = {0.5f, 0.5f, 0.5f};  // red, green, blue in linear light, each 0 to 1
  // The shaping of the modern mesh, as gyrolux build's options give it; 0 for none of each.
  int sides = 0;              // a regular polygon's sides, 3 to 1000
  double cornerRadius = 0;    // its corners' radius where the profile is widest
  double twist = 0;           // degrees from the profile's bottom to its top
  int ribs = 0;               // smooth ribs around, ribDepth high
  double ribDepth = 0;
  int waves = 0;              // smooth waves along the profile, waveDepth high
  double waveDepth = 0;
  double knurlPitch = 0, knurlDepth = 0, knurlAngle = 30;  // a diamond knurl; angle in degrees
  double reliefFade = 0;      // the reliefs fade within this distance of the ends and the rim
  // A grey image wrapped round the surface as a relief, read only when the export runs
  // (scene/export_relief.cpp): its file name as typed ("" for none), how far white pushes out,
  // and one tile's size on the surface (both 0: once round the widest ring; a height of 0: from
  // the width; square pixels either way), as gyrolux build's --relief, --relief-depth and
  // --relief-size take them.
  char reliefImage[64] = "";
  double reliefDepth = 1;
  double reliefWidth = 0, reliefHeight = 0;
  // A thread on part of a revolve (scene/export_fields_thread.cpp): the size as typed ("" for
  // none), the heights it covers, the side and the clearance, in model units.
  char thread[16] = "";
  double threadFrom = 0, threadTo = 0;
  bool threadInner = false;
  double threadClearance = 0.15;
  // A helix of a closed profile as a spring (scene/export_fields_spring.cpp).
  ExportWireFrame wireFrame = ExportWireFrame::Meridian;
  ExportSpringEnds springEnds = ExportSpringEnds::Open;
  double taper = 0;          // change of radius per turn
  bool pitchToGiven = false;
  double pitchTo = 0;        // the pitch at the end, changing evenly from Spin-Settings' Pitch
  // The profile stage (scene/export_fields_profile.cpp): a smooth curve through the points, the
  // tolerance its curves are flattened by (0: the default share of the solid's size) and a wall
  // that thickens an open profile (0 for none), all in model units.
  bool spline = false;
  double tolerance = 0;
  double wall = 0;
  ExportWallSide wallSide = ExportWallSide::Inside;
  ExportRim rim = ExportRim::Flat;
  // The 3D panel paints red the faces that overhang more steeply than this many degrees from
  // the vertical (scene/export_fields_view.cpp); 0 for none. The file written is the same.
  double overhangView = 0;
};

extern ExportSettingValues ExportSettings;

// The start-up values (called by SetStartUpDefaults).
void ResetExportSettings();
