#pragma once
// Pictures by sprite id: the file (or emoji) as loaded and halvings of it,
// made into textures only at the sizes drawn.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlImageFile.h"

namespace sdl {

// One picture in several sizes: the file as loaded and halvings of it, so
// downscaling stays smooth. Only the sizes that are drawn become textures;
// the decoded picture is let go once the frame is drawn (memory: a phone-size
// window draws most pictures at half their size or less) and decoded again
// in the rare case another size is wanted later.
struct SpriteTexture {
  std::string id;
  std::vector<SDL_Texture*> levels;  // levels[k] is 1/2^k of the full size; nullptr until drawn
  std::vector<uint64_t> levelUsed;   // the frame each level was last asked for
  SDL_Surface* source = nullptr;     // the decoded picture, until the frame is drawn
  int width = 0, height = 0;
  int slice = 0;        // nine-slice border in pixels of the full size
  bool opaque = false;  // every pixel fully opaque
  bool broken = false;  // a level could not be made (reported); no more tries
};

class TextureCache {
 public:
  // `readable`: the pictures' textures can be read back (the software
  // renderer's streaming textures), for ScaledCache.
  TextureCache(SDL_Renderer* renderer, const AssetPaths& paths, FontSet& fonts, bool readable = false);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The picture of a sprite id; nullptr when there is none to draw (the
  // fault is reported once).
  const SpriteTexture* Get(const std::string& id);
  bool Has(const std::string& id) const { return sprites_.count(id) != 0; }
  // Decodes the sprite files of `ids` not loaded yet together, on several
  // threads (the first frame's pictures); Get then takes each as decoded,
  // with its warnings reported as ever. One that fails loads again, alone,
  // when drawn.
  void Prefetch(const std::vector<std::string>& ids);
  // Lets go of what Prefetch decoded and no Get took.
  void DropPrefetched();
  // The level to draw at dstW x dstH pixels (source at most twice as large).
  SDL_Texture* LevelFor(const SpriteTexture& s, float dstW, float dstH, int* levelOut = nullptr);
  // Lets go of the decoded pictures kept since they were loaded.
  void ReleaseSources();
  // Counts frames, for DropLevelsUnusedSince.
  void BeginFrame() { ++frame_; }
  uint64_t FrameNumber() const { return frame_; }
  // Destroys the levels not asked for since `frame` (sizes of an old window
  // size); they are made again from the file when wanted. Returns them
  // (already destroyed), for what was made from them.
  std::vector<SDL_Texture*> DropLevelsUnusedSince(uint64_t frame);
  size_t Size() const { return sprites_.size(); }
  // Levels made into textures.
  size_t Levels() const;

 private:
  // Loads one sprite file (or renders an emoji) as a 32-bit surface.
  SDL_Surface* LoadSurface(const std::string& id, int* slice);
  SDL_Texture* MakeLevel(SpriteTexture& s, int level);
  SDL_Surface* RenderEmoji(const std::string& id);

  SDL_Renderer* renderer_;
  const AssetPaths& paths_;
  FontSet& fonts_;
  bool readable_;
  uint64_t frame_ = 0;
  std::unordered_map<std::string, std::unique_ptr<SpriteTexture>> sprites_;
  std::vector<SpriteTexture*> withSource_;
  std::unordered_map<std::string, PictureLoad> prefetched_;
};

}  // namespace sdl
