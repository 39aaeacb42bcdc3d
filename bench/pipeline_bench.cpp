// What the road from profile to scene file costs for a solid of the full 1300 facets: the spin,
// the net transform, the vertex normals and the scene file, each on its own and all together.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/model.h"
#include "scene/scene_writer.h"
#include "scene/vertex_normals.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "solid/spin.h"
#include "tests/support/solid_arrays.h"
#include "xform/matrix.h"

namespace {

// The model arrays at their start-up capacities, a texture and a transform with every kind of
// step, as a session would have them.
struct Model {
  modelarrays::Arrays arrays;  // at the start-up capacities: 1300 facets
  char texture[4][81] = {"", "COLOR Red", "PHONG 1.0", ""};
  std::string scenePath;

  Model() {
    for (int k = 1; k <= 3; ++k) TextureString[k] = texture[k];
    BoundingClearance = 0.1f;

    // 14 profile points: 13 bands, so 100 segments make exactly 1300 facets.
    NumProfilePoints = 14;
    for (int k = 0; k < 14; ++k)
      ProfilePoints[k] = ProfilePoint{1.0f + 0.5f * static_cast<float>(k % 4), 0.25f * k, 0, 0};
    ProfileDefined = 1;

    Matrix4 step;
    BuildScale(1, 1, 1, ScaleMatrix);
    BuildRotation(1, 0.0f, RotateMatrix);
    BuildTranslation(0, 0, 0, TranslateMatrix);
    ComposeNetMatrix();
    BuildScale(2, 1.5f, 2, step);
    PremultiplyNetMatrix(step);
    BuildRotation(1, 0.5f, step);
    PremultiplyNetMatrix(step);
    BuildTranslation(-1, -2, -3, step);
    PremultiplyNetMatrix(step);

    scenePath = (std::filesystem::temp_directory_path() / "gyrolux_pipeline_bench.dat").string();
  }
  ~Model() { std::remove(scenePath.c_str()); }
};

Model& TheModel() {
  static Model model;
  return model;
}

void Revolve1300() {
  SegmentsPerRev = 100;
  SpinModelProfile(SpinKind::Revolve);
}

void BM_SpinRevolve(benchmark::State& state) {
  TheModel();
  for (auto _ : state) {
    Revolve1300();
    benchmark::DoNotOptimize(SpunVertices[NumVertices - 1]);
  }
  state.counters["facets"] = NumFacets;
  state.counters["vertices"] = NumVertices;
}
BENCHMARK(BM_SpinRevolve);

void BM_SpinHelical(benchmark::State& state) {
  TheModel();
  for (auto _ : state) {
    // 14 points, 10 segments, 10 revolutions: 1300 facets.
    HelicalSweep(NumProfilePoints, 10, ProfilePoints, 0.5f, 10);
    benchmark::DoNotOptimize(SpunVertices[NumVertices - 1]);
  }
  state.counters["facets"] = NumFacets;
  state.counters["vertices"] = NumVertices;
}
BENCHMARK(BM_SpinHelical);

void BM_ApplyNetTransform(benchmark::State& state) {
  TheModel();
  Revolve1300();
  for (auto _ : state) {
    ApplyNetTransform();
    benchmark::DoNotOptimize(Extents[0]);
  }
  state.counters["vertices"] = NumVertices;
}
BENCHMARK(BM_ApplyNetTransform);

void BM_ComputeVertexNormals(benchmark::State& state) {
  TheModel();
  Revolve1300();
  ApplyNetTransform();
  for (auto _ : state) {
    ComputeVertexNormals();
    benchmark::DoNotOptimize(VertexNormals[0]);
  }
  state.counters["facets"] = NumFacets;
}
BENCHMARK(BM_ComputeVertexNormals);

void BM_WriteSceneText(benchmark::State& state) {
  Model& model = TheModel();
  Revolve1300();
  ApplyNetTransform();
  ComputeVertexNormals();
  uint32_t triangles = 0;
  for (auto _ : state) {
    if (!WriteSceneText(model.scenePath.c_str(), &triangles)) state.SkipWithError("write failed");
  }
  state.counters["triangles"] = triangles;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(model.scenePath));
}
BENCHMARK(BM_WriteSceneText)->Unit(benchmark::kMillisecond);

// The whole road: spin, transform, normals and the scene file.
void BM_ProfileToSceneFile(benchmark::State& state) {
  Model& model = TheModel();
  uint32_t triangles = 0;
  for (auto _ : state) {
    Revolve1300();
    ApplyNetTransform();
    ComputeVertexNormals();
    if (!WriteSceneText(model.scenePath.c_str(), &triangles)) state.SkipWithError("write failed");
  }
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_ProfileToSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
