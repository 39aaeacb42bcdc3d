// What the classic scene file costs beside the bare cost of saving its bytes: a classic build of
// 2400 triangles (Profile-Read, Spin-Revolve, the net transform, the vertex normals and the scene
// file) against a program that only writes the same bytes safely (a temporary file, fsync,
// rename, fsync of the folder), side by side in one run. The goal is a ratio of at most 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/model.h"
#include "profile/profile_file.h"
#include "scene/scene_writer.h"
#include "scene/vertex_normals.h"
#include "solid/revolve.h"
#include "solid/spin.h"
#include "tests/support/solid_arrays.h"
#include "xform/matrix.h"

namespace {

namespace fs = std::filesystem;

// 13 points away from the axis and 100 segments: 1200 four-sided facets, 2400 triangles.
constexpr int ProfilePointCount = 13;
constexpr int16_t Segments = 100;

struct Setup {
  modelarrays::Arrays arrays;
  char texture[4][81] = {"", "COLOR Red", "PHONG 1.0", ""};
  fs::path folder;
  std::string profilePath, scenePath, copyPath;
  std::string sceneBytes;  // the scene file as the classic build writes it

  Setup() {
    for (int k = 1; k <= 3; ++k) TextureString[k] = texture[k];
    BoundingClearance = 0.1f;
    ScreenMaxX = 639;
    ScreenMaxY = 479;
    BuildScale(1, 1, 1, NetMatrix);
    folder = fs::temp_directory_path() / ("gyrolux-classic-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    profilePath = (folder / "vase.prf").string();
    scenePath = (folder / "vase.dat").string();
    copyPath = (folder / "copy.dat").string();
    std::FILE* f = std::fopen(profilePath.c_str(), "w");
    std::fprintf(f, "%5d  %12.5f  %12.5f\n", ProfilePointCount, 0.01, 0.01);
    for (int k = 0; k < ProfilePointCount; ++k) {
      const int pixelX = 100 + 40 * (k % 4), pixelY = 400 - 25 * k;
      std::fprintf(f, "%5d  %5d  %5d  %12.5f  %12.5f\n", k, pixelX, pixelY, pixelX * 0.01,
                   2.39 - pixelY * 0.01);
    }
    std::fclose(f);
  }
  ~Setup() { fs::remove_all(folder); }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// The classic build from the profile file to the scene file; false when a step failed.
bool ClassicBuild(const Setup& s, uint32_t* triangles) {
  static ProfileFileData data;
  if (ReadProfileFile(s.profilePath.c_str(), &data)) return false;
  TakeProfileIntoModel(data);
  SegmentsPerRev = Segments;
  SpinModelProfile(SpinKind::Revolve);
  ApplyNetTransform();
  ComputeVertexNormals();
  return WriteSceneText(s.scenePath.c_str(), triangles);
}

void BM_ClassicBuildOf2400Triangles(benchmark::State& state) {
  Setup& s = TheSetup();
  uint32_t triangles = 0;
  for (auto _ : state)
    if (!ClassicBuild(s, &triangles)) state.SkipWithError("the build failed");
  state.counters["triangles"] = triangles;
  state.counters["bytes"] = static_cast<double>(fs::file_size(s.scenePath));
}
BENCHMARK(BM_ClassicBuildOf2400Triangles)->Unit(benchmark::kMillisecond);

// The same bytes, already in memory, saved the safe way with nothing else to do.
bool WriteBytesSafely(const std::string& bytes, const std::string& target, const fs::path& folder) {
  std::string temp = (folder / ".copy-XXXXXX").string();
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return ok;
}

void BM_SameBytesWrittenSafely(benchmark::State& state) {
  Setup& s = TheSetup();
  uint32_t triangles = 0;
  if (!ClassicBuild(s, &triangles)) state.SkipWithError("the build failed");
  std::FILE* f = std::fopen(s.scenePath.c_str(), "rb");
  std::string bytes(static_cast<std::size_t>(fs::file_size(s.scenePath)), '\0');
  const bool read = f != nullptr && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f != nullptr) std::fclose(f);
  if (!read) state.SkipWithError("cannot read the scene file");
  for (auto _ : state)
    if (!WriteBytesSafely(bytes, s.copyPath, s.folder)) state.SkipWithError("the write failed");
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SameBytesWrittenSafely)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
