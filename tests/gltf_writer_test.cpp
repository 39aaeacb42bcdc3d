// The glTF writer, read back with tinygltf's reader and checked by the Khronos glTF validator.
#include "scene/gltf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "scene/tinygltf_config.h"
#include "tests/support/external_tools.h"
#include "tests/support/hand_meshes.h"
#include "tests/support/saved_bytes.h"
#include "tests/support/swept_meshes.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

// Runs the writer through SavedBytes and returns what it saved. An empty result fails the test
// with the writer's reason but is still returned, because a gtest ASSERT needs a function that
// returns void.
std::vector<unsigned char> Encoded(const Mesh& mesh, GltfContainer container,
                                   LinearColor color = DefaultSurfaceColor) {
  std::string error;
  std::vector<unsigned char> bytes = SavedBytes(
      [&](SaveFile* file) { return WriteGltf(file, mesh, container, color, nullptr, &error); });
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// Reads the bytes back with tinygltf's reader; fails the test on any error or warning.
tinygltf::Model ReadBack(const std::vector<unsigned char>& bytes, GltfContainer container) {
  tinygltf::TinyGLTF reader;
  tinygltf::Model model;
  std::string error, warning;
  // The container decides the reader: a GLB is parsed from its binary header, while the embedded
  // form is plain JSON text whose buffer travels inside it as a data URI.
  bool ok = container == GltfContainer::Binary
                ? reader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                              static_cast<unsigned>(bytes.size()))
                : reader.LoadASCIIFromString(&model, &error, &warning,
                                             reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()), "");
  EXPECT_TRUE(ok) << error;
  EXPECT_EQ(warning, "");
  return model;
}

// The elements of an accessor, copied out of its buffer view.
template <typename T>
std::vector<T> AccessorData(const tinygltf::Model& model, int index) {
  // The at() calls turn an index that is out of range, such as the -1 of an accessor without a
  // buffer view, into an exception that fails the test.
  const tinygltf::Accessor& accessor = model.accessors.at(index);
  const tinygltf::BufferView& view = model.bufferViews.at(accessor.bufferView);
  const std::vector<unsigned char>& buffer = model.buffers.at(view.buffer).data;
  const std::size_t width = tinygltf::GetComponentSizeInBytes(accessor.componentType) *
                            tinygltf::GetNumComponentsInType(accessor.type);
  EXPECT_EQ(width % sizeof(T), 0u);
  // The result counts values of T, not elements: 24 positions of three 4-byte floats are 12 bytes
  // wide each, so they give 24 * 12 / 4 = 72 floats. The view's byteStride is not consulted, so
  // the elements must lie tightly packed.
  std::vector<T> out(accessor.count * width / sizeof(T));
  EXPECT_LE(view.byteOffset + accessor.byteOffset + out.size() * sizeof(T), buffer.size());
  std::memcpy(out.data(), buffer.data() + view.byteOffset + accessor.byteOffset, out.size() * sizeof(T));
  return out;
}

// Lays the items out as one run of floats, to compare with AccessorData<float>. T must hold floats
// and nothing else, since its bytes are copied as they stand.
template <typename T>
std::vector<float> Flat(const std::vector<T>& items) {
  std::vector<float> out(items.size() * sizeof(T) / sizeof(float));
  std::memcpy(out.data(), items.data(), out.size() * sizeof(float));
  return out;
}

// Checks that the model holds exactly the mesh: one scene of one node of one mesh of one
// triangle primitive, with the mesh's positions, normals, UVs and corners.
template <typename Index>
void ExpectHoldsMesh(const tinygltf::Model& model, const Mesh& mesh, int indexType) {
  EXPECT_EQ(model.asset.version, "2.0");
  EXPECT_EQ(model.asset.generator, "GYROLUX 1.0");
  // The counts that are indexed below are asserted. A failed ASSERT leaves this function but not
  // the calling test, whose loop goes on to its next case.
  ASSERT_EQ(model.scenes.size(), 1u);
  ASSERT_EQ(model.scenes[0].nodes, std::vector<int>{0});
  ASSERT_EQ(model.nodes.size(), 1u);
  ASSERT_EQ(model.nodes[0].mesh, 0);
  ASSERT_EQ(model.meshes.size(), 1u);
  ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
  const tinygltf::Primitive& p = model.meshes[0].primitives[0];
  EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
  ASSERT_EQ(p.attributes.size(), 3u);
  const int position = p.attributes.at("POSITION"), normal = p.attributes.at("NORMAL"),
            uv = p.attributes.at("TEXCOORD_0");

  // The floats are compared for equality without a tolerance, since a glTF buffer stores them as
  // raw 32-bit values and nothing should round them.
  EXPECT_EQ(AccessorData<float>(model, position), Flat(mesh.positions));
  EXPECT_EQ(AccessorData<float>(model, normal), Flat(mesh.normals));
  EXPECT_EQ(AccessorData<float>(model, uv), Flat(mesh.uvs));
  EXPECT_EQ(model.accessors[p.indices].componentType, indexType);
  // Index has to be the type that indexType names. Were 16-bit indices read as uint32_t, two
  // corners would merge into one value and the size check below would stop at half the expected
  // count.
  std::vector<Index> corners = AccessorData<Index>(model, p.indices);
  ASSERT_EQ(corners.size(), mesh.triangles.size() * 3);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(corners[3 * t + k], mesh.triangles[t][k]) << t;

  // POSITION's bounds are the exact extremes of the positions.
  std::vector<double> low(3, std::numeric_limits<double>::infinity()), high(3, -low[0]);
  // The extremes are gathered as doubles because tinygltf returns the bounds so, and a float
  // widens to double exactly. The JSON decimals must therefore carry the whole float: 3.9f is
  // about 3.9000000954, and a bound written as 3.9 would read back as another double and fail.
  for (const Vec3f& q : mesh.positions) {
    const float c[3] = {q.x, q.y, q.z};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::fmin(low[k], c[k]);
      high[k] = std::fmax(high[k], c[k]);
    }
  }
  EXPECT_EQ(model.accessors[position].minValues, low);
  EXPECT_EQ(model.accessors[position].maxValues, high);
}

