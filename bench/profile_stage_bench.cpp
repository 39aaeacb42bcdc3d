// What the profile stage costs before the sweep: the README's 10 cm vase (four points) smoothed
// and walled 1.6 mm thick at the default tolerance and at a thousandth of a millimetre, the
// spline alone, and the wall band on its own for a fine S-curve that bends tighter than the wall
// is thick, so that the band's clean-up has crossings to resolve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/profile_stage.h"
#include "mesh/wall_band.h"

namespace {

// docs/VASE.PRF scaled to 10 cm, as the README builds it.
MeshOptions Vase(double tolerance, double wall) {
  MeshOptions o;
  o.profile = {{0, -1.61}, {1.5, -0.61}, {0.8, 0.89}, {1.2, 1.89}};
  const double s = 28.5714;
  o.transform[0][0] = o.transform[1][1] = o.transform[2][2] = s;
  o.shading = false;
  o.shape.spline = true;
  o.shape.tolerance = tolerance;
  o.shape.wall = wall;
  o.shape.segmentsFromTolerance = true;
  return o;
}

void BM_ShapeVase(benchmark::State& state, double tolerance, double wall) {
  const MeshOptions options = Vase(tolerance, wall);
  MeshOptions shaped;
  MeshErrorDetail detail;
  for (auto _ : state) {
    ShapeProfile(options, &shaped, &detail);
    benchmark::DoNotOptimize(shaped.profile.data());
  }
  state.counters["points"] = static_cast<double>(shaped.profile.size());
  state.counters["segments"] = shaped.segments;
}
BENCHMARK_CAPTURE(BM_ShapeVase, spline_default, 0.0, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeVase, wall_default, 0.0, 1.6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShapeVase, wall_0_001mm, 0.001, 1.6)->Unit(benchmark::kMillisecond);

void BM_BuildWalledVase(benchmark::State& state) {
  const MeshOptions options = Vase(0, 1.6);
  for (auto _ : state) {
    MeshBuild build = BuildMesh(options);
    benchmark::DoNotOptimize(build.mesh.triangles.data());
  }
}
BENCHMARK(BM_BuildWalledVase)->Unit(benchmark::kMillisecond);

void BM_WallBandOfAnSCurve(benchmark::State& state) {
  std::vector<ProfileXY> s;
  const int points = static_cast<int>(state.range(0));
  for (int k = 0; k <= points; ++k) {
    const double a = M_PI * k / points;
    s.push_back({6 + 2 * std::sin(2 * a), 10 * a / M_PI});
  }
  WallOptions o;
  o.thickness = 2.5;
  o.tolerance = 1e-3;
  std::vector<ProfileXY> outline;
  for (auto _ : state) {
    WallBand(s, o, &outline);
    benchmark::DoNotOptimize(outline.data());
  }
  state.counters["outline"] = static_cast<double>(outline.size());
}
BENCHMARK(BM_WallBandOfAnSCurve)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
