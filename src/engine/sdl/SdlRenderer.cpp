// The collect walk: the scene tree turned into the frame's draw list.
#include "engine/sdl/SdlRenderer.h"


#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/sdl/SdlTextureUtil.h"
#include "engine/sdl/SdlError.h"

namespace sdl {

Viewport FitCanvas(int width, int height, Screen::Insets insets) {
  Viewport v;
  v.width = std::max(width, 1);
  v.height = std::max(height, 1);
  // The free part keeps at least half of each axis, whatever the insets say.
  auto px = [](float f) { return static_cast<int>(std::lround(std::isfinite(f) ? std::max(f, 0.0f) : 0.0f)); };
  int left = px(insets.left), right = px(insets.right), top = px(insets.top), bottom = px(insets.bottom);
  auto halve = [](int& a, int& b, int whole) {
    if (a + b <= whole / 2) return;
    const double k = (whole / 2) / static_cast<double>(a + b);
    a = static_cast<int>(a * k);
    b = static_cast<int>(b * k);
  };
  halve(left, right, v.width);
  halve(top, bottom, v.height);
  const int freeW = v.width - left - right;
  v.canvasHeight = Screen::CanvasHeightFor(static_cast<float>(freeW), static_cast<float>(v.height));
  v.scale = std::min(freeW / kCanvasWidth, v.height / v.canvasHeight);
  v.centerX = left + freeW * 0.5f;
  v.centerY = v.height * 0.5f;
  const int cw = static_cast<int>(std::lround(kCanvasWidth * v.scale));
  const int ch = static_cast<int>(std::lround(v.canvasHeight * v.scale));
  v.canvas = {left + (freeW - cw) / 2, (v.height - ch) / 2, cw, ch};
  // What of the insets reaches into the canvas.
  v.safeTop = std::max(0, top - v.canvas.y) / v.scale;
  v.safeBottom = std::max(0, bottom - (v.height - v.canvas.y - v.canvas.h)) / v.scale;
  return v;
}

namespace {

inline uint64_t Q(float f) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 16.0f))); }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&a, &b, &r)) r = {a.x, a.y, 0, 0};
  return r;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, AssetPaths paths, SDL_Surface* target)
    : renderer_(renderer),
      paths_(std::move(paths)),
      fonts_(paths_),
      textures_(renderer, paths_, fonts_, IsSoftware(renderer)),
      texts_(renderer, fonts_),
      scaled_(renderer),
      target_(target),
      software_(IsSoftware(renderer)) {
  commands_.reserve(1024);
}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Prepare(const Scene& scene, const Viewport& viewport) {
  viewport_ = viewport;
  ++frame_;
  textures_.BeginFrame();
  if (viewport.width != sizedW_ || viewport.height != sizedH_) Resized();
  commands_.clear();
  Affine root{viewport.scale, 0, 0, -viewport.scale, viewport.centerX, viewport.centerY};
  if (frame_ == 1) {
    // The first frame decodes many pictures: gathered by a walk that draws
    // nothing, they decode together on several threads.
    collecting_ = true;
    covered_ = false;
    for (size_t i = scene.RootCount(); i-- > 0 && !covered_;) Visit(scene.Root(i), root, 1.0f, viewport.canvas);
    collecting_ = false;
    textures_.Prefetch(prefetch_);
    prefetch_.clear();
  }
  covered_ = false;
  for (size_t i = scene.RootCount(); i-- > 0 && !covered_;) Visit(scene.Root(i), root, 1.0f, viewport.canvas);
  textures_.DropPrefetched();
  std::reverse(commands_.begin(), commands_.end());
  hash_ = 1469598103934665603ull;
  Mix(hash_, Pair(viewport.width, viewport.height));
  items_.clear();
  hashes_.clear();
  for (const Command& c : commands_) {
    const uint64_t h = Hash(c);
    Mix(hash_, h);
    hashes_.push_back(h);
    items_.push_back({h, Bounds(c)});
  }
  if (resizePending_) {
    // What only the old size drew goes now that this size's frame is known.
    resizePending_ = false;
    texts_.Sweep(frame_, 0);
    scaled_.Forget(textures_.DropLevelsUnusedSince(resizedAtFrame_));
  }
  // Old clock numbers and closed screens' texts go after ten seconds unseen.
  if (frame_ % 600 == 0) texts_.Sweep(frame_, 600);
  return hash_ != drawnHash_;
}

