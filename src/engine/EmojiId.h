#pragma once
// Emoji sprite ids, `emoji:HEX[-HEX...]`: the code points of one colour emoji
// (a ZWJ sequence or a skin tone is one picture), shared by the renderer, the
// loaders of authored files and the art build's font check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The code points of an emoji id; nullopt when the id is not one (no prefix,
// an empty or overlong part, a surrogate, zero, beyond U+10FFFF, more than
// ten code points).
std::optional<std::vector<uint32_t>> EmojiCodePoints(const std::string& spriteId);

// UTF-8 text of valid code points.
std::string Utf8(const std::vector<uint32_t>& codePoints);

// Joiners and presentation selectors shape a sequence but are no glyph of their own.
inline bool IsEmojiShaping(uint32_t cp) { return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E; }
