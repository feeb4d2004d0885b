#pragma once
// Texts rendered once per distinct string, face, pixel size and wrap width,
// in white; the colour is applied when drawn.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/Visuals.h"
#include "engine/sdl/SdlFonts.h"

namespace sdl {

class TextCache {
 public:
  struct Entry {
    std::string text;
    int font = 0, px = 0, wrapPx = 0, align = 0;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
    uint64_t key = 0;  // of text, face, size, wrap and alignment
  };
  TextCache(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  const Entry* Get(const Text& t, int px, int wrapPx, uint64_t frame);
  // Drops texts not drawn for more than `age` frames (a running clock's old
  // numbers; with 0, every text not drawn in `frame`).
  void Sweep(uint64_t frame, uint64_t age);
  size_t Size() const { return entries_.size(); }

 private:
  SDL_Renderer* renderer_;
  FontSet& fonts_;
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace sdl
