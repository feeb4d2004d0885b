#include "engine/EmojiId.h"

#include <cstdio>

namespace {
constexpr size_t kMaxCodePoints = 10;  // the longest emoji sequence the font has is 10

std::string U(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// A code point a picture is drawn for: the blocks of symbols, pictographs
// and regional indicators, and the few older symbols (copyright, trade mark,
// arrows, ...) that have an emoji presentation.
bool IsPictureBase(uint32_t cp) {
  return cp == 0x00A9 || cp == 0x00AE || cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 ||
         (cp >= 0x2194 && cp <= 0x21AA) || (cp >= 0x231A && cp <= 0x23FF) || cp == 0x24C2 ||
         (cp >= 0x25AA && cp <= 0x27BF) || (cp >= 0x2934 && cp <= 0x2935) || (cp >= 0x2B05 && cp <= 0x2B55) ||
         cp == 0x3030 || cp == 0x303D || cp == 0x3297 || cp == 0x3299 || (cp >= 0x1F000 && cp <= 0x1FAFF);
}
// The base of a keycap sequence (1-FE0F-20E3).
bool IsKeycapBase(uint32_t cp) { return (cp >= '0' && cp <= '9') || cp == '#' || cp == '*'; }
bool IsSelector(uint32_t cp) { return cp == 0xFE0E || cp == 0xFE0F; }
bool IsSkinTone(uint32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool IsTag(uint32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }
constexpr uint32_t kJoiner = 0x200D, kKeycap = 0x20E3;

// What a code point is when it can never be part of a picture, or nullptr.
const char* NeverDrawn(uint32_t cp) {
  if (cp == 0) return "the zero code point";
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "a control character";
  if (cp >= 0xD800 && cp <= 0xDFFF) return "a surrogate, not a character";
  if ((cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000) return "a private-use code point";
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return "a non-character";
  return nullptr;
}

std::string Parse(const std::string& spriteId, std::vector<uint32_t>& cps) {
  static const std::string prefix = "emoji:";
  if (spriteId.rfind(prefix, 0) != 0) return "not an emoji id (emoji:HEX[-HEX...])";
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
    if (j == i || j - i > 6) return "not emoji:HEX[-HEX...] (each part 1 to 6 hex digits)";
    if (cp > 0x10FFFF) return U(cp) + " is beyond the last code point";
    cps.push_back(cp);
    if (cps.size() > kMaxCodePoints) return "more than " + std::to_string(kMaxCodePoints) + " code points";
    if (j == spriteId.size()) return "";
    if (spriteId[j] != '-') return "not emoji:HEX[-HEX...] (parts are joined by '-')";
    i = j + 1;
  }
}

// A sequence draws a picture when it is pictures joined by joiners, each with
// its own marks: a selector, a skin tone, a keycap mark, tags (a flag of a
// region), a second regional indicator.
std::string Sequence(const std::vector<uint32_t>& cps) {
  bool needBase = true;  // at the start and after a joiner
  bool keycapBase = false;
  for (size_t k = 0; k < cps.size(); ++k) {
    const uint32_t cp = cps[k];
    if (const char* what = NeverDrawn(cp)) return U(cp) + " is " + what + ", no picture";
    if (needBase) {
      if (IsKeycapBase(cp)) {
        keycapBase = true;
      } else if (!IsPictureBase(cp) || IsSkinTone(cp)) {
        if (cp == kJoiner || IsSelector(cp) || cp == kKeycap || IsTag(cp) || IsSkinTone(cp))
          return U(cp) + " shapes a picture but is none" + (k == 0 ? " (nothing before it)" : " (after a joiner)");
        return U(cp) + " has no emoji picture";
      }
      needBase = false;
      continue;
    }
    if (cp == kJoiner) {
      if (keycapBase) return U(cp) + " joins a keycap, which joins nothing";
      needBase = true;
    } else if (cp == kKeycap) {
      if (!keycapBase) return U(cp) + " (a keycap mark) follows no digit, '#' or '*'";
      keycapBase = false;
    } else if (!(IsSelector(cp) || IsSkinTone(cp) || IsTag(cp) || (cp >= 0x1F1E6 && cp <= 0x1F1FF) ||
                 IsPictureBase(cp))) {
      return U(cp) + " is no part of an emoji sequence";
    }
  }
  if (needBase) return U(cps.back()) + " ends the sequence with nothing to join";
  if (keycapBase) return "a digit, '#' or '*' without the keycap mark U+20E3 is a plain character";
  return "";
}
}  // namespace

std::string EmojiIdFault(const std::string& spriteId) {
  std::vector<uint32_t> cps;
  std::string fault = Parse(spriteId, cps);
  return fault.empty() ? Sequence(cps) : fault;
}

std::optional<std::vector<uint32_t>> EmojiCodePoints(const std::string& spriteId) {
  std::vector<uint32_t> cps;
  if (!Parse(spriteId, cps).empty() || !Sequence(cps).empty()) return std::nullopt;
  return cps;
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
