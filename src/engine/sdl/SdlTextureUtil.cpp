/*
 * Uploads surfaces as textures, either streaming or in SDL's default way, and tells whether a
 * renderer draws in software; the surface stays the caller's to free.
 */
#include "engine/sdl/SdlTextureUtil.h"

namespace sdl {

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s, bool readable) {
  SDL_Texture* t = nullptr;
  if (readable) {
    // Streaming: the software renderer hands out its pixels when locked.
    t = SDL_CreateTexture(r, kFormat, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    // The pixels are copied without conversion, so a readable surface must already be in kFormat.
    if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  } else {
    t = SDL_CreateTextureFromSurface(r, s);
  }
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace sdl