uint64_t SceneRenderer::Hash(const Command& c) {
  uint64_t h = static_cast<uint64_t>(c.kind) | (c.flip ? 0x100u : 0u);
  Mix(h, reinterpret_cast<uintptr_t>(c.sprite));
  Mix(h, reinterpret_cast<uintptr_t>(c.texture));
  Mix(h, reinterpret_cast<uintptr_t>(c.text));
  if (c.text) {
    Mix(h, c.text->key);
    Mix(h, reinterpret_cast<uintptr_t>(c.text->texture));
  }
  Mix(h, Q(c.dst.x));
  Mix(h, Q(c.dst.y));
  Mix(h, Q(c.dst.w));
  Mix(h, Q(c.dst.h));
  Mix(h, Q(c.angle));
  Mix(h, static_cast<uint64_t>(c.color.r) << 24 | static_cast<uint64_t>(c.color.g) << 16 |
             static_cast<uint64_t>(c.color.b) << 8 | c.color.a);
  Mix(h, Pair(c.clip.x, c.clip.y));
  Mix(h, Pair(c.clip.w, c.clip.h));
  Mix(h, Q(c.fill));
  Mix(h, Q(c.slicePx));
  Mix(h, Q(c.outlinePx));
  Mix(h, Q(c.rimPx));
  return h;
}

void SceneRenderer::Resized() {
  sizedW_ = viewport_.width;
  sizedH_ = viewport_.height;
  // A few surfaces' worth of kept sizes: the background, the board's well
  // and its tiles, a popup's panels.
  scaled_.Reset(std::max<int64_t>(int64_t{3} * sizedW_ * sizedH_, int64_t{1} << 20));
  resizedAtFrame_ = textures_.FrameNumber();
  resizePending_ = true;
  damage_.Forget();
}

SDL_Rect SceneRenderer::Bounds(const Command& c) const {
  SDL_FRect r = c.dst;
  if (c.kind == Command::Kind::Outline) {
    const float rim = c.rimPx;
    r = {r.x - rim, r.y - rim, r.w + 2 * rim, r.h + 2 * rim};
  }
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  if (c.angle != 0) {
    const float rad = c.angle * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (int k = 0; k < 4; ++k) {
      const float dx = ((k & 1) ? 0.5f : -0.5f) * r.w, dy = ((k & 2) ? 0.5f : -0.5f) * r.h;
      const float px = cx + dx * cs - dy * sn, py = cy + dx * sn + dy * cs;
      x0 = std::min(x0, px);
      x1 = std::max(x1, px);
      y0 = std::min(y0, py);
      y1 = std::max(y1, py);
    }
  }
  // A margin for whole-pixel placement, linear filtering and rotation.
  const int m = c.angle != 0 ? 2 : 1;
  const int left = static_cast<int>(std::floor(x0)) - m, top = static_cast<int>(std::floor(y0)) - m;
  const SDL_Rect box{left, top, static_cast<int>(std::ceil(x1)) + m - left, static_cast<int>(std::ceil(y1)) + m - top};
  return Intersect(box, c.clip);
}

