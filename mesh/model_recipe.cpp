// The model's settings as a recipe.
#include "mesh/model_recipe.h"

#include "model/export_settings.h"
#include "model/model.h"

Recipe RecipeFromModel() {
  const ExportSettingValues& e = ExportSettings;
  Recipe r;
  RecipeSweep& sweep = r.sweep;
  sweep.helical = LastSpinHelical != 0;
  sweep.segments = e.segments;
  sweep.angle = e.angle;
  sweep.smoothAngle = e.smoothAngle;
  sweep.pitch = DeltaYPerRev;
  sweep.revolutions = NumRevolutions;
  sweep.wireFrame = e.wireFrame == ExportWireFrame::Path ? WireFrame::Path : WireFrame::Meridian;
  sweep.ends = e.springEnds == ExportSpringEnds::Ground   ? SpringEnds::Ground
               : e.springEnds == ExportSpringEnds::Closed ? SpringEnds::Closed
                                                          : SpringEnds::Open;
  sweep.taper = e.taper;
  sweep.pitchToGiven = e.pitchToGiven;
  sweep.pitchTo = e.pitchTo;

  SurfaceShaping& shape = r.shaping;
  shape.sides = e.sides;
  shape.cornerRadius = e.cornerRadius;
  shape.twist = e.twist;
  shape.ribs = e.ribs;
  shape.ribDepth = e.ribDepth;
  shape.waves = e.waves;
  shape.waveDepth = e.waveDepth;
  shape.knurlPitch = e.knurlPitch;
  shape.knurlDepth = e.knurlDepth;
  shape.knurlAngle = e.knurlAngle;
  shape.fade = e.reliefFade;
  r.reliefImage = e.reliefImage;
  if (!r.reliefImage.empty()) {
    shape.imageDepth = e.reliefDepth;
    shape.imageWidth = e.reliefWidth;
    shape.imageHeight = e.reliefHeight;
  }

  ProfileShape& profile = r.profile;
  profile.spline = e.spline;
  profile.tolerance = e.tolerance;
  profile.wall = e.wall;
  profile.wallSide = e.wallSide == ExportWallSide::Outside  ? WallSide::Outside
                     : e.wallSide == ExportWallSide::Centre ? WallSide::Centre
                                                            : WallSide::Inside;
  profile.rim = e.rim == ExportRim::Round ? RimShape::Round : RimShape::Flat;

  r.thread.spec = e.thread;
  r.thread.from = e.threadFrom;
  r.thread.to = e.threadTo;
  r.thread.internal = e.threadInner;
  r.thread.clearance = e.threadClearance;

  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) r.transform[row][column] = NetMatrix.m[row + 1][column + 1];
  r.up = e.up == ExportUpAxis::Y ? RecipeUp::Y : e.up == ExportUpAxis::Z ? RecipeUp::Z : RecipeUp::FormatOwn;
  r.colorGiven = e.colorGiven;
  for (int k = 0; k < 3; ++k) r.color[k] = e.color[k];
  return r;
}

SolidProfile ModelProfile() {
  SolidProfile profile;
  for (int i = 0; i < NumProfilePoints; ++i) profile.points.push_back({ProfilePoints[i].X, ProfilePoints[i].Y});
  return profile;
}
