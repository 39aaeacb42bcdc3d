// The glTF writer: the mesh's arrays laid into one buffer, described with tinygltf and
// serialised by it. This is the one file that holds tinygltf's implementation.
#define TINYGLTF_IMPLEMENTATION
#include "scene/tinygltf_config.h"

#include "scene/gltf_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include "mesh/mesh_check.h"
#include "scene/formats.h"
#include "model/version.h"

// The buffer takes the mesh's arrays as they lie in memory: glTF's floats are little-endian and
// tightly packed, as they are here.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Vec3f) == 12 && sizeof(Vec2f) == 8);

namespace {

// glTF's numbers for what the accessors and buffer views hold.
constexpr int ArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int ElementArrayBuffer = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;

// The largest buffer the writer makes: the GLB header's 32-bit total length must hold the buffer
// and the JSON beside it, and tinygltf's base64 encoder takes a 32-bit length. A quarter of the
// range is kept for the JSON and for base64's growth by a third.
constexpr uint64_t BufferLimit = 3ull << 30;

// The vertex numbers a 16-bit index holds: 65535 itself is reserved by glTF.
constexpr std::size_t MaxShortIndexVertices = 65535;

bool AllFinite(const std::vector<Vec3f>& points) {
  for (const Vec3f& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// Appends raw bytes to the buffer and describes them with a buffer view; returns its number.
int AddBufferView(tinygltf::Model* model, const void* data, std::size_t size, int target) {
  std::vector<unsigned char>& buffer = model->buffers[0].data;
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = size;
  view.target = target;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), bytes, bytes + size);
  model->bufferViews.push_back(view);
  return static_cast<int>(model->bufferViews.size()) - 1;
}

int AddAccessor(tinygltf::Model* model, int view, int componentType, int type, std::size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = 0;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  model->accessors.push_back(accessor);
  return static_cast<int>(model->accessors.size()) - 1;
}

// The triangles' corners as indices of the given width.
template <typename Index>
std::vector<Index> CornerIndices(const Mesh& mesh) {
  std::vector<Index> indices;
  indices.reserve(mesh.triangles.size() * 3);
  for (const auto& t : mesh.triangles)
    for (uint32_t corner : t) indices.push_back(static_cast<Index>(corner));
  return indices;
}

}  // namespace

bool EncodeGltf(const Mesh& mesh, GltfContainer container, const LinearColor& baseColor,
                std::vector<unsigned char>* bytes, std::string* error) {
  bytes->clear();
  const std::size_t vertices = mesh.positions.size();
  if (vertices == 0 || mesh.triangles.empty()) {
    *error = "the mesh has no triangles, so there is nothing to write";
    return false;
  }
  if (!AllFinite(mesh.positions) || !AllFinite(mesh.normals)) {
    *error = "a coordinate is not a finite number (the solid is too large to write)";
    return false;
  }
  const bool shortIndices = vertices <= MaxShortIndexVertices;
  const uint64_t indexBytes = static_cast<uint64_t>(mesh.triangles.size()) * 3 * (shortIndices ? 2 : 4);
  const uint64_t bufferBytes = static_cast<uint64_t>(vertices) * (12 + 12 + 8) + indexBytes;
  if (bufferBytes > BufferLimit) {
    *error = "the mesh is too large for a glTF file (its buffer would pass 3 GB); use fewer "
             "segments or write STL";
    return false;
  }

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = ProgramNameAndVersion;
  model.buffers.resize(1);
  model.buffers[0].data.reserve(static_cast<std::size_t>(bufferBytes));

  // Attributes first: their sizes are multiples of 4, so every view starts 4-aligned.
  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  int view = AddBufferView(&model, mesh.positions.data(), vertices * sizeof(Vec3f), ArrayBuffer);
  int position = AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  // The bounds are the positions' own floats, so readers find them exact.
  double low[3], high[3];
  MeshBounds(mesh, low, high);
  model.accessors[position].minValues.assign(low, low + 3);
  model.accessors[position].maxValues.assign(high, high + 3);
  primitive.attributes["POSITION"] = position;

  view = AddBufferView(&model, mesh.normals.data(), vertices * sizeof(Vec3f), ArrayBuffer);
  primitive.attributes["NORMAL"] =
      AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  view = AddBufferView(&model, mesh.uvs.data(), vertices * sizeof(Vec2f), ArrayBuffer);
  primitive.attributes["TEXCOORD_0"] =
      AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertices);

  const std::size_t corners = mesh.triangles.size() * 3;
  if (shortIndices) {
    std::vector<uint16_t> indices = CornerIndices<uint16_t>(mesh);
    view = AddBufferView(&model, indices.data(), indices.size() * 2, ElementArrayBuffer);
    primitive.indices = AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                    TINYGLTF_TYPE_SCALAR, corners);
  } else {
    std::vector<uint32_t> indices = CornerIndices<uint32_t>(mesh);
    view = AddBufferView(&model, indices.data(), indices.size() * 4, ElementArrayBuffer);
    primitive.indices = AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                    TINYGLTF_TYPE_SCALAR, corners);
  }

  tinygltf::Material material;
  material.name = SurfaceName;
  material.pbrMetallicRoughness.baseColorFactor = {baseColor.r, baseColor.g, baseColor.b, 1.0};
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 0.5;
  material.doubleSided = !CheckMesh(mesh).Closed();
  model.materials.push_back(material);
  primitive.material = 0;

  tinygltf::Mesh gltfMesh;
  gltfMesh.name = SolidName;
  gltfMesh.primitives.push_back(primitive);
  model.meshes.push_back(gltfMesh);
  tinygltf::Node node;
  node.name = SolidName;
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  std::ostringstream stream;
  tinygltf::TinyGLTF writer;
  const bool binary = container == GltfContainer::Binary;
  if (!writer.WriteGltfSceneToStream(&model, stream, /*prettyPrint=*/!binary, binary) || !stream) {
    *error = "the glTF data could not be put together";
    return false;
  }
  const std::string text = stream.str();
  bytes->assign(text.begin(), text.end());
  return true;
}