void SceneRenderer::Visit(const SceneObject* o, const Affine& parent, float alpha, const SDL_Rect& parentClip) {
  if (covered_ || !o->activeSelf() || o->IsDestroyed()) return;
  // Local transform: translate, rotate (degrees, counter-clockwise), scale.
  const float rad = o->localRotation * 3.14159265358979f / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  float sx = o->localScale.x, sy = o->localScale.y;
  if (o == pressed_) {
    sx *= 0.94f;
    sy *= 0.94f;
  }
  // Local matrix L = T * R * S; M = parent * L.
  const float la = cs * sx, lb = sn * sx, lc = -sn * sy, ld = cs * sy;
  Affine m;
  m.a = parent.a * la + parent.c * lb;
  m.b = parent.b * la + parent.d * lb;
  m.c = parent.a * lc + parent.c * ld;
  m.d = parent.b * lc + parent.d * ld;
  const SDL_FPoint t = parent.Apply(o->localPosition.x, o->localPosition.y);
  m.tx = t.x;
  m.ty = t.y;

  SDL_Rect clip = parentClip;
  const Image* image = nullptr;
  const Text* text = nullptr;
  for (const auto& comp : o->Components()) {
    Component* c = comp.get();
    if (!c->IsAlive()) continue;
    if (auto* g = dynamic_cast<const CanvasGroup*>(c)) {
      alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    } else if (auto* img = dynamic_cast<const Image*>(c)) {
      if (!image) image = img;
    } else if (auto* txt = dynamic_cast<const Text*>(c)) {
      if (!text) text = txt;
    } else if (dynamic_cast<const RectMask*>(c) || dynamic_cast<const ScrollView*>(c)) {
      // Clip to the axis-aligned box of the object's rectangle.
      const float hw = o->size.x * 0.5f, hh = o->size.y * 0.5f;
      const float ox = (0.5f - o->pivot.x) * o->size.x, oy = (0.5f - o->pivot.y) * o->size.y;
      float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
      for (int k = 0; k < 4; ++k) {
        const SDL_FPoint p = m.Apply(ox + ((k & 1) ? hw : -hw), oy + ((k & 2) ? hh : -hh));
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
      const SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                         static_cast<int>(std::ceil(maxX) - std::floor(minX)),
                         static_cast<int>(std::ceil(maxY) - std::floor(minY))};
      clip = Intersect(clip, box);
    }
  }
  if (alpha <= 0.001f) return;
  // Collected topmost first (the list is turned round at the end), so what
  // lies under an opaque picture covering the canvas is never collected:
  // neither drawn nor loaded (the board under the home screen).
  if (clip.w > 0 && clip.h > 0) {
    if (o == cursor_ && !collecting_) AddOutline(*o, m, parentClip);
    for (size_t i = o->ChildCount(); i-- > 0 && !covered_;) Visit(o->Child(i), m, alpha, clip);
  }
  if (covered_) return;
  if (text && !collecting_) AddText(*text, *o, m, alpha, clip);
  if (image) AddImage(*image, *o, m, alpha, clip);
}

namespace {
struct Placed {
  SDL_FRect rect;
  float angle;
  bool flip;
  float scaleX, scaleY;  // pixels per local unit along each axis
};
// The object's rectangle on screen, unrotated, with its rotation.
Placed Place(const SceneObject& o, float a, float b, float c, float d, float tx, float ty) {
  Placed p;
  p.scaleX = std::sqrt(a * a + b * b);
  p.scaleY = std::sqrt(c * c + d * d);
  const float cx = (0.5f - o.pivot.x) * o.size.x, cy = (0.5f - o.pivot.y) * o.size.y;
  const float px = a * cx + c * cy + tx, py = b * cx + d * cy + ty;
  const float w = o.size.x * p.scaleX, h = o.size.y * p.scaleY;
  p.rect = {px - w * 0.5f, py - h * 0.5f, w, h};
  p.angle = std::atan2(b, a) * 180.0f / 3.14159265358979f;
  // Screen space has y down, so an unmirrored object has a negative determinant.
  p.flip = (a * d - b * c) > 0;
  if (std::fabs(p.angle) < 0.01f) p.angle = 0;
  return p;
}
}  // namespace

