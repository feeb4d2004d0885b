#pragma once
// Small helpers shared by the renderer's caches: the one pixel format, making
// a texture from a surface, and hash mixing.
#include <SDL.h>

#include <cstdint>

namespace sdl {

inline constexpr SDL_PixelFormatEnum kFormat = SDL_PIXELFORMAT_ARGB8888;

// A blended, linearly scaled texture of the surface. `readable`: streaming,
// so the software renderer hands its pixels out when locked.
SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s, bool readable = false);
bool IsSoftware(SDL_Renderer* r);

inline void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
inline uint64_t Pair(int a, int b) {
  return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
}

}  // namespace sdl
