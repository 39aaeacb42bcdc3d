// A zip archive written to a save as it goes, as the 3MF package format uses it: small members
// stored, and members of any size fed in pieces that are deflated as they are made (in builds
// with zlib; the browser build has none and stores them, holding such a member in memory until
// it ends). No zip64: members and the archive stay below 4 GB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/platform.h"

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected, all ones in and out), continued
// from crc: pass 0 to start, or a previous result to go on with the next bytes.
uint32_t Crc32(const void* bytes, std::size_t count, uint32_t crc = 0);

// The largest member or archive that a zip without its 64-bit extension holds.
constexpr uint64_t ZipSizeLimit = 0xFFFFFFFFu;

// True when this build deflates the pieces of a member (it has zlib).
bool ZipDeflates();

// One piece of a member: its bytes as they go into the archive (deflated, or as they are), and
// what the archive records of the bytes before packing.
struct ZipPiece {
  std::string packed;     // the piece as written into the member
  uint64_t rawSize = 0;   // its bytes before packing
  uint32_t crc = 0;       // CRC-32 of those bytes
};

// Packs the bytes of one piece of a member; last says it is the member's last piece. Pieces
// are packed independently of each other (each deflated piece ends on a byte boundary, the last
// one ends the stream), so they may be packed on several threads at once; the same bytes
// always give the same piece.
void PackZipPiece(std::string&& raw, bool last, ZipPiece* piece);

// Writes an archive member by member into a save. Every entry carries a fixed date
// (1980-01-01), so the same members give the same bytes. Once Failed, the archive cannot be
// completed (too large for a zip, or more than 65534 members), and the save should be given up.
class ZipWriter {
 public:
  explicit ZipWriter(SaveFile* file) : file_(file) {}
  // A member whose bytes are all at hand: stored.
  void AddStored(const std::string& name, const std::string& bytes);
  // A member that comes in pieces (PackZipPiece), in order; the last piece is packed as last.
  void BeginMember(const std::string& name);
  void AddPiece(const ZipPiece& piece);
  void EndMember();
  // Writes the central directory; false when the archive has failed.
  bool Finish();
  bool Failed() const { return failed_; }

 private:
  struct Entry {
    std::string name;
    uint32_t method = 0, flags = 0, crc = 0;
    uint64_t packedSize = 0, rawSize = 0, offset = 0;
  };
  void Put(const void* bytes, std::size_t count);
  void PutLocalHeader(const Entry& entry);
  SaveFile* file_;
  uint64_t written_ = 0;
  bool failed_ = false;
  std::vector<Entry> entries_;
  Entry member_;          // the member being fed in pieces
  std::string held_;      // its bytes, where the build stores it
};
