#pragma once
// Shared by the art targets: a scratch art directory and a software renderer
// drawing into a small surface, made once; a picture drawn through a fresh
// texture cache, as the game draws it.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/sdl/SdlRenderer.h"

namespace fuzz {

inline SDL_Renderer* ArtRenderer() {
  static SDL_Renderer* renderer = [] {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    return target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  }();
  return renderer;
}

inline sdl::AssetPaths ArtPaths() {
  sdl::AssetPaths paths;
  paths.artDir = ScratchDir() / "art";
  std::filesystem::create_directories(paths.artDir / "sprites");
  return paths;
}

// Loads sprite `id` through a fresh renderer (its caches empty) and draws it
// whole, at two smaller sizes and nine-sliced.
inline void DrawSprite(const sdl::AssetPaths& paths, const std::string& id) {
  SDL_Renderer* r = ArtRenderer();
  if (!r) return;
  sdl::SceneRenderer scene(r, paths);
  sdl::TextureCache& cache = scene.Textures();
  const sdl::SpriteTexture* s = cache.Get(id);
  if (!s) return;
  for (float k : {1.0f, 0.5f, 0.2f}) {
    int level = 0;
    if (SDL_Texture* t = cache.LevelFor(*s, s->width * k, s->height * k, &level)) {
      const SDL_FRect dst{0, 0, 40, 40};
      SDL_RenderCopyF(r, t, nullptr, &dst);
    }
  }
  cache.ReleaseSources();
}

}  // namespace fuzz
