#pragma once
// The scene tree drawn through SDL's 2D renderer. A frame is collected into a
// draw list first (world transforms, tint, group alpha, clipping); the list's
// hash tells whether anything visible changed, so an unchanged frame is not
// drawn again, and the list against the last one drawn tells what changed,
// so a small change (the clock, a badge, a button) draws only its region.
// Pictures and texts become textures once and are kept.
//
// The parts: the collect walk (SdlRenderer.cpp), drawing the list
// (SdlDraw.cpp), damaged regions (SdlDamage), pictures (SdlPictureCache),
// texts (SdlTextCache), pictures kept at their drawn size and tint
// (SdlScaledCache).
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "engine/Vec.h"
#include "engine/Visuals.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlDamage.h"
#include "engine/sdl/SdlFlatBlend.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlPictureCache.h"
#include "engine/sdl/SdlScaledCache.h"
#include "engine/sdl/SdlTextCache.h"

class Scene;
class SceneObject;

namespace sdl {

inline constexpr float kCanvasWidth = Screen::kCanvasWidth;

// How the canvas sits on a drawable surface of width x height pixels.
struct Viewport {
  int width = 1080, height = 1920;
  float scale = 1;  // pixels per canvas unit
  float centerX = 540, centerY = 960;
  SDL_Rect canvas{0, 0, 1080, 1920};  // the canvas in pixels; the background covers what lies outside
  float canvasHeight = 1920;           // in canvas units (the width is always kCanvasWidth)
  float safeTop = 0, safeBottom = 0;   // canvas units at its top and bottom that the device covers

  SDL_FPoint ToPixels(Vector3 world) const { return {centerX + world.x * scale, centerY - world.y * scale}; }
  Vector3 ToCanvas(float px, float py) const { return {(px - centerX) / scale, (centerY - py) / scale, 0}; }
};
// The canvas is as high as the surface's shape asks (Screen::CanvasHeightFor)
// and fitted whole into it, out of the left and right insets; beyond the
// height bounds it stands centred. The top and bottom insets fall inside the
// canvas (the background reaches under a notch) and become safeTop and
// safeBottom.
Viewport FitCanvas(int width, int height, Screen::Insets insets = {});

class SceneRenderer {
 public:
  // `target`: the surface a software renderer made by
  // SDL_CreateSoftwareRenderer draws on (a window's renderer finds its own).
  SceneRenderer(SDL_Renderer* renderer, AssetPaths paths, SDL_Surface* target = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Collects the frame; true when it differs from the last one drawn.
  bool Prepare(const Scene& scene, const Viewport& viewport);
  // Clears and draws the whole collected frame (the caller presents).
  void Draw();
  // Draws only what differs from the frame drawn last, when that is a small
  // part of it (and the pixels of the last frame are still there: the
  // software renderer); else the whole frame. Returns the rectangle drawn
  // (empty: nothing changed).
  SDL_Rect DrawChanges();
  // Whether the last draw covered the whole surface.
  bool DrewWhole() const { return drewWhole_; }
  // The next DrawChanges draws the whole frame (the window's pixels were lost).
  void ForgetDrawn() { damage_.Forget(); }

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
  // Pictures blended row by row so far (see FlatBlend).
  uint64_t RowBlends() const { return rowBlends_; }
  const AssetPaths& Paths() const { return paths_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  bool Software() const { return software_; }

  // A change damaging more than this share of the surface draws it whole.
  // A scrolled list (three fifths of a portrait screen) is still drawn and
  // shown in its region: what lies around it is neither copied nor shown again.
  static constexpr float kMaxDamagedShare = 0.65f;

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
  // One copy of (part of) a texture, as the draw makes it.
  struct Piece {
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    float angle = 0;
    SDL_FPoint center{};
    bool flip = false;
    bool rotated = false;
    bool exact = false;  // the same pixels under any clip (a copy at its own size)
    const std::vector<uint32_t>* rows = nullptr;  // a kept copy whose rows are each one colour
    SDL_Color mod{255, 255, 255, 255};
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  };
  struct Resolved {
    size_t first = 0, count = 0;  // its pieces
    bool exact = true;
  };

  void Visit(const SceneObject* o, const Affine& parent, float alpha, const SDL_Rect& clip);
  void AddImage(const Image& img, const SceneObject& o, const Affine& m, float alpha, const SDL_Rect& clip);
  void AddText(const Text& t, const SceneObject& o, const Affine& m, float alpha, const SDL_Rect& clip);
  void AddOutline(const SceneObject& o, const Affine& m, const SDL_Rect& clip);
  // The window changed size: what was kept for the old size goes.
  void Resized();
  // The pixels a command may touch.
  SDL_Rect Bounds(const Command& c) const;
  static uint64_t Hash(const Command& c);

  // Turns the list into pieces (the kept sizes are looked up once a draw).
  void Resolve();
  void ResolveSprite(const Command& c);
  void ResolveSliced(const Command& c);
  void ResolveText(const Command& c);
  void AddPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod, SDL_BlendMode mode);
  // Draws the resolved list inside `region` (the whole surface: everything).
  void DrawList(const SDL_Rect& region, bool whole);
  // Whether the first thing drawn is an opaque copy over all of `region`.
  bool FirstCovers(const SDL_Rect& region) const;
  void DrawPiece(const Piece& p, const SDL_Rect& clip);
  // The pixels the software renderer draws on, or null.
  SDL_Surface* Target() const;
  void DrawOutline(const Command& c);
  void Finish();

  SDL_Renderer* renderer_;
  AssetPaths paths_;
  FontSet fonts_;
  TextureCache textures_;
  TextCache texts_;
  ScaledCache scaled_;
  DamageTracker damage_;
  FlatBlend flatBlend_;
  SDL_Surface* target_ = nullptr;
  bool software_ = false;
  bool covered_ = false;  // the canvas is covered by what is collected so far
  bool drewWhole_ = true;
  uint64_t draws_ = 0;
  uint64_t rowBlends_ = 0;
  Viewport viewport_;
  int sizedW_ = 0, sizedH_ = 0;     // the surface size the caches hold sizes for
  uint64_t resizedAtFrame_ = 0;     // texture frame number of the first frame at that size
  bool resizePending_ = false;
  std::vector<Command> commands_;
  std::vector<uint64_t> hashes_;  // of each command as collected
  std::vector<DamageTracker::Item> items_;  // and as drawn (kept sizes and tints in)
  std::vector<Piece> pieces_;
  std::vector<Resolved> resolved_;
  uint64_t hash_ = 0, drawnHash_ = 1;
  uint64_t frame_ = 0;
  // The first frame's walk gathers its pictures first, to decode them together.
  bool collecting_ = false;
  std::vector<std::string> prefetch_;
  const SceneObject* pressed_ = nullptr;
  const SceneObject* cursor_ = nullptr;
  float cursorMargin_ = 0;
};

}  // namespace sdl
