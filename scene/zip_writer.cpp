// Zip archives: local headers, the members' bytes, the central directory and its end record,
// every number little-endian as the zip format fixes it. A member fed in pieces is deflated
// with its sizes and CRC in a data descriptor after its bytes (flag bit 3), since they are
// known only at its end and a save is written front to back.
#include "scene/zip_writer.h"

#include <array>

#if defined(GYROLUX_ZIP_DEFLATE)
#include <zlib.h>
#endif

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr uint32_t DataDescriptorSignature = 0x08074b50;
constexpr uint32_t VersionStored = 10;    // 1.0: stored members, no extensions
constexpr uint32_t VersionDeflated = 20;  // 2.0: deflate, data descriptors
constexpr uint32_t VersionMadeBy = 20;    // 2.0, MS-DOS attributes
constexpr uint32_t MethodStored = 0;
constexpr uint32_t MethodDeflated = 8;
constexpr uint32_t FlagDataDescriptor = 1u << 3;
constexpr uint32_t DosTime = 0;                        // 00:00:00
constexpr uint32_t DosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr std::size_t MostMembers = 0xFFFEu;
// The raw size of a piece that zlib could not pack; the archive fails when it meets one.
constexpr uint64_t BrokenPiece = UINT64_MAX;

#if defined(GYROLUX_ZIP_DEFLATE)
// Level 1: a 3MF model's XML repeats itself so much that the fastest level already takes it to
// about a sixth, and higher levels cost several times the time for a few per cent.
constexpr int DeflateLevel = 1;

// One deflate stream per thread, reset for each piece rather than made anew.
struct Deflater {
  z_stream stream{};
  bool ready = false;
  Deflater() {
    ready = deflateInit2(&stream, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};
#else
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
#endif

void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFFu));
  out->push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFFu);
  Put16(out, value >> 16);
}

// The fields that the local header and the central directory entry share, from "version
// needed" to the extra field's length (0).
template <typename Entry>
void PutCommonFields(std::string* out, const Entry& e, bool sizesAfter) {
  Put16(out, e.method == MethodDeflated ? VersionDeflated : VersionStored);
  Put16(out, e.flags);
  Put16(out, e.method);
  Put16(out, DosTime);
  Put16(out, DosDate);
  Put32(out, sizesAfter ? 0 : e.crc);
  Put32(out, sizesAfter ? 0 : static_cast<uint32_t>(e.packedSize));
  Put32(out, sizesAfter ? 0 : static_cast<uint32_t>(e.rawSize));
  Put16(out, static_cast<uint32_t>(e.name.size()));
  Put16(out, 0);  // extra field length
}

}  // namespace

uint32_t Crc32(const void* bytes, std::size_t count, uint32_t crc) {
#if defined(GYROLUX_ZIP_DEFLATE)
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  // zlib takes the length in 32 bits.
  while (count > 0) {
    const uInt n = count > (1u << 30) ? (1u << 30) : static_cast<uInt>(count);
    crc = static_cast<uint32_t>(crc32(crc, p, n));
    p += n;
    count -= n;
  }
  return crc;
#else
  const auto& table = CrcTable();
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t c = ~crc;
  for (std::size_t i = 0; i < count; ++i) c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
  return ~c;
#endif
}

bool ZipDeflates() {
#if defined(GYROLUX_ZIP_DEFLATE)
  return true;
#else
  return false;
#endif
}

void PackZipPiece(std::string&& raw, bool last, ZipPiece* piece) {
  piece->rawSize = raw.size();
  piece->crc = Crc32(raw.data(), raw.size());
#if defined(GYROLUX_ZIP_DEFLATE)
  thread_local Deflater deflater;
  piece->packed.clear();
  if (!deflater.ready || deflateReset(&deflater.stream) != Z_OK) {
    piece->rawSize = BrokenPiece;
    return;
  }
  z_stream& z = deflater.stream;
  // A piece ends on a byte boundary (a sync flush) so that the next, made by another stream,
  // follows it; the last one ends the deflate stream.
  piece->packed.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
  z.next_in = reinterpret_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(piece->packed.data());
  z.avail_out = static_cast<uInt>(piece->packed.size());
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  if ((last && result != Z_STREAM_END) || (!last && result != Z_OK) || z.avail_in != 0) {
    piece->packed.clear();
    piece->rawSize = BrokenPiece;
    return;
  }
  piece->packed.resize(piece->packed.size() - z.avail_out);
#else
  (void)last;
  piece->packed = std::move(raw);
#endif
}

void ZipWriter::Put(const void* bytes, std::size_t count) {
  SaveWrite(file_, bytes, count);
  written_ += count;
}

