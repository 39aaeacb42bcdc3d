// The model's settings as mesh options.
#include "mesh/model_mesh.h"

#include "model/export_settings.h"
#include "model/model.h"

// Takes a snapshot of the model's global profile, spin, export and matrix settings as the options
// BuildMesh reads, checking no ranges here and leaving shading on and lines empty, which marks the
// profile as given.
MeshOptions MeshOptionsFromModel() {
  MeshOptions options;
  for (int i = 0; i < NumProfilePoints; ++i)
    options.profile.push_back({ProfilePoints[i].X, ProfilePoints[i].Y});
  options.segments = ExportSegments();
  // Pitch and revolutions are copied for a revolve too, where MeshOptions gives them no meaning.
  options.helical = LastSpinHelical != 0;
  options.pitch = DeltaYPerRev;
  options.revolutions = NumRevolutions;
  // A helix sweeps whole turns; the angle is a revolve's.
  options.angle = options.helical ? 360.0 : ExportSettings.angle;
  options.smoothAngle = ExportSettings.smoothAngle;
  SurfaceShaping& shape = options.shaping;
  shape.sides = ExportSettings.sides;
  shape.cornerRadius = ExportSettings.cornerRadius;
  shape.twist = ExportSettings.twist;
  shape.ribs = ExportSettings.ribs;
  shape.ribDepth = ExportSettings.ribDepth;
  shape.waves = ExportSettings.waves;
  shape.waveDepth = ExportSettings.waveDepth;
  shape.knurlPitch = ExportSettings.knurlPitch;
  shape.knurlDepth = ExportSettings.knurlDepth;
  shape.knurlAngle = ExportSettings.knurlAngle;
  shape.fade = ExportSettings.reliefFade;
  ProfileShape& profile = options.shape;
  profile.spline = ExportSettings.spline;
  profile.tolerance = ExportSettings.tolerance;
  profile.wall = ExportSettings.wall;
  // The two enums are matched by name, not cast; a value other than Outside or Centre falls
  // through to Inside.
  profile.wallSide = ExportSettings.wallSide == ExportWallSide::Outside  ? WallSide::Outside
                     : ExportSettings.wallSide == ExportWallSide::Centre ? WallSide::Centre
                                                                          : WallSide::Inside;
  profile.rim = ExportSettings.rim == ExportRim::Round ? RimShape::Round : RimShape::Flat;
  // NetMatrix is read from index 1, so transform[0][3], the shift along x, comes from m[1][4]; the
  // affine transform has no fourth row to fill.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      options.transform[row][column] = NetMatrix.m[row + 1][column + 1];
  return options;
}
