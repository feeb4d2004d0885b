#include "engine/EmojiId.h"

namespace {
constexpr size_t kMaxCodePoints = 10;  // the longest emoji sequence the font has is 10
}  // namespace

std::optional<std::vector<uint32_t>> EmojiCodePoints(const std::string& spriteId) {
  static const std::string prefix = "emoji:";
  if (spriteId.rfind(prefix, 0) != 0) return std::nullopt;
  std::vector<uint32_t> cps;
  size_t i = prefix.size();
  while (true) {
    size_t j = i;
    uint32_t cp = 0;
    while (j < spriteId.size() && j - i < 7) {
      const char ch = spriteId[j];
      const int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                         : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
      if (digit < 0) break;
      cp = cp * 16 + static_cast<uint32_t>(digit);
      ++j;
    }
    if (j == i || j - i > 6 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) return std::nullopt;
    cps.push_back(cp);
    if (cps.size() > kMaxCodePoints) return std::nullopt;
    if (j == spriteId.size()) return cps;
    if (spriteId[j] != '-') return std::nullopt;
    i = j + 1;
  }
}

std::string Utf8(const std::vector<uint32_t>& cps) {
  std::string s;
  for (uint32_t c : cps) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}