void ZipWriter::PutLocalHeader(const Entry& entry) {
  std::string header;
  Put32(&header, LocalHeaderSignature);
  PutCommonFields(&header, entry, (entry.flags & FlagDataDescriptor) != 0);
  header += entry.name;
  Put(header.data(), header.size());
}

void ZipWriter::AddStored(const std::string& name, const std::string& bytes) {
  if (failed_) return;
  if (entries_.size() >= MostMembers || name.empty() || name.size() > 0xFFFFu ||
      written_ + bytes.size() > ZipSizeLimit) {
    failed_ = true;
    return;
  }
  Entry entry;
  entry.name = name;
  entry.method = MethodStored;
  entry.crc = Crc32(bytes.data(), bytes.size());
  entry.packedSize = entry.rawSize = bytes.size();
  entry.offset = written_;
  PutLocalHeader(entry);
  Put(bytes.data(), bytes.size());
  entries_.push_back(entry);
}

void ZipWriter::BeginMember(const std::string& name) {
  member_ = Entry();
  member_.name = name;
  held_.clear();
  if (failed_) return;
  if (entries_.size() >= MostMembers || name.empty() || name.size() > 0xFFFFu) {
    failed_ = true;
    return;
  }
  member_.offset = written_;
  if (ZipDeflates()) {
    member_.method = MethodDeflated;
    member_.flags = FlagDataDescriptor;
    PutLocalHeader(member_);
  } else {
    member_.method = MethodStored;
  }
}

void ZipWriter::AddPiece(const ZipPiece& piece) {
  if (failed_) return;
  if (piece.rawSize == BrokenPiece || member_.rawSize + piece.rawSize > ZipSizeLimit ||
      written_ + piece.packed.size() > ZipSizeLimit) {
    failed_ = true;
    return;
  }
  member_.crc = static_cast<uint32_t>(
#if defined(GYROLUX_ZIP_DEFLATE)
      crc32_combine(member_.crc, piece.crc, static_cast<z_off_t>(piece.rawSize))
#else
      Crc32(piece.packed.data(), piece.packed.size(), member_.crc)
#endif
  );
  member_.rawSize += piece.rawSize;
  member_.packedSize += piece.packed.size();
  if (member_.method == MethodDeflated) {
    Put(piece.packed.data(), piece.packed.size());
  } else {
    // Stored: the header, which needs the size and CRC, comes when the member ends.
    if (written_ + held_.size() + piece.packed.size() > ZipSizeLimit) {
      failed_ = true;
      return;
    }
    held_ += piece.packed;
  }
}

void ZipWriter::EndMember() {
  if (failed_) return;
  if (member_.method == MethodDeflated) {
    std::string descriptor;
    Put32(&descriptor, DataDescriptorSignature);
    Put32(&descriptor, member_.crc);
    Put32(&descriptor, static_cast<uint32_t>(member_.packedSize));
    Put32(&descriptor, static_cast<uint32_t>(member_.rawSize));
    Put(descriptor.data(), descriptor.size());
  } else {
    PutLocalHeader(member_);
    Put(held_.data(), held_.size());
    held_.clear();
    held_.shrink_to_fit();
  }
  if (written_ > ZipSizeLimit) failed_ = true;
  entries_.push_back(member_);
}

bool ZipWriter::Finish() {
  if (failed_) return false;
  std::string directory;
  for (const Entry& e : entries_) {
    Put32(&directory, CentralHeaderSignature);
    Put16(&directory, VersionMadeBy);
    PutCommonFields(&directory, e, false);
    Put16(&directory, 0);  // comment length
    Put16(&directory, 0);  // disk number
    Put16(&directory, 0);  // internal attributes
    Put32(&directory, 0);  // external attributes
    Put32(&directory, static_cast<uint32_t>(e.offset));
    directory += e.name;
  }
  const uint64_t directoryOffset = written_;
  const std::size_t directorySize = directory.size();
  Put32(&directory, EndOfDirectorySignature);
  Put16(&directory, 0);  // this disk
  Put16(&directory, 0);  // the disk where the directory starts
  Put16(&directory, static_cast<uint32_t>(entries_.size()));
  Put16(&directory, static_cast<uint32_t>(entries_.size()));
  Put32(&directory, static_cast<uint32_t>(directorySize));
  Put32(&directory, static_cast<uint32_t>(directoryOffset));
  Put16(&directory, 0);  // comment length
  if (directoryOffset + directory.size() > ZipSizeLimit) {
    failed_ = true;
    return false;
  }
  Put(directory.data(), directory.size());
  return true;
}
