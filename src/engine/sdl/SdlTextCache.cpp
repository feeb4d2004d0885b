/*
 * Turns texts into white textures and keeps them in a map under a 64-bit hash of text and layout.
 * Get returns a stored entry or renders a new one, stamping it with the frame either way; Sweep
 * later frees entries by that stamp. The map owns the textures, so they are destroyed by hand
 * wherever an entry is dropped or overwritten. Destroy the cache before the renderer, since
 * SDL_DestroyRenderer frees its textures too.
 */
#include "engine/sdl/SdlTextCache.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "engine/TextMetrics.h"
#include "engine/sdl/SdlTextureUtil.h"

namespace sdl {

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

// The pointer leads into the map: adding other texts does not move it, but Sweep or a text with
// the same hash can end or overwrite the entry.
const TextCache::Entry* TextCache::Get(const Text& t, int px, int wrapPx, uint64_t frame) {
  if (t.text.empty() || px <= 0) return nullptr;
  uint64_t key = std::hash<std::string_view>{}(t.text);
  Mix(key, static_cast<uint64_t>(t.font));
  Mix(key, static_cast<uint64_t>(px));
  Mix(key, static_cast<uint64_t>(wrapPx));
  Mix(key, static_cast<uint64_t>(t.align));
  auto it = entries_.find(key);
  // Two texts can share a hash, so the fields are compared as well; a mismatch renders anew and
  // takes over the slot.
  if (it != entries_.end() && it->second.text == t.text && it->second.px == px &&
      it->second.font == static_cast<int>(t.font) && it->second.wrapPx == wrapPx &&
      it->second.align == static_cast<int>(t.align)) {
    it->second.lastUsed = frame;
    // A failed rendering is remembered as an entry without texture and is not tried again while it
    // stays in the map.
    return it->second.texture ? &it->second : nullptr;
  }
  Entry e;
  e.text = t.text;
  e.font = static_cast<int>(t.font);
  e.px = px;
  e.wrapPx = wrapPx;
  e.align = static_cast<int>(t.align);
  e.lastUsed = frame;
  e.key = key;
  if (TTF_Font* font = fonts_.Get(t.font, px)) {
    const int align = t.align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : t.align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    // SDL2_ttf keeps the alignment in the font, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font, align);
    // Lines are broken as the layout checks break them (TextMetrics), at the
    // pixel size drawn; SDL2_ttf then only breaks at the newlines.
    const std::string* lines = &t.text;
    std::string joined;
    if (wrapPx > 0 && TextMetrics::HasMeasurer()) {
      for (const std::string& line : TextMetrics::WrapLines(t.font, static_cast<float>(px), t.text,
                                                            static_cast<float>(wrapPx))) {
        joined += line;
        joined += '\n';
      }
      // Newlines belong between lines only: "AB" and "CD" become "AB\nCD".
      if (!joined.empty()) joined.pop_back();
      lines = &joined;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, lines->empty() ? " " : lines->c_str(),
                                                    SDL_Color{255, 255, 255, 255},
                                                    lines == &joined ? 0u : static_cast<Uint32>(std::max(wrapPx, 0)));
    if (s) {
      e.width = s->w;
      e.height = s->h;
      e.texture = MakeTexture(renderer_, s);
      SDL_FreeSurface(s);
    }
  }
  if (it != entries_.end()) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it->second = std::move(e);
    return it->second.texture ? &it->second : nullptr;
  }
  auto [pos, inserted] = entries_.emplace(key, std::move(e));
  return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::Sweep(uint64_t frame, uint64_t age) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With frame 100 and age 10, a text last used at 90 stays and one from 89 goes. The difference
    // is unsigned, so frame must not lie before a stamp.
    if (frame - it->second.lastUsed > age) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdl
