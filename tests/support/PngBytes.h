#pragma once
// PNG files built byte by byte, for tests of the picture reader: chunks with
// their checksums, and image data in stored (uncompressed) deflate blocks,
// so a test states exactly what a file holds, damaged or not.
#include <cstdint>
#include <string>
#include <string_view>

namespace png_bytes {

inline uint32_t Crc(std::string_view bytes) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

inline std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// One chunk; `length` overrides the length field (a chunk that claims more
// than it holds), `crcOk` false writes a wrong checksum.
inline std::string Chunk(std::string_view type, std::string_view data, int64_t length = -1, bool crcOk = true) {
  const std::string body = std::string(type) + std::string(data);
  return Be32(length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length)) + body +
         Be32(Crc(body) ^ (crcOk ? 0u : 1u));
}

// colour: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA.
inline std::string Header(uint32_t w, uint32_t h, int depth = 8, int colour = 6) {
  return Chunk("IHDR", Be32(w) + Be32(h) + std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0});
}

// A zlib stream of `raw` in stored blocks.
inline std::string Stored(std::string_view raw) {
  std::string z = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xff);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xff);
    z += static_cast<char>((~n >> 8) & 0xff);
    z.append(raw.substr(at, n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return z + Be32(b << 16 | a);
}

// A whole file: header, the rows (each already with its filter byte), end.
inline std::string File(uint32_t w, uint32_t h, int depth, int colour, std::string_view rows,
                        std::string_view extra = {}) {
  return kSignature + Header(w, h, depth, colour) + std::string(extra) + Chunk("IDAT", Stored(rows)) +
         Chunk("IEND", "");
}

}  // namespace png_bytes
