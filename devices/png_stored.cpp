// True-colour PNG files for the browser build, which has neither libpng nor zlib: the image
// data goes into deflate's stored blocks, uncompressed, which every PNG reader takes.
// PNG: ISO/IEC 15948; zlib and deflate's stored blocks: RFC 1950, RFC 1951.
#include <cstring>
#include <string>

#include "devices/snapshot.h"

namespace snapshot {

namespace {

uint32_t Crc32(const std::string& bytes, std::size_t from) {
  static uint32_t table[256];
  if (table[1] == 0)
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i)
    c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Big32(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift & 0xFF));
}

// Appends a chunk: length, type, data, and the CRC of type and data.
void Chunk(std::string* out, const char* type, const std::string& data) {
  Big32(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  Big32(out, Crc32(*out, start));
}

}  // namespace

std::string EncodeRgbPng(int width, int height, const uint32_t* pixels) {
  // The rows, each behind filter byte 0 (none).
  std::string raw;
  raw.reserve((static_cast<std::size_t>(width) * 3 + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      raw.push_back(static_cast<char>(p & 0xFF));
      raw.push_back(static_cast<char>(p >> 8 & 0xFF));
      raw.push_back(static_cast<char>(p >> 16 & 0xFF));
    }
  }
  std::string z = "\x78\x01";
  constexpr std::size_t Block = 65535;
  for (std::size_t at = 0; at < raw.size(); at += Block) {  // never empty: a row is 1 byte or more
    const std::size_t n = raw.size() - at < Block ? raw.size() - at : Block;
    z.push_back(at + n >= raw.size() ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>(~n >> 8 & 0xFF));
    z.append(raw, at, n);
  }
  uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  Big32(&z, b << 16 | a);

  std::string header;
  Big32(&header, static_cast<uint32_t>(width));
  Big32(&header, static_cast<uint32_t>(height));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filters, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(&png, "IHDR", header);
  Chunk(&png, "IDAT", z);
  Chunk(&png, "IEND", "");
  return png;
}

}  // namespace snapshot
