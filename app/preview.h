// `gyrolux build ... --preview PICTURE.png`: a shaded picture of the mesh from the software
// renderer, written as PNG without POV-Ray.
#pragma once

#include <string>

#include "mesh/mesh.h"
#include "render/camera.h"

struct PreviewRequest {
  std::string path;                         // the PNG to write
  int width = 640, height = 480;            // pixels
  ViewDirection view = ViewDirection::Iso;  // where the camera starts
  bool colorGiven = false;
  float color[3] = {0, 0, 0};  // linear 0 to 1, as --color takes it
  bool paintOverhang = false;  // --preview-overhang: overhanging faces in red
  double overhangAngle = 45.0;  // --overhang
};

// Renders mesh (upright: +Y up) as the request asks and saves it as PNG over the request's
// path once complete. closed says the mesh is closed and faces outward, so back faces can be
// skipped. Returns true, or false with the batch's one-line reason in *error.
bool WritePreview(const Mesh& mesh, bool closed, const PreviewRequest& request, std::string* error);

// The same picture of the model's current solid (profile, spin settings and net transform), as
// the modern mesh builds it: the preview of a classic build.
bool WriteModelPreview(const PreviewRequest& request, std::string* error);