void SceneRenderer::AddImage(const Image& img, const SceneObject& o, const Affine& m, float alpha,
                             const SDL_Rect& clip) {
  if (img.sprite.empty() || img.color.a * alpha <= 0.001f) return;
  if (img.filled && img.fillAmount() <= 0) return;
  if (collecting_) {
    if (!textures_.Has(img.sprite)) prefetch_.push_back(img.sprite);
    // Stops where a picture may cover the canvas, as the drawing walk stops
    // where one does (it may stop sooner: the rest then loads as it is drawn).
    const Placed p = Place(o, m.a, m.b, m.c, m.d, m.tx, m.ty);
    const SDL_Rect& canvas = viewport_.canvas;
    covered_ = img.color.a * alpha >= 0.999f && !img.filled && p.angle == 0 && !p.flip &&
               SDL_RectEquals(&clip, &canvas) && p.rect.x <= canvas.x + 0.5f && p.rect.y <= canvas.y + 0.5f &&
               p.rect.x + p.rect.w >= canvas.x + canvas.w - 0.5f && p.rect.y + p.rect.h >= canvas.y + canvas.h - 0.5f;
    return;
  }
  const SpriteTexture* s = textures_.Get(img.sprite);
  if (!s) return;
  const Placed p = Place(o, m.a, m.b, m.c, m.d, m.tx, m.ty);
  if (p.rect.w < 0.5f || p.rect.h < 0.5f) return;
  Command c;
  c.kind = Command::Kind::Sprite;
  c.sprite = s;
  c.dst = p.rect;
  if (img.preserveAspect && s->width > 0 && s->height > 0) {
    const float k = std::min(p.rect.w / s->width, p.rect.h / s->height);
    const float w = s->width * k, h = s->height * k;
    c.dst = {p.rect.x + (p.rect.w - w) * 0.5f, p.rect.y + (p.rect.h - h) * 0.5f, w, h};
  }
  c.angle = p.angle;
  c.flip = p.flip;
  c.color = {ToByte(img.color.r), ToByte(img.color.g), ToByte(img.color.b), ToByte(img.color.a * alpha)};
  c.clip = clip;
  c.fill = img.filled ? img.fillAmount() : 1.0f;
  if (img.sliceBorder > 0 && s->slice > 0) c.slicePx = img.sliceBorder * std::min(p.scaleX, p.scaleY);
  const SDL_Rect& canvas = viewport_.canvas;
  // The canvas rectangle is whole pixels, a fitted picture's edges may fall a
  // fraction inside it: within half a pixel still covers.
  const bool coversCanvas = c.angle == 0 && !c.flip && c.fill >= 1.0f && SDL_RectEquals(&clip, &canvas) &&
                            c.dst.x <= canvas.x + 0.5f && c.dst.y <= canvas.y + 0.5f &&
                            c.dst.x + c.dst.w >= canvas.x + canvas.w - 0.5f &&
                            c.dst.y + c.dst.h >= canvas.y + canvas.h - 0.5f;
  const float spriteAspect = s->height > 0 ? static_cast<float>(s->width) / static_cast<float>(s->height) : 0;
  const float drawnAspect = c.dst.h > 0 ? c.dst.w / c.dst.h : 0;
  const bool reshaped = spriteAspect > 0 && std::fabs(drawnAspect - spriteAspect) > 0.01f * spriteAspect &&
                        std::fabs(drawnAspect - kCanvasWidth / Screen::kReferenceHeight) > 0.001f;
  if (coversCanvas && c.slicePx <= 0 &&
      (reshaped || canvas.x > 0 || canvas.y > 0 || canvas.w < viewport_.width || canvas.h < viewport_.height)) {
    // A picture over the whole canvas (a background, a popup's dimming) also
    // covers the bands beside it when the screen has another shape: grown
    // about its centre to the whole screen. A canvas of another height than
    // the picture was made for keeps the picture's own proportions (cropped,
    // never stretched).
    const float cx = c.dst.x + c.dst.w * 0.5f, cy = c.dst.y + c.dst.h * 0.5f;
    float w = c.dst.w, h = c.dst.h;
    if (reshaped) {
      w = std::max(c.dst.w, c.dst.h * spriteAspect);
      h = w / spriteAspect;
    }
    const float halfW = std::max(cx, viewport_.width - cx), halfH = std::max(cy, viewport_.height - cy);
    const float k = std::max({1.0f, 2 * halfW / w, 2 * halfH / h});
    c.dst = {cx - w * k * 0.5f, cy - h * k * 0.5f, w * k, h * k};
    c.clip = {0, 0, viewport_.width, viewport_.height};
  }
  if (c.slicePx > 0) {
    // The level whose corners are still at least as large as drawn.
    const float border = std::min(c.slicePx, std::min(c.dst.w, c.dst.h) * 0.5f);
    int level = 0;
    while (level + 1 < 12 && (s->slice >> (level + 1)) >= border && (s->width >> (level + 1)) > 0 &&
           (s->height >> (level + 1)) > 0)
      ++level;
    c.texture = textures_.LevelFor(*s, static_cast<float>(s->width >> level), static_cast<float>(s->height >> level),
                                   &c.level);
  } else {
    c.texture = textures_.LevelFor(*s, c.dst.w, c.dst.h, &c.level);
  }
  if (!c.texture) return;
  commands_.push_back(c);
  covered_ = s->opaque && c.color.a == 255 && coversCanvas;
}

