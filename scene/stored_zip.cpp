// Stored zip archives: local headers, the members' bytes, the central directory and its end
// record, every number little-endian as the zip format fixes it.
#include "scene/stored_zip.h"

#include <array>

namespace {

// The CRC-32 table, one entry per byte value, made once.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void Put16(std::vector<unsigned char>* out, uint32_t value) {
  out->push_back(static_cast<unsigned char>(value));
  out->push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>* out, uint32_t value) {
  Put16(out, value & 0xFFFFu);
  Put16(out, value >> 16);
}

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr uint32_t VersionNeeded = 10;   // 1.0: stored members, no extensions
constexpr uint32_t VersionMadeBy = 20;   // 2.0, MS-DOS attributes
constexpr uint32_t MethodStored = 0;
constexpr uint32_t DosTime = 0;          // 00:00:00
constexpr uint32_t DosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr std::size_t LocalHeaderSize = 30, CentralHeaderSize = 46, EndRecordSize = 22;

// The fields that the local header and the central directory entry share, from "version
// needed" to the name's length, and the extra field's length (0).
void PutCommonFields(std::vector<unsigned char>* out, const ZipMember& m, uint32_t crc) {
  Put16(out, VersionNeeded);
  Put16(out, 0);  // flags
  Put16(out, MethodStored);
  Put16(out, DosTime);
  Put16(out, DosDate);
  Put32(out, crc);
  Put32(out, static_cast<uint32_t>(m.data.size()));  // compressed size
  Put32(out, static_cast<uint32_t>(m.data.size()));  // uncompressed size
  Put16(out, static_cast<uint32_t>(m.name.size()));
  Put16(out, 0);  // extra field length
}

}  // namespace

uint32_t Crc32(const void* bytes, std::size_t count, uint32_t crc) {
  const auto& table = CrcTable();
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t c = ~crc;
  for (std::size_t i = 0; i < count; ++i) c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
  return ~c;
}

bool WriteStoredZip(const std::vector<ZipMember>& members, std::vector<unsigned char>* archive) {
  archive->clear();
  if (members.size() >= 0xFFFFu) return false;
  uint64_t total = EndRecordSize;
  for (const ZipMember& m : members) {
    if (m.name.empty() || m.name.size() > 0xFFFFu) return false;
    total += LocalHeaderSize + CentralHeaderSize + 2 * m.name.size() + m.data.size();
  }
  if (total > ZipSizeLimit) return false;
  archive->reserve(static_cast<std::size_t>(total));

  std::vector<uint32_t> crcs, offsets;
  for (const ZipMember& m : members) {
    uint32_t crc = Crc32(m.data.data(), m.data.size());
    crcs.push_back(crc);
    offsets.push_back(static_cast<uint32_t>(archive->size()));
    Put32(archive, LocalHeaderSignature);
    PutCommonFields(archive, m, crc);
    archive->insert(archive->end(), m.name.begin(), m.name.end());
    archive->insert(archive->end(), m.data.begin(), m.data.end());
  }

  const uint32_t directoryOffset = static_cast<uint32_t>(archive->size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const ZipMember& m = members[i];
    Put32(archive, CentralHeaderSignature);
    Put16(archive, VersionMadeBy);
    PutCommonFields(archive, m, crcs[i]);
    Put16(archive, 0);  // comment length
    Put16(archive, 0);  // disk number
    Put16(archive, 0);  // internal attributes
    Put32(archive, 0);  // external attributes
    Put32(archive, offsets[i]);
    archive->insert(archive->end(), m.name.begin(), m.name.end());
  }
  const uint32_t directorySize = static_cast<uint32_t>(archive->size()) - directoryOffset;

  Put32(archive, EndOfDirectorySignature);
  Put16(archive, 0);  // this disk
  Put16(archive, 0);  // the disk where the directory starts
  Put16(archive, static_cast<uint32_t>(members.size()));
  Put16(archive, static_cast<uint32_t>(members.size()));
  Put32(archive, directorySize);
  Put32(archive, directoryOffset);
  Put16(archive, 0);  // comment length
  return true;
}
