#pragma once
// Emoji sprite ids, `emoji:HEX[-HEX...]`: the code points of one colour emoji
// (a ZWJ sequence or a skin tone is one picture), shared by the renderer, the
// loaders of authored files and the art build's font check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Why an id is no emoji picture ("" when it is one): no prefix, an empty or
// overlong part, more than ten code points, or a sequence that draws nothing
// (a joiner, selector, tag or keycap mark without a picture to shape, a
// control, private-use, surrogate or non-character code point, a plain
// letter, a code point outside the blocks emoji are drawn from).
std::string EmojiIdFault(const std::string& spriteId);

// The code points of an emoji id; nullopt when EmojiIdFault finds a fault.
std::optional<std::vector<uint32_t>> EmojiCodePoints(const std::string& spriteId);

// UTF-8 text of valid code points.
std::string Utf8(const std::vector<uint32_t>& codePoints);

// Joiners and presentation selectors shape a sequence but are no glyph of their own.
inline bool IsEmojiShaping(uint32_t cp) { return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E; }
