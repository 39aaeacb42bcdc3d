// The batch's preview picture.
#include "app/preview.h"

#include <cmath>

#include "app/build_lines.h"
#include "devices/snapshot.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/model_recipe.h"
#include "model/model.h"
#include "pc/platform.h"
#include "render/renderer.h"

bool WritePreview(const Mesh& mesh, bool closed, const PreviewRequest& request, std::string* error) {
  OrbitCamera camera;
  camera.start = request.view;
  double min[3], max[3];
  MeshBounds(mesh, min, max);
  camera.Frame(min, max);
  RenderStyle style;
  style.cullBackFaces = closed;
  style.supersample = SupersampleFor(request.width, request.height);
  style.paintOverhang = request.paintOverhang;
  style.overhangAngle = request.overhangAngle;
  // --color is linear light; the renderer shades display values (gamma about 2).
  if (request.colorGiven)
    for (int k = 0; k < 3; ++k) style.color[k] = std::sqrt(request.color[k]);
  Renderer renderer;
  RenderImage image;
  renderer.Render(mesh, camera, style, request.width, request.height, &image);
  const std::string png = snapshot::EncodeRgbPng(image.width, image.height, image.pixels.data());
  if (png.empty()) {
    *error = "cannot encode the preview picture " + request.path;
    return false;
  }
  SaveFile* save = SaveOpen(request.path.c_str());
  if (save == nullptr) {
    *error = CantCreate(request.path);
    return false;
  }
  SaveWrite(save, png.data(), png.size());
  if (!SaveCommit(save)) {
    *error = WriteError(request.path);
    return false;
  }
  return true;
}

bool WriteModelPreview(const PreviewRequest& request, std::string* error) {
  // The classic solid's own segments, as Spin-Settings gives them.
  Recipe recipe = RecipeFromModel();
  recipe.sweep.segments = SegmentsPerRev;
  Solid build = BuildSolid(recipe, ModelProfile(), SolidInputs{});
  if (!build.Built()) {
    *error = std::string("cannot draw the preview: ") +
             (build.refusal.stage == SolidStage::Mesh ? MeshErrorText(build.refusal.mesh) : "no solid");
    return false;
  }
  return WritePreview(build.mesh, build.facts.Closed(), request, error);
}
