// The software renderer: a Mesh into an RGBA picture, with a depth buffer, Gouraud shading from
// the mesh's own normals (split render vertices keep creases sharp), two lights that move with
// the eye and an ambient term, over a soft vertical gradient, optionally with the triangle
// edges drawn over the surface.
//
// Every step is integer arithmetic or single float operations without fused multiply-adds or
// maths-library calls beyond sqrt, so a mesh gives the same pixels in every build.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"
#include "render/camera.h"

// A picture, row by row from the top; each pixel is R, G, B, A in memory order (R in the low
// byte of the uint32_t on the little-endian machines that the program runs on).
struct RenderImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct RenderStyle {
  // The surface's colour in display values, 0 to 1 (the lights and ambient term scale it).
  float color[3] = {0.80f, 0.70f, 0.52f};
  // Skip triangles that face away from the eye: right for a closed, outward mesh, and faster.
  // Otherwise both sides are drawn, the back side in a cooler colour.
  bool cullBackFaces = false;
  // Draw the triangle edges over the surface.
  bool edges = false;
  // Samples per pixel along each side: 1, or 2 for 2 x 2 samples averaged into each pixel,
  // which smooths the solid's outline and its creases.
  int supersample = 1;
  // The overhang colour: every face whose normal points downward (against +Y, the solid's up)
  // more steeply than overhangAngle degrees from the vertical is drawn in overhangColor,
  // but for the faces that lie flat at the mesh's lowest height (the base on the plate). The
  // rule takes each triangle's own normal, from its corners, so shaping and threads show.
  bool paintOverhang = false;
  double overhangAngle = 45.0;
  float overhangColor[3] = {0.86f, 0.12f, 0.10f};
};

// The samples per side that a picture of this size is drawn with: 2 x 2 up to 640 x 480 pixels,
// where it costs about twice one sample (bench/render_bench), and one for larger pictures,
// whose pixels are small enough.
constexpr int SupersampleFor(int width, int height) {
  return static_cast<int64_t>(width) * height <= 640 * 480 ? 2 : 1;
}

// The background at row y of a picture height rows high, as RenderImage stores it.
uint32_t BackgroundPixel(int y, int height);

// Packs R, G, B into a pixel with full alpha.
constexpr uint32_t PackPixel(uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16 | 0xFF000000u;
}

// Draws meshes into pictures, keeping its buffers between pictures of one size.
class Renderer {
 public:
  // Renders mesh (which must have normals, one per position) into image, resized to
  // width x height (each 1 to 16384). The mesh may be empty: the picture is the background.
  void Render(const Mesh& mesh, const OrbitCamera& camera, const RenderStyle& style, int width,
              int height, RenderImage* image);

 private:
  // Draws the mesh at one sample per pixel into image (width x height), over the background,
  // or, as samples for a smaller picture, leaving the pixels the surface misses unset (their
  // depth stays 0); edges are edgeWidth pixels wide.
  void Draw(const Mesh& mesh, const OrbitCamera& camera, const RenderStyle& style, int width, int height,
            bool background, float edgeWidth, RenderImage* image);
  RenderImage samples_;
  struct ScreenVertex {
    int32_t x, y;  // 1/16 pixel
    float inverseDepth;
  };
  std::vector<float> depth_;
  std::vector<ScreenVertex> screen_;
  std::vector<float> front_, back_;  // per vertex R, G, B, 0 to 255
  std::vector<float> overhang_;      // per vertex, lit in the overhang colour
};
