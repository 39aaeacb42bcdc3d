// The model's settings as mesh options.
#include "mesh/model_mesh.h"

#include "model/model.h"

MeshOptions MeshOptionsFromModel() {
  MeshOptions options;
  for (int i = 0; i < NumProfilePoints; ++i)
    options.profile.push_back({ProfilePoints[i].X, ProfilePoints[i].Y});
  options.segments = SegmentsPerRev;
  options.helical = HelicalDone != 0;
  options.pitch = DeltaYPerRev;
  options.revolutions = NumRevolutions;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      options.transform[row][column] = NetMatrix.m[row + 1][column + 1];
  return options;
}