TEST(GltfWriter, BothContainersHoldTheBoxWithItsNormalsAndUvs) {
  const Mesh box = handmeshes::Box({2.0f, 3.9f, 1.25f});
  for (GltfContainer container : {GltfContainer::Binary, GltfContainer::Embedded}) {
    SCOPED_TRACE(container == GltfContainer::Binary ? "glb" : "gltf");
    std::vector<unsigned char> bytes = Encoded(box, container);
    if (container == GltfContainer::Binary) {
      // A GLB opens with a 12-byte header of magic, version and length. The size is asserted first
      // because the next check reads the first four bytes.
      ASSERT_GE(bytes.size(), 12u);
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "glTF");
      // GLB chunks are padded to four bytes, so the whole file is a multiple of four.
      EXPECT_EQ(bytes.size() % 4, 0u);
    } else {
      std::string text(bytes.begin(), bytes.end());
      // The search is for literal text, including the space after the colon, so a change in how
      // the writer spaces its JSON fails here even when the document still parses.
      EXPECT_NE(text.find("\"uri\": \"data:application/octet-stream;base64,"), std::string::npos);
    }
    tinygltf::Model model = ReadBack(bytes, container);
    ExpectHoldsMesh<uint16_t>(model, box, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  }
}

// A revolve of a profile closed on the axis and a capped helix of a circle, as the mesh
// builder makes them: seams, axis points, caps and creases all come back as they went in.
TEST(GltfWriter, RevolveAndHelixComeBackWithTheirTrianglesNormalsAndUvs) {
  for (const MeshOptions& options : sweptmeshes::RevolveAndHelix()) {
    MeshBuild build = BuildMesh(options);
    ASSERT_EQ(build.error, MeshError::None);
    SCOPED_TRACE(options.helical ? "helix" : "revolve");
    for (GltfContainer container : {GltfContainer::Binary, GltfContainer::Embedded}) {
      tinygltf::Model model = ReadBack(Encoded(build.mesh, container), container);
      ExpectHoldsMesh<uint16_t>(model, build.mesh, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
      EXPECT_FALSE(model.materials.at(0).doubleSided);  // both are closed
    }
  }
}

// Millions of triangles go through the streamed buffer: the indices in blocks, the base64 text
// in blocks with bytes carried across the arrays' ends; tinygltf finds every array as it was.
TEST(GltfWriter, ASpringOfMillionsOfTrianglesComesBackWholeInBothContainers) {
  MeshBuild build = BuildMesh(sweptmeshes::LongSpring());
  ASSERT_EQ(build.error, MeshError::None);
  // Keeps the case large enough to be worth running: at three 4-byte indices a triangle, two
  // million triangles already make 24 MB of indices.
  ASSERT_GT(build.mesh.triangles.size(), 2000000u);
  for (GltfContainer container : {GltfContainer::Binary, GltfContainer::Embedded}) {
    SCOPED_TRACE(container == GltfContainer::Binary ? "glb" : "gltf");
    tinygltf::Model model = ReadBack(Encoded(build.mesh, container), container);
    ExpectHoldsMesh<uint32_t>(model, build.mesh, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
  }
}

TEST(GltfWriter, IndicesWidenPastTheLastVertexNumberThatSixteenBitsHold) {
  // 65535 is reserved in 16-bit indices, so 65535 vertices (numbers 0..65534) are the most
  // that fit; one more needs 32 bits.
  struct Case {
    uint32_t columns, rows;
    int type;
  };
  // The two grids sit on either side of the limit: 5 x 13107 = 65535 vertices, and 2 x 32768 =
  // 65536, whose last vertex would need the reserved number.
  for (const Case& c : {Case{5, 13107, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                        Case{2, 32768, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT}}) {
    const Mesh grid = handmeshes::Grid(c.columns, c.rows);
    SCOPED_TRACE(grid.positions.size());
    tinygltf::Model model = ReadBack(Encoded(grid, GltfContainer::Binary), GltfContainer::Binary);
    // The index type is a template argument, so the value in the case has to be turned into one by
    // a branch.
    if (c.type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
      ExpectHoldsMesh<uint16_t>(model, grid, c.type);
    else
      ExpectHoldsMesh<uint32_t>(model, grid, c.type);
  }
}

TEST(GltfWriter, MaterialIsGreyOrTheGivenColourAndDoubleSidedOnlyWhenOpen) {
  struct Case {
    bool open;
    LinearColor color;
  };
  // The open box also gets a colour of its own with three different channels, so swapped channels
  // would show.
  for (const Case& c : {Case{false, DefaultSurfaceColor}, Case{true, {0.8f, 0.1f, 0.025f}}}) {
    SCOPED_TRACE(c.open ? "open" : "closed");
    tinygltf::Model model = ReadBack(
        Encoded(handmeshes::Box({1, 1, 1}, c.open), GltfContainer::Embedded, c.color),
        GltfContainer::Embedded);
    ASSERT_EQ(model.materials.size(), 1u);
    ASSERT_EQ(model.meshes.at(0).primitives.at(0).material, 0);
    const tinygltf::Material& m = model.materials[0];
    EXPECT_EQ(m.doubleSided, c.open);
    // The float channels widen to double exactly, so this comparison too demands that the JSON
    // keeps every bit of them; the fourth factor is an opaque alpha.
    EXPECT_EQ(m.pbrMetallicRoughness.baseColorFactor,
              (std::vector<double>{c.color.r, c.color.g, c.color.b, 1.0}));
    // glTF takes a missing metallicFactor as 1, so a writer that left it out would fail here.
    EXPECT_EQ(m.pbrMetallicRoughness.metallicFactor, 0.0);
  }
  // The closed case compares the default colour with itself and would pass with another grey; this
  // pins the red channel's actual value.
  EXPECT_EQ(DefaultSurfaceColor.r, 0.5f);
}

TEST(GltfWriter, RefusesCoordinatesThatAreNotFinite) {
  Mesh box = handmeshes::Box({1, 1, 1});
  box.positions[5].y = std::numeric_limits<float>::infinity();
  std::string error;
  // Counting the calls shows that the writer really ran, so the empty result comes from its
  // refusal and not from a save that never started.
  int calls = 0;
  std::vector<unsigned char> bytes = SavedBytes([&](SaveFile* file) {
    ++calls;
    return WriteGltf(file, box, GltfContainer::Binary, DefaultSurfaceColor, nullptr, &error);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(error.find("not a finite number"), std::string::npos) << error;
}

// The Khronos validator's verdict on a file: its first line, "errors N warnings N infos N",
// followed by the messages. Empty when the validator is not installed.
std::string Validate(const std::string& file) {
  // Starts as a failure, so a run that does not set the status cannot pass for a success.
  int status = -1;
  std::string report = Capture("node " + Quoted(GLTF_VALIDATOR_SCRIPT) + " " +
                                   Quoted(GLTF_VALIDATOR_DIR) + " " + Quoted(file),
                               &status);
  EXPECT_EQ(status, 0) << report;
  return report;
}

// Looks for the npm package's own manifest under the configured folder. Node itself is not looked
// for; without it the validator's run fails instead of being skipped.
bool ValidatorInstalled() {
  return std::ifstream(std::string(GLTF_VALIDATOR_DIR) + "/node_modules/gltf-validator/package.json").good();
}

TEST(GltfWriter, ValidatorFindsNoErrorsAndNoWarnings) {
  if (!ValidatorInstalled())
    GTEST_SKIP() << "gltf-validator is not installed (the npm registry could not be reached)";
  WorkFolder folder;
  folder.Enter("gltf-validator");
  struct Case {
    const char* name;
    Mesh mesh;
    GltfContainer container;
  };
  // Between them the cases cover both containers, a double-sided material, and 32-bit indices
  // through the grid's 65536 vertices.
  const Case cases[] = {
      {"box.glb", handmeshes::Box({2, 3.9f, 1}), GltfContainer::Binary},
      {"box.gltf", handmeshes::Box({2, 3.9f, 1}), GltfContainer::Embedded},
      {"open.gltf", handmeshes::Box({1, 1, 1}, true), GltfContainer::Embedded},
      {"wide.glb", handmeshes::Grid(2, 32768), GltfContainer::Binary},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = Encoded(c.mesh, c.container);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the validator opens it.
    std::ofstream(folder.Path(c.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string report = Validate(folder.Path(c.name));
    // Infos are tolerated: "errors 0 warnings 0 infos 2" is cut to "errors 0 warnings 0". If the
    // report has no " infos", find returns npos, the whole report is compared and the test fails.
    EXPECT_EQ(report.substr(0, report.find(" infos")), "errors 0 warnings 0") << c.name << "\n" << report;
  }
}

}  // namespace
