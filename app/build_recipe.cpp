// The batch's options as a recipe.
#include "app/build_recipe.h"

#include "model/model.h"
#include "xform/matrix.h"
#include "xform/xform_commands.h"

void TransformOfSteps(const std::vector<TransformStep>& steps, double transform[3][4]) {
  // The start-up transform, composed as XForm-Original composes it; then each step is
  // premultiplied as the XForm command of its kind does to the net matrix.
  Matrix4 scale, rotate, translate, rotateScale, net, step;
  BuildScale(1.0f, 1.0f, 1.0f, scale);
  BuildRotation(1, 0.0f, rotate);
  BuildTranslation(0.0f, 0.0f, 0.0f, translate);
  MatrixProduct(rotate, scale, rotateScale);
  MatrixProduct(translate, rotateScale, net);
  for (const TransformStep& s : steps) {
    switch (s.kind) {
      case TransformStep::Scale: BuildScale(s.value[0], s.value[1], s.value[2], step); break;
      // BuildTranslation moves points by its negated arguments, so the solid moves as given.
      case TransformStep::Translate: BuildTranslation(-s.value[0], -s.value[1], -s.value[2], step); break;
      case TransformStep::Rotate: BuildRotation(s.axis, XFormRotationRadians(s.value[0]), step); break;
    }
    const Matrix4 previous = net;
    MatrixProduct(step, previous, net);
  }
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) transform[row][column] = net.m[row + 1][column + 1];
}

Recipe RecipeOfBuild(const BuildOptions& o) {
  Recipe r;
  r.source.path = o.profile;
  r.source.svgPath = o.svgPath;
  r.source.axisGiven = o.axisGiven;
  r.source.axisX = o.axisX;
  r.profile = o.profileShape;

  RecipeSweep& sweep = r.sweep;
  sweep.helical = o.helical;
  sweep.segments = o.segmentsGiven ? static_cast<int>(o.segments) : RecipeSweep::FromTolerance;
  sweep.angle = o.angle;
  sweep.smoothAngle = o.smoothAngle;
  sweep.pitch = o.pitch;
  sweep.revolutions = static_cast<int>(o.revolutions);
  sweep.wireFrame = o.spring.frame;
  sweep.ends = o.spring.ends;
  sweep.taper = o.spring.taper;
  sweep.pitchToGiven = o.spring.pitchToGiven;
  sweep.pitchTo = o.spring.pitchTo;

  r.shaping = o.shape.shaping;
  r.reliefImage = o.shape.reliefImage;
  if (!r.reliefImage.empty()) {
    r.shaping.imageDepth = o.shape.reliefDepth;
    r.shaping.imageWidth = o.shape.reliefWidth;
    r.shaping.imageHeight = o.shape.reliefHeight;
  }

  if (o.threading.given) {
    r.thread.spec = o.threading.name;
    r.thread.from = o.threading.from;
    r.thread.to = o.threading.to;
    r.thread.internal = o.threading.internal;
    r.thread.clearance = o.threading.clearance;
    r.thread.starts = static_cast<int>(o.threading.starts);
    r.thread.leftHand = o.threading.leftHand;
  }

  // gyrolux thread's standard part: the thread's settings above, the part's own here.
  if (o.part.made) {
    r.part.made = true;
    r.part.kind = o.part.kind;
    r.part.head = o.part.head;
    r.part.layFlat = o.part.layFlat || o.part.pair;
    r.part.length = o.part.length;
  }

  TransformOfSteps(o.steps, r.transform);
  r.up = o.up == UpAxis::Z ? RecipeUp::Z : RecipeUp::Y;
  r.colorGiven = o.colorGiven;
  r.color[0] = o.color.r;
  r.color[1] = o.color.g;
  r.color[2] = o.color.b;
  return r;
}
