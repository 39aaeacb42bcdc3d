// What a modern mesh at full resolution costs: the 14-point walled vase swept at 4096 segments,
// built, checked and written as binary STL, each on its own and all together. The same vase
// against another modeller, whole process against whole process, is
// bench/vase_vs_openscad.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "scene/exporters.h"

namespace {

MeshOptions VaseAt4096() {
  MeshOptions o;
  o.profile = {{0, -1.6}, {1, -1.6}, {1.4, -1.2}, {1.6, -0.6}, {1.5, 0},   {1.1, 0.6}, {0.8, 1.2},
               {0.9, 1.6}, {0.8, 1.6}, {0.7, 1.2}, {1, 0.6},   {1.4, 0}, {1.2, -1.2}, {0, -1.4}};
  o.segments = 4096;
  return o;
}

std::string StlPath() {
  return (std::filesystem::temp_directory_path() / "gyrolux_mesh_bench.stl").string();
}

void BM_BuildVase(benchmark::State& state) {
  const MeshOptions options = VaseAt4096();
  for (auto _ : state) {
    MeshBuild build = BuildMesh(options);
    benchmark::DoNotOptimize(build.mesh.triangles.data());
  }
}
BENCHMARK(BM_BuildVase)->Unit(benchmark::kMillisecond);

// The mesh as the batch builds it for STL: positions only, no normals or UVs.
MeshOptions UnshadedVaseAt4096() {
  MeshOptions o = VaseAt4096();
  o.shading = false;
  return o;
}

void BM_BuildUnshadedVase(benchmark::State& state) {
  const MeshOptions options = UnshadedVaseAt4096();
  for (auto _ : state) {
    MeshBuild build = BuildMesh(options);
    benchmark::DoNotOptimize(build.mesh.triangles.data());
  }
}
BENCHMARK(BM_BuildUnshadedVase)->Unit(benchmark::kMillisecond);

void BM_CheckVase(benchmark::State& state) {
  const MeshBuild build = BuildMesh(UnshadedVaseAt4096());
  for (auto _ : state) benchmark::DoNotOptimize(CheckMesh(build.mesh).volume);
}
BENCHMARK(BM_CheckVase)->Unit(benchmark::kMillisecond);

// The safe save included: the file is complete on disk before it replaces the old one.
void BM_WriteVaseStl(benchmark::State& state) {
  const MeshBuild build = BuildMesh(UnshadedVaseAt4096());
  const std::string path = StlPath();
  ExportOptions options;
  options.up = DefaultUpAxis(ExportFormat::Stl);
  std::string refusal;
  for (auto _ : state)
    if (WriteExport(ExportFormat::Stl, path.c_str(), build.mesh, options, &refusal) != ExportResult::Written)
      state.SkipWithError("the STL was not written");
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteVaseStl)->Unit(benchmark::kMillisecond);

// glTF: the buffer laid out and serialised by tinygltf in memory, then saved.
void BM_WriteVaseGlb(benchmark::State& state) {
  const MeshBuild build = BuildMesh(VaseAt4096());
  const std::string path = StlPath() + ".glb";
  std::string refusal;
  for (auto _ : state)
    if (WriteExport(ExportFormat::Glb, path.c_str(), build.mesh, ExportOptions{}, &refusal) != ExportResult::Written)
      state.SkipWithError("the GLB was not written");
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteVaseGlb)->Unit(benchmark::kMillisecond);

void BM_VaseToStl(benchmark::State& state) {
  const MeshOptions options = UnshadedVaseAt4096();
  const std::string path = StlPath();
  ExportOptions look;
  look.up = DefaultUpAxis(ExportFormat::Stl);
  std::string refusal;
  for (auto _ : state) {
    MeshBuild build = BuildMesh(options);
    TurnToUpAxis(look.up, &build.mesh);
    benchmark::DoNotOptimize(CheckMesh(build.mesh).volume);
    if (WriteExport(ExportFormat::Stl, path.c_str(), build.mesh, look, &refusal) != ExportResult::Written)
      state.SkipWithError("the STL was not written");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_VaseToStl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
