// Sprite files: any bytes as a picture, decoded by the game's PNG reader and
// drawn through the texture cache as the game draws a sprite.
#include <fstream>

#include "FuzzArt.h"
#include "engine/sdl/SdlImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const sdl::PictureLoad p = sdl::DecodePng(std::string_view(reinterpret_cast<const char*>(data), size));
  if (p.surface) {
    if (p.surface->w <= 0 || p.surface->h <= 0 || static_cast<uint32_t>(p.surface->w) > sdl::kMaxPictureSide ||
        static_cast<uint32_t>(p.surface->h) > sdl::kMaxPictureSide)
      __builtin_trap();
    SDL_FreeSurface(p.surface);
  }
  if (p.warnings.find('\n') != std::string::npos || p.fault.find('\n') != std::string::npos) __builtin_trap();
  const sdl::AssetPaths paths = fuzz::ArtPaths();
  std::ofstream(paths.Sprite("fuzzed"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  fuzz::DrawSprite(paths, "fuzzed");
  return 0;
}
