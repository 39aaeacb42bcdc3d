// The software renderer's speed: a closed mesh of 100,000 triangles (a torus-like ring of a
// 50-point circle swept at 1000 segments) into a 1280 x 960 picture, from the starting view
// and with the edges drawn, on one core.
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

void RenderRing(benchmark::State& state, bool cull, bool edges) {
  const MeshBuild build = Ring();
  OrbitCamera camera;
  double min[3], max[3];
  MeshBounds(build.mesh, min, max);
  camera.Frame(min, max);
  RenderStyle style;
  style.cullBackFaces = cull;
  style.edges = edges;
  Renderer renderer;
  RenderImage image;
  for (auto _ : state) {
    renderer.Render(build.mesh, camera, style, 1280, 960, &image);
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

}  // namespace

BENCHMARK_MAIN();
