#pragma once
// The scene tree drawn through SDL's 2D renderer. A frame is collected into a
// draw list first (world transforms, tint, group alpha, clipping); the list's
// hash tells whether anything visible changed, so an unchanged frame is not
// drawn again. Pictures and texts become textures once and are kept.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Vec.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlFonts.h"

class Scene;
class SceneObject;

namespace sdl {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// How the canvas sits on a drawable surface of width x height pixels.
struct Viewport {
  int width = 1080, height = 1920;
  float scale = 1;  // pixels per canvas unit
  float centerX = 540, centerY = 960;
  SDL_Rect canvas{0, 0, 1080, 1920};  // the canvas in pixels; outside it is letterbox

  SDL_FPoint ToPixels(Vector3 world) const { return {centerX + world.x * scale, centerY - world.y * scale}; }
  Vector3 ToCanvas(float px, float py) const { return {(px - centerX) / scale, (centerY - py) / scale, 0}; }
};
// match 0 fits the canvas width to the surface, 1 its height; the fitted
// scale never crops the canvas (the other axis gets bars).
Viewport FitCanvas(int width, int height, float match);

// One picture in several sizes: the file as loaded and halvings of it, so
// downscaling stays smooth. Only the sizes that are drawn become textures;
// the decoded picture is let go once the frame is drawn (memory: a phone-size
// window draws most pictures at half their size or less) and decoded again
// in the rare case another size is wanted later.
struct SpriteTexture {
  std::string id;
  std::vector<SDL_Texture*> levels;  // levels[k] is 1/2^k of the full size; nullptr until drawn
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
  // The level to draw at dstW x dstH pixels (source at most twice as large).
  SDL_Texture* LevelFor(const SpriteTexture& s, float dstW, float dstH, int* levelOut = nullptr);
  // Lets go of the decoded pictures kept since they were loaded.
  void ReleaseSources();
  size_t Size() const { return sprites_.size(); }

 private:
  SDL_Surface* LoadSurface(const std::string& id, int* slice);
  SDL_Texture* MakeLevel(SpriteTexture& s, int level);
  SDL_Surface* RenderEmoji(const std::string& id);

  SDL_Renderer* renderer_;
  const AssetPaths& paths_;
  FontSet& fonts_;
  bool readable_;
  std::unordered_map<std::string, std::unique_ptr<SpriteTexture>> sprites_;
  std::vector<SpriteTexture*> withSource_;
};

// Texts rendered once per distinct string, face, pixel size and wrap width,
// in white; the colour is applied when drawn.
class TextCache {
 public:
  struct Entry {
    std::string text;
    int font = 0, px = 0, wrapPx = 0, align = 0;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  TextCache(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  const Entry* Get(const Text& t, int px, int wrapPx, uint64_t frame);
  // Drops texts not drawn for `age` frames (a running clock's old numbers).
  void Sweep(uint64_t frame, uint64_t age);
  size_t Size() const { return entries_.size(); }

 private:
  SDL_Renderer* renderer_;
  FontSet& fonts_;
  std::unordered_map<uint64_t, Entry> entries_;
};

// The software renderer scales a picture on every draw, into a temporary
// surface it allocates each time. A picture drawn at the same pixel size in
// two draws in a row (or twice in one: the board's tiles) is scaled once,
// the same way, and kept at that size; it is then copied pixel for pixel.
// Sizes that change every frame (a zoom) are left to the renderer.
class ScaledCache {
 public:
  explicit ScaledCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ScaledCache();
  ScaledCache(const ScaledCache&) = delete;
  ScaledCache& operator=(const ScaledCache&) = delete;

  // The part `src` of the (readable) texture at w x h pixels, or nullptr
  // when it is not kept (yet).
  SDL_Texture* Get(SDL_Texture* texture, const SDL_Rect& src, int w, int h, uint64_t draw);
  // Drops sizes not drawn for `age` draws.
  void Sweep(uint64_t draw, uint64_t age);
  size_t Size() const { return entries_.size(); }
  // Sizes kept as textures.
  size_t Kept() const {
    size_t n = 0;
    for (const auto& [key, e] : entries_) n += e.scaled != nullptr;
    return n;
  }

  static constexpr int64_t kMaxPixels = 1 << 20;

 private:
  struct Entry {
    SDL_Texture* from = nullptr;
    SDL_Rect src{};
    int w = 0, h = 0;
    SDL_Texture* scaled = nullptr;
    uint64_t lastDraw = 0;
    bool failed = false;
  };
  SDL_Texture* Make(const Entry& e);

  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Entry> entries_;
};

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, AssetPaths paths);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Collects the frame; true when it differs from the last one drawn.
  bool Prepare(const Scene& scene, const Viewport& viewport);
  // Clears and draws the collected frame (the caller presents).
  void Draw();

  // A held button is drawn dipped.
  void SetPressed(const SceneObject* object) { pressed_ = object; }
  // The keyboard cursor: an outline over this object's rectangle, or
  // around it, `margin` canvas units outside.
  void SetCursor(const SceneObject* object, float margin = 0) {
    cursor_ = object;
    cursorMargin_ = margin;
  }

  FontSet& Fonts() { return fonts_; }
  TextureCache& Textures() { return textures_; }
  TextCache& Texts() { return texts_; }
  ScaledCache& Scaled() { return scaled_; }
  size_t CommandCount() const { return commands_.size(); }
  const AssetPaths& Paths() const { return paths_; }
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    SDL_FPoint Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  };
  struct Command {
    enum class Kind : uint8_t { Sprite, Text, Outline };
    Kind kind = Kind::Sprite;
    bool flip = false;
    const SpriteTexture* sprite = nullptr;
    SDL_Texture* texture = nullptr;  // the sprite's level drawn
    int level = 0;
    const TextCache::Entry* text = nullptr;
    SDL_FRect dst{};  // unrotated rectangle, rotated by angle about its centre
    float angle = 0;
    SDL_Color color{255, 255, 255, 255};
    SDL_Rect clip{};
    float fill = 1;
    float slicePx = 0;  // nine-slice corner size on screen
    float outlinePx = 0;
    float rimPx = 0;  // the dark rim either side of an outline
  };

  void Visit(const SceneObject* o, const Affine& parent, float alpha, const SDL_Rect& clip);
  void AddImage(const Image& img, const SceneObject& o, const Affine& m, float alpha, const SDL_Rect& clip);
  void AddText(const Text& t, const SceneObject& o, const Affine& m, float alpha, const SDL_Rect& clip);
  void AddOutline(const SceneObject& o, const Affine& m, const SDL_Rect& clip);
  void DrawSprite(const Command& c);
  void DrawSliced(const Command& c);
  void DrawTextCommand(const Command& c);
  // An unrotated copy of part of a picture, from the kept size when there is one.
  void Blit(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
  static uint64_t Hash(const Command& c);

  SDL_Renderer* renderer_;
  AssetPaths paths_;
  FontSet fonts_;
  TextureCache textures_;
  TextCache texts_;
  ScaledCache scaled_;
  bool software_ = false;
  bool covered_ = false;  // the canvas is covered by what is collected so far
  uint64_t draws_ = 0;
  Viewport viewport_;
  std::vector<Command> commands_;
  uint64_t hash_ = 0, drawnHash_ = 1;
  uint64_t frame_ = 0;
  const SceneObject* pressed_ = nullptr;
  const SceneObject* cursor_ = nullptr;
  float cursorMargin_ = 0;
};

}  // namespace sdl
