// Nine-slice descriptions: any bytes as the NAME.json beside a sprite, read
// as the game reads it and the sprite drawn nine-sliced in a scene.

#include <algorithm>
#include <fstream>

#include "FuzzArt.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlImageFile.h"

namespace {
// A 16 x 16 white PNG, written once.
void WritePanel(const sdl::AssetPaths& paths) {
  static const bool written = [&] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xffffffff);
    std::string ignored;
    sdl::SavePng(s, paths.Sprite("panel").string(), ignored);
    SDL_FreeSurface(s);
    return true;
  }();
  (void)written;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const sdl::AssetPaths paths = fuzz::ArtPaths();
  WritePanel(paths);
  std::ofstream(paths.SpriteSlice("panel"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  SDL_Renderer* r = fuzz::ArtRenderer();
  if (!r) return 0;
  sdl::SceneRenderer renderer(r, paths);
  const sdl::SpriteTexture* s = renderer.Textures().Get("panel");
  if (!s || s->slice < 0 || s->slice > std::min(s->width, s->height) / 2) __builtin_trap();
  Scene scene;
  for (float side : {4.0f, 300.0f, 2000.0f}) {
    SceneObject* o = scene.CreateObject("panel");
    o->size = {side, side / 2};
    Image* img = o->AddComponent<Image>();
    img->sprite = "panel";
    img->sliceBorder = 1 + static_cast<float>(size % 64);
  }
  sdl::Viewport vp = sdl::FitCanvas(64, 64);
  renderer.Prepare(scene, vp);
  renderer.Draw();
  return 0;
}