void SceneRenderer::AddText(const Text& t, const SceneObject& o, const Affine& m, float alpha, const SDL_Rect& clip) {
  if (t.text.empty() || t.color.a * alpha <= 0.001f) return;
  const Placed p = Place(o, m.a, m.b, m.c, m.d, m.tx, m.ty);
  // Rendered at the pixel size it is shown at, so it stays sharp.
  const int px = static_cast<int>(std::lround(t.fontSize * p.scaleY));
  if (px < 2) return;
  const int wrapPx = t.wrap ? std::max(static_cast<int>(p.rect.w), 1) : 0;
  const TextCache::Entry* e = texts_.Get(t, px, wrapPx, frame_);
  if (!e) return;
  Command c;
  c.kind = Command::Kind::Text;
  c.text = e;
  const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
  float x = p.rect.x + (p.rect.w - w) * 0.5f;
  if (t.align == Text::Align::Left) x = p.rect.x;
  if (t.align == Text::Align::Right) x = p.rect.x + p.rect.w - w;
  // Whole pixels: a text blitted between pixels would be resampled and blur.
  c.dst = {std::round(x), std::round(p.rect.y + (p.rect.h - h) * 0.5f), w, h};
  c.angle = p.angle;
  c.color = {ToByte(t.color.r), ToByte(t.color.g), ToByte(t.color.b), ToByte(t.color.a * alpha)};
  c.clip = clip;
  commands_.push_back(c);
}

void SceneRenderer::AddOutline(const SceneObject& o, const Affine& m, const SDL_Rect& clip) {
  const Placed p = Place(o, m.a, m.b, m.c, m.d, m.tx, m.ty);
  Command c;
  c.kind = Command::Kind::Outline;
  const float margin = cursorMargin_ * viewport_.scale;
  c.dst = {p.rect.x - margin, p.rect.y - margin, p.rect.w + 2 * margin, p.rect.h + 2 * margin};
  c.color = {255, 214, 10, 255};
  c.clip = clip;
  c.outlinePx = std::max(2.0f, 7.0f * viewport_.scale);
  c.rimPx = std::max(1.0f, c.outlinePx / 3);
  if (cursorMargin_ > 0) {
    // A button's focus ring stands off its rounded face, bolder than the
    // cursor on a tile, so it reads on the pale panels too.
    c.outlinePx = std::max(3.0f, 10.0f * viewport_.scale);
    c.rimPx = std::max(2.0f, 4.0f * viewport_.scale);
  }
  commands_.push_back(c);
}

}  // namespace sdl
