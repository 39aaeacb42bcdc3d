// The software renderer's speed: a closed mesh of 100,000 triangles (a torus-like ring of a
// 50-point circle swept at 1000 segments) into a 1280 x 960 picture, from the starting view
// and with the edges drawn, on one core; and the panel's 480 x 360 picture, at one sample a
// pixel and supersampled 2 x 2.
#include <benchmark/benchmark.h>

#include <cmath>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "render/renderer.h"

namespace {

MeshBuild Ring() {
  MeshOptions o;
  constexpr int Points = 50;
  for (int i = 0; i <= Points; ++i) {
    const double t = 2.0 * M_PI * (i % Points) / Points;
    o.profile.push_back({2.0 + std::cos(t), std::sin(t)});
  }
  o.segments = 1000;
  return BuildMesh(o);
}

void RenderRing(benchmark::State& state, bool cull, bool edges, int supersample = 1, int width = 1280,
                int height = 960) {
  const MeshBuild build = Ring();
  OrbitCamera camera;
  double min[3], max[3];
  MeshBounds(build.mesh, min, max);
  camera.Frame(min, max);
  RenderStyle style;
  style.cullBackFaces = cull;
  style.edges = edges;
  style.supersample = supersample;
  Renderer renderer;
  RenderImage image;
  for (auto _ : state) {
    renderer.Render(build.mesh, camera, style, width, height, &image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["triangles"] = static_cast<double>(build.mesh.triangles.size());
}

void BM_Render100kClosed(benchmark::State& state) { RenderRing(state, true, false); }
BENCHMARK(BM_Render100kClosed)->Unit(benchmark::kMillisecond);

void BM_Render100kTwoSided(benchmark::State& state) { RenderRing(state, false, false); }
BENCHMARK(BM_Render100kTwoSided)->Unit(benchmark::kMillisecond);

void BM_Render100kEdges(benchmark::State& state) { RenderRing(state, true, true); }
BENCHMARK(BM_Render100kEdges)->Unit(benchmark::kMillisecond);

// The panel's and the preview's pictures: 480 x 360, at one sample a pixel and at 2 x 2.
void BM_Render100kPanel(benchmark::State& state) { RenderRing(state, true, false, 1, 480, 360); }
BENCHMARK(BM_Render100kPanel)->Unit(benchmark::kMillisecond);

void BM_Render100kPanelSupersampled(benchmark::State& state) { RenderRing(state, true, false, 2, 480, 360); }
BENCHMARK(BM_Render100kPanelSupersampled)->Unit(benchmark::kMillisecond);

// The preview's own size, 640 x 480, both ways.
void BM_Render100kPreview(benchmark::State& state) { RenderRing(state, true, false, 1, 640, 480); }
BENCHMARK(BM_Render100kPreview)->Unit(benchmark::kMillisecond);

void BM_Render100kPreviewSupersampled(benchmark::State& state) { RenderRing(state, true, false, 2, 640, 480); }
BENCHMARK(BM_Render100kPreviewSupersampled)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
