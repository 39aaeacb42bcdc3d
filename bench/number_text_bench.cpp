// The number text of the text writers, per float: the shortest decimal that reads back (3MF),
// nine significant digits (OBJ, POV-Ray) and six decimals (the header comments), each through
// std::to_chars and through printf, on the coordinates of a real mesh. Only paths that give
// the same bytes compete.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mesh/mesh_builder.h"
#include "text/number_text.h"
#include "tests/support/swept_meshes.h"

namespace {

// The coordinates of a helix of 512 segments and 8 turns, about 160,000 floats.
const std::vector<float>& Coordinates() {
  static const std::vector<float> values = [] {
    MeshOptions options = sweptmeshes::Helix();
    options.segments = 512;
    options.revolutions = 8;
    options.shading = false;
    std::vector<float> out;
    for (const Vec3f& p : BuildMesh(options).mesh.positions) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
  }();
  return values;
}

template <typename Append>
void Format(benchmark::State& state, Append append) {
  const std::vector<float>& values = Coordinates();
  std::string text;
  for (auto _ : state) {
    text.clear();
    for (float v : values) append(&text, v);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void Printf(std::string* text, const char* format, double value) {
  char digits[48];
  const int n = std::snprintf(digits, sizeof digits, format, value);
  text->append(digits, static_cast<std::size_t>(n));
}

void ShortestToChars(benchmark::State& s) { Format(s, [](std::string* t, float v) { AppendShortest(t, v); }); }
void ShortestPrintf(benchmark::State& s) { Format(s, [](std::string* t, float v) { *t += ShortestByPrintf(v); }); }
void General9ToChars(benchmark::State& s) {
  Format(s, [](std::string* t, float v) { AppendGeneral9(t, static_cast<double>(v)); });
}
void General9Printf(benchmark::State& s) {
  Format(s, [](std::string* t, float v) { Printf(t, "%.9g", static_cast<double>(v)); });
}
void Fixed6ToChars(benchmark::State& s) {
  Format(s, [](std::string* t, float v) { AppendFixed6(t, static_cast<double>(v)); });
}
void Fixed6Printf(benchmark::State& s) {
  Format(s, [](std::string* t, float v) { Printf(t, "%.6f", static_cast<double>(v)); });
}

BENCHMARK(ShortestToChars);
BENCHMARK(ShortestPrintf);
BENCHMARK(General9ToChars);
BENCHMARK(General9Printf);
BENCHMARK(Fixed6ToChars);
BENCHMARK(Fixed6Printf);

}  // namespace

BENCHMARK_MAIN();
