// A zip archive whose members are stored, not compressed, as the 3MF package format allows;
// small enough to carry in every build of the program (the browser's too), with no library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected, all ones in and out), continued
// from crc: pass 0 to start, or a previous result to go on with the next bytes.
uint32_t Crc32(const void* bytes, std::size_t count, uint32_t crc = 0);

struct ZipMember {
  std::string name;                 // path inside the archive, '/' between folders, ASCII
  std::vector<unsigned char> data;  // the member's bytes
};

// The largest member or archive that a zip without its 64-bit extension holds.
constexpr uint64_t ZipSizeLimit = 0xFFFFFFFFu;

// Writes the members, in order, as a stored zip archive into *archive. The entries carry a
// fixed date (1980-01-01), so the same members always give the same bytes. Returns false, and
// leaves *archive empty, when the archive would pass ZipSizeLimit or hold 65535 members or more.
bool WriteStoredZip(const std::vector<ZipMember>& members, std::vector<unsigned char>* archive);
