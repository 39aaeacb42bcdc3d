// The glTF writer: the JSON made by tinygltf from a model that describes the buffer without
// holding it, and the buffer written after (.glb) or inside it (.gltf) from the mesh's arrays.
// This is the one file that holds tinygltf's implementation.
#define TINYGLTF_IMPLEMENTATION
#include "scene/tinygltf_config.h"

#include "scene/gltf_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include "model/version.h"
#include "scene/formats.h"

// The buffer takes the mesh's arrays as they lie in memory: glTF's floats are little-endian and
// tightly packed, as they are here.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Vec3f) == 12 && sizeof(Vec2f) == 8);

namespace {

// glTF's numbers for what the accessors and buffer views hold.
constexpr int ArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int ElementArrayBuffer = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;

// The largest buffer the writer makes: the GLB header's 32-bit total length must hold the buffer
// and the JSON beside it, and a .gltf reader's base64 decoder commonly takes a 32-bit length. A
// quarter of the range is kept for the JSON and for base64's growth by a third.
constexpr uint64_t BufferLimit = 3ull << 30;

// The vertex numbers a 16-bit index holds: 65535 itself is reserved by glTF.
constexpr std::size_t MaxShortIndexVertices = 65535;

// Corners converted to indices per block written.
constexpr std::size_t CornersPerBlock = 1 << 15;

// The data URI's head, which tinygltf writes for an empty buffer and the base64 text follows.
constexpr const char DataUriHead[] = "data:application/octet-stream;base64,";

bool AllFinite(const std::vector<Vec3f>& points) {
  for (const Vec3f& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// One stretch of the buffer, as the mesh holds it (the indices are made as they are written).
struct Stretch {
  const void* data;  // null: the triangles' corners as indices
  std::size_t size;
};

// Describes a stretch of the buffer with a buffer view; returns its number.
int AddBufferView(tinygltf::Model* model, std::size_t offset, std::size_t size, int target) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = size;
  view.target = target;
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

// Where the buffer's bytes go: straight into the save (.glb), or as base64 text (.gltf), three
// bytes to four characters, with up to two bytes carried from one stretch to the next.
class BufferOut {
 public:
  BufferOut(SaveFile* file, bool base64) : file_(file), base64_(base64) {}
  void Put(const void* data, std::size_t size) {
    if (!base64_) {
      SaveWrite(file_, data, size);
      return;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (size > 0 && carried_ > 0 && carried_ < 3) {
      carry_[carried_++] = *p++;
      --size;
    }
    if (carried_ == 3) {
      Encode(carry_, 3);
      carried_ = 0;
    }
    const std::size_t whole = size - size % 3;
    Encode(p, whole);
    for (std::size_t k = whole; k < size; ++k) carry_[carried_++] = p[k];
  }
  // The last bytes, padded with '=' as base64 ends.
  void Finish() {
    if (base64_ && carried_ > 0) {
      unsigned char last[3] = {carry_[0], static_cast<unsigned char>(carried_ > 1 ? carry_[1] : 0), 0};
      char text[4];
      Quad(last, text);
      if (carried_ == 1) text[2] = '=';
      text[3] = '=';
      SaveWrite(file_, text, 4);
      carried_ = 0;
    }
  }

 private:
  static void Quad(const unsigned char* in, char* out) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out[0] = Alphabet[in[0] >> 2];
    out[1] = Alphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
    out[2] = Alphabet[((in[1] & 0x0f) << 2) | (in[2] >> 6)];
    out[3] = Alphabet[in[2] & 0x3f];
  }
  // Encodes a multiple of three bytes, in blocks of text.
  void Encode(const unsigned char* p, std::size_t size) {
    constexpr std::size_t BlockBytes = 3 << 14;
    char text[BlockBytes / 3 * 4];
    while (size > 0) {
      const std::size_t n = std::min(size, BlockBytes);
      for (std::size_t i = 0; i < n; i += 3) Quad(p + i, text + i / 3 * 4);
      SaveWrite(file_, text, n / 3 * 4);
      p += n;
      size -= n;
    }
  }
  SaveFile* file_;
  bool base64_;
  unsigned char carry_[3] = {};
  int carried_ = 0;
};

// The triangles' corners as indices of the given width, a block at a time.
template <typename Index>
void PutIndices(const Mesh& mesh, BufferOut* out) {
  Index block[CornersPerBlock];
  std::size_t filled = 0;
  for (const auto& t : mesh.triangles) {
    for (uint32_t corner : t) block[filled++] = static_cast<Index>(corner);
    if (filled + 3 > CornersPerBlock) {
      out->Put(block, filled * sizeof(Index));
      filled = 0;
    }
  }
  out->Put(block, filled * sizeof(Index));
}

void Put32(SaveFile* file, uint32_t value) {
  unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  SaveWrite(file, bytes, 4);
}

}  // namespace

bool WriteGltf(SaveFile* file, const Mesh& mesh, GltfContainer container,
               const LinearColor& baseColor, const MeshFacts* facts, std::string* error) {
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
  const std::size_t corners = mesh.triangles.size() * 3;
  const uint64_t indexBytes = static_cast<uint64_t>(corners) * (shortIndices ? 2 : 4);
  const uint64_t bufferBytes = static_cast<uint64_t>(vertices) * (12 + 12 + 8) + indexBytes;
  if (bufferBytes > BufferLimit) {
    *error = "the mesh is too large for a glTF file (its buffer would pass 3 GB); use fewer "
             "segments or write STL";
    return false;
  }

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = ProgramNameAndVersion;
  // The buffer is described with no bytes in it; its length goes into the JSON below.
  model.buffers.resize(1);

  // Attributes first: their sizes are multiples of 4, so every view starts 4-aligned.
  const Stretch stretches[] = {{mesh.positions.data(), vertices * sizeof(Vec3f)},
                               {mesh.normals.data(), vertices * sizeof(Vec3f)},
                               {mesh.uvs.data(), vertices * sizeof(Vec2f)},
                               {nullptr, static_cast<std::size_t>(indexBytes)}};
  std::size_t offset = 0;
  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  int view = AddBufferView(&model, offset, stretches[0].size, ArrayBuffer);
  offset += stretches[0].size;
  int position = AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  // The bounds are the positions' own floats, so readers find them exact.
  double low[3], high[3];
  MeshBounds(mesh, low, high);
  model.accessors[position].minValues.assign(low, low + 3);
  model.accessors[position].maxValues.assign(high, high + 3);
  primitive.attributes["POSITION"] = position;

  view = AddBufferView(&model, offset, stretches[1].size, ArrayBuffer);
  offset += stretches[1].size;
  primitive.attributes["NORMAL"] =
      AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertices);
  view = AddBufferView(&model, offset, stretches[2].size, ArrayBuffer);
  offset += stretches[2].size;
  primitive.attributes["TEXCOORD_0"] =
      AddAccessor(&model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertices);
  view = AddBufferView(&model, offset, stretches[3].size, ElementArrayBuffer);
  primitive.indices = AddAccessor(
      &model, view, shortIndices ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
      TINYGLTF_TYPE_SCALAR, corners);

  tinygltf::Material material;
  material.name = SurfaceName;
  material.pbrMetallicRoughness.baseColorFactor = {baseColor.r, baseColor.g, baseColor.b, 1.0};
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 0.5;
  material.doubleSided = !(facts != nullptr ? facts->Closed() : CheckMesh(mesh).Closed());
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

  // tinygltf's JSON (keys in order, as its JSON library keeps them), with the buffer's length
  // put in: the .glb compact, the .gltf indented by two, as tinygltf writes each.
  std::ostringstream stream;
  tinygltf::TinyGLTF writer;
  const bool binary = container == GltfContainer::Binary;
  if (!writer.WriteGltfSceneToStream(&model, stream, /*prettyPrint=*/!binary, /*writeBinary=*/false) ||
      !stream) {
    *error = "the glTF data could not be put together";
    return false;
  }
  nlohmann::json json = nlohmann::json::parse(stream.str(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.contains("buffers")) {
    *error = "the glTF data could not be put together";
    return false;
  }
  json["buffers"][0]["byteLength"] = bufferBytes;
  if (binary) json["buffers"][0].erase("uri");
  std::string text = json.dump(binary ? -1 : 2);

  BufferOut out(file, /*base64=*/!binary);
  if (binary) {
    // The GLB header, the JSON chunk padded with spaces, the BIN chunk padded with zeros.
    const std::size_t jsonPadded = (text.size() + 3) / 4 * 4;
    text.resize(jsonPadded, ' ');
    const uint64_t binPadded = (bufferBytes + 3) / 4 * 4;
    SaveWrite(file, "glTF", 4);
    Put32(file, 2);
    Put32(file, static_cast<uint32_t>(12 + 8 + jsonPadded + 8 + binPadded));
    Put32(file, static_cast<uint32_t>(jsonPadded));
    Put32(file, 0x4E4F534A);  // "JSON"
    SaveWrite(file, text.data(), text.size());
    Put32(file, static_cast<uint32_t>(binPadded));
    Put32(file, 0x004E4942);  // "BIN\0"
  } else {
    // The text up to the data URI's closing quote, then the base64 text, then the rest.
    const std::size_t head = text.find(DataUriHead);
    if (head == std::string::npos) {
      *error = "the glTF data could not be put together";
      return false;
    }
    const std::size_t quote = head + sizeof DataUriHead - 1;
    SaveWrite(file, text.data(), quote);
    text.erase(0, quote);
    text += '\n';
  }
  for (const Stretch& s : stretches) {
    if (s.data != nullptr) {
      out.Put(s.data, s.size);
    } else if (shortIndices) {
      PutIndices<uint16_t>(mesh, &out);
    } else {
      PutIndices<uint32_t>(mesh, &out);
    }
  }
  out.Finish();
  if (binary) {
    const unsigned char zeros[3] = {0, 0, 0};
    SaveWrite(file, zeros, static_cast<std::size_t>((4 - bufferBytes % 4) % 4));
  } else {
    SaveWrite(file, text.data(), text.size());
  }
  return true;
}
