// Binary STL.
#include "scene/stl_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "mesh/vec3.h"

namespace {

// Little-endian bytes, whatever the host's order (on a little-endian host, the bytes as they
// are).
void PutUint32(unsigned char* out, uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof value);
  } else {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}
void PutFloat(unsigned char* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutUint32(out, bits);
}

// The unit normal of a triangle, formed in double precision; (0, 0, 0) for one without area.
Vec3f FacetUnitNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3d p = ToDouble(a);
  return UnitOr(Cross(ToDouble(b) - p, ToDouble(c) - p), Vec3f{0, 0, 0});
}

}  // namespace

void WriteStl(SaveFile* f, const Mesh& mesh) {
  // An 80-byte header that does not start with "solid", so no reader takes it for ASCII STL.
  unsigned char header[84] = {};
  const char title[] = "GYROLUX binary STL";
  std::memcpy(header, title, sizeof title - 1);
  PutUint32(header + 80, static_cast<uint32_t>(mesh.triangles.size()));
  SaveWrite(f, header, sizeof header);
  // Records go out in blocks, not one small write each; a block is large enough to bypass the
  // save's own buffer and small enough to stay in the cache.
  constexpr std::size_t Record = 50, PerBlock = 2048;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[Record * PerBlock]);
  std::size_t filled = 0;
  for (const auto& t : mesh.triangles) {
    unsigned char* record = block.get() + Record * filled;
    const Vec3f& a = mesh.positions[t[0]];
    const Vec3f& b = mesh.positions[t[1]];
    const Vec3f& c = mesh.positions[t[2]];
    const Vec3f n = FacetUnitNormal(a, b, c);
    const Vec3f* corners[4] = {&n, &a, &b, &c};
    for (int k = 0; k < 4; ++k) {
      PutFloat(record + 12 * k, corners[k]->x);
      PutFloat(record + 12 * k + 4, corners[k]->y);
      PutFloat(record + 12 * k + 8, corners[k]->z);
    }
    record[48] = record[49] = 0;  // attribute byte count
    if (++filled == PerBlock) {
      SaveWrite(f, block.get(), Record * filled);
      filled = 0;
    }
  }
  SaveWrite(f, block.get(), Record * filled);
}
