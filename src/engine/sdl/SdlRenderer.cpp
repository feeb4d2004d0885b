#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string_view>

#include "engine/EmojiId.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextMetrics.h"
#include "engine/sdl/SdlImageFile.h"

namespace sdl {

Viewport FitCanvas(int width, int height, float match) {
  Viewport v;
  v.width = std::max(width, 1);
  v.height = std::max(height, 1);
  const float byWidth = v.width / kCanvasWidth;
  const float byHeight = v.height / kCanvasHeight;
  const float fitted = match >= 0.5f ? byHeight : byWidth;
  v.scale = std::min(fitted, std::min(byWidth, byHeight));
  v.centerX = v.width * 0.5f;
  v.centerY = v.height * 0.5f;
  const int cw = static_cast<int>(std::lround(kCanvasWidth * v.scale));
  const int ch = static_cast<int>(std::lround(kCanvasHeight * v.scale));
  v.canvas = {(v.width - cw) / 2, (v.height - ch) / 2, cw, ch};
  return v;
}

namespace {

constexpr SDL_PixelFormatEnum kFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == kFormat) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, kFormat, 0);
  SDL_FreeSurface(s);
  return c;
}

// Half the size, each pixel the alpha-weighted mean of four, so transparent
// pixels do not darken the edges.
SDL_Surface* Halve(const SDL_Surface* src) {
  const int w = std::max(src->w / 2, 1), h = std::max(src->h / 2, 1);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
  if (!dst) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < w; ++x) {
      uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = std::min(x * 2 + dx, src->w - 1), sy = std::min(y * 2 + dy, src->h - 1);
          const uint32_t p =
              reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch)[sx];
          const uint32_t a = p >> 24;
          sa += a;
          sr += ((p >> 16) & 0xff) * a;
          sg += ((p >> 8) & 0xff) * a;
          sb += (p & 0xff) * a;
        }
      if (sa == 0) {
        out[x] = 0;
        continue;
      }
      out[x] = ((sa / 4) << 24) | ((sr / sa) << 16) | ((sg / sa) << 8) | (sb / sa);
    }
  }
  return dst;
}

bool IsOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xff) return false;
  }
  return true;
}

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s, bool readable = false) {
  SDL_Texture* t = nullptr;
  if (readable) {
    // Streaming: the software renderer hands out its pixels when locked.
    t = SDL_CreateTexture(r, kFormat, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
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

// The software renderer makes a smoothed, blended or tinted copy of another
// size through a scratch picture as large as the copy, and one more when the
// copy is cut at the target's edge; short of memory it does not check what it
// got and crashes. Such a copy is made smoothed only while that much memory
// can be had; otherwise unsmoothed, which needs no scratch, and said once.
void CopyScaled(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
  int w = 0, h = 0;
  if (src) {
    w = src->w, h = src->h;
  } else {
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  }
  const int64_t dw = static_cast<int64_t>(dst.w), dh = static_cast<int64_t>(dst.h);
  // With no limit on its memory the process is lent what it asks for, and
  // the check is not made. (A limit may be set at any time, from outside.)
  rlimit space{}, data{};
  const bool limited = (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) ||
                       (getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY);
  if (!limited || (dw == w && dh == h) || dw <= 0 || dh <= 0) {
    SDL_RenderCopyF(r, t, src, &dst);
    return;
  }
  const size_t bytes = static_cast<size_t>(dw * dh * 4 + (64 << 10));
  void* first = SDL_malloc(bytes);
  void* second = first ? SDL_malloc(bytes) : nullptr;
  SDL_free(second);
  SDL_free(first);
  if (second) {
    SDL_RenderCopyF(r, t, src, &dst);
    return;
  }
  static bool said = false;
  if (!said) Log::Warning("low on memory: pictures of another size are drawn unsmoothed");
  said = true;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(t, &mode);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_RenderCopyF(r, t, src, &dst);
  SDL_RenderFlush(r);
  SDL_SetTextureScaleMode(t, mode);
}

// The nine-slice border of a sprite from its NAME.json ({"slice": N});
// 0 when there is none. A bad file is reported once and ignored.
int ReadSlice(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return 0;
  std::string text, fault;
  if (!ReadOutsideFile(file.string(), text, fault, kMaxSliceFileBytes)) {
    ReportAssetOnce(file.string(), "nine-slice description " + fault + "; drawn stretched");
    return 0;
  }
  if (const std::optional<Json> j = ParseBoundedJson(text, fault, 2); j && j->is_object()) {
    const auto it = j->find("slice");
    if (it != j->end())
      if (const std::optional<int> n = JsonWholeNumber<int>(*it); n && *n >= 0 && *n <= 4096) return *n;
  }
  ReportAssetOnce(file.string(), "not a nine-slice description ({\"slice\": N}); drawn stretched");
  return 0;
}

inline void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
inline uint64_t Q(float f) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(f * 16.0f))); }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&a, &b, &r)) r = {a.x, a.y, 0, 0};
  return r;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// ---------------------------------------------------------------- textures

TextureCache::TextureCache(SDL_Renderer* renderer, const AssetPaths& paths, FontSet& fonts, bool readable)
    : renderer_(renderer), paths_(paths), fonts_(fonts), readable_(readable) {}

TextureCache::~TextureCache() {
  ReleaseSources();
  for (auto& [id, s] : sprites_) {
    if (!s) continue;
    for (SDL_Texture* t : s->levels)
      if (t) SDL_DestroyTexture(t);
  }
}

void TextureCache::ReleaseSources() {
  for (SpriteTexture* s : withSource_) {
    SDL_FreeSurface(s->source);
    s->source = nullptr;
  }
  withSource_.clear();
}

SDL_Surface* TextureCache::RenderEmoji(const std::string& id) {
  const auto points = EmojiCodePoints(id);
  if (!points) {
    ReportAssetOnce(id, "not an emoji id (emoji:HEX[-HEX...]); the picture is blank");
    return nullptr;
  }
  TTF_Font* font = fonts_.Emoji();
  if (!font) return nullptr;
  for (uint32_t cp : *points) {
    if (IsEmojiShaping(cp)) continue;
    if (!TTF_GlyphIsProvided32(font, cp)) {
      ReportAssetOnce(id, "the emoji font has no glyph for this picture; the picture is blank");
      return nullptr;
    }
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, Utf8(*points).c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) ReportAssetOnce(id, std::string("cannot render the emoji: ") + TTF_GetError());
  return ToArgb(s);
}

SDL_Surface* TextureCache::LoadSurface(const std::string& id, int* slice) {
  *slice = 0;
  if (id.rfind("emoji:", 0) == 0) return RenderEmoji(id);
  const std::filesystem::path file = paths_.Sprite(id);
  if (file.empty()) {
    ReportAssetOnce(id, "not a sprite name (letters, digits, '_' and '-'); the picture is blank");
    return nullptr;
  }
  SDL_Surface* s = LoadPicture(file.string());
  if (!s) return nullptr;
  *slice = ReadSlice(paths_.SpriteSlice(id));
  return ToArgb(s);
}

const SpriteTexture* TextureCache::Get(const std::string& id) {
  if (id.empty()) return nullptr;
  if (auto it = sprites_.find(id); it != sprites_.end()) return it->second.get();
  int slice = 0;
  SDL_Surface* s = LoadSurface(id, &slice);
  std::unique_ptr<SpriteTexture> entry;
  if (s) {
    entry = std::make_unique<SpriteTexture>();
    entry->id = id;
    entry->width = s->w;
    entry->height = s->h;
    entry->slice = std::min(slice, std::min(s->w, s->h) / 2);
    entry->opaque = IsOpaque(s);
    entry->source = s;
    withSource_.push_back(entry.get());
  }
  auto* raw = entry.get();
  sprites_.emplace(id, std::move(entry));
  return raw;
}

SDL_Texture* TextureCache::MakeLevel(SpriteTexture& s, int level) {
  if (!s.source) {
    int slice = 0;
    s.source = LoadSurface(s.id, &slice);
    if (!s.source) return nullptr;
    withSource_.push_back(&s);
  }
  SDL_Surface* at = s.source;
  for (int k = 0; k < level && at; ++k) {
    SDL_Surface* half = Halve(at);
    if (at != s.source) SDL_FreeSurface(at);
    at = half;
  }
  if (!at) return nullptr;
  SDL_Texture* t = MakeTexture(renderer_, at, readable_);
  if (!t) ReportAssetOnce(s.id, std::string("cannot make a texture: ") + SDL_GetError());
  if (at != s.source) SDL_FreeSurface(at);
  return t;
}

SDL_Texture* TextureCache::LevelFor(const SpriteTexture& cs, float dstW, float dstH, int* levelOut) {
  auto& s = const_cast<SpriteTexture&>(cs);
  int level = 0;
  // Halve while the next level still has at least the drawn size.
  while (level < 12) {
    const int nw = std::max(s.width >> (level + 1), 1), nh = std::max(s.height >> (level + 1), 1);
    if (nw < dstW || nh < dstH || (nw == 1 && nh == 1)) break;
    ++level;
  }
  if (s.levels.size() <= static_cast<size_t>(level)) s.levels.resize(static_cast<size_t>(level) + 1, nullptr);
  if (!s.levels[static_cast<size_t>(level)] && !s.broken) {
    s.levels[static_cast<size_t>(level)] = MakeLevel(s, level);
    s.broken = !s.levels[static_cast<size_t>(level)];
    // Most pictures are drawn at one size: the decoded one goes at once, so
    // the first frame does not hold every picture twice.
    SDL_FreeSurface(s.source);
    s.source = nullptr;
  }
  // A level that could not be made: the nearest made one larger, else any.
  int use = level;
  while (use > 0 && !s.levels[static_cast<size_t>(use)]) --use;
  if (!s.levels[static_cast<size_t>(use)])
    for (size_t k = 0; k < s.levels.size(); ++k)
      if (s.levels[k]) {
        use = static_cast<int>(k);
        break;
      }
  if (levelOut) *levelOut = use;
  return s.levels[static_cast<size_t>(use)];
}

// ------------------------------------------------------------------- texts

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

const TextCache::Entry* TextCache::Get(const Text& t, int px, int wrapPx, uint64_t frame) {
  if (t.text.empty() || px <= 0) return nullptr;
  uint64_t key = std::hash<std::string_view>{}(t.text);
  Mix(key, static_cast<uint64_t>(t.font));
  Mix(key, static_cast<uint64_t>(px));
  Mix(key, static_cast<uint64_t>(wrapPx));
  Mix(key, static_cast<uint64_t>(t.align));
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.text == t.text && it->second.px == px &&
      it->second.font == static_cast<int>(t.font) && it->second.wrapPx == wrapPx &&
      it->second.align == static_cast<int>(t.align)) {
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
  }
  Entry e;
  e.text = t.text;
  e.font = static_cast<int>(t.font);
  e.px = px;
  e.wrapPx = wrapPx;
  e.align = static_cast<int>(t.align);
  e.lastUsed = frame;
  if (TTF_Font* font = fonts_.Get(t.font, px)) {
    const int align = t.align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : t.align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    // Lines are broken as the layout checks break them (TextMetrics), at the
    // pixel size drawn; SDL2_ttf then only breaks at the newlines.
    const std::string* lines = &t.text;
    std::string joined;
    if (wrapPx > 0 && TextMetrics::HasMeasurer()) {
      for (const std::string& line : TextMetrics::WrapLines(t.font, static_cast<float>(px), t.text,
                                                            static_cast<float>(wrapPx))) {
        joined += line;
        joined += '\n';
      }
      if (!joined.empty()) joined.pop_back();
      lines = &joined;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, lines->empty() ? " " : lines->c_str(),
                                                    SDL_Color{255, 255, 255, 255},
                                                    lines == &joined ? 0u : static_cast<Uint32>(std::max(wrapPx, 0)));
    if (s) {
      e.width = s->w;
      e.height = s->h;
      e.texture = MakeTexture(renderer_, s);
      SDL_FreeSurface(s);
    }
  }
  if (it != entries_.end()) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it->second = std::move(e);
    return it->second.texture ? &it->second : nullptr;
  }
  auto [pos, inserted] = entries_.emplace(key, std::move(e));
  return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::Sweep(uint64_t frame, uint64_t age) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame - it->second.lastUsed > age) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ------------------------------------------------------------ kept sizes

ScaledCache::~ScaledCache() {
  for (auto& [key, e] : entries_)
    if (e.scaled) SDL_DestroyTexture(e.scaled);
}

SDL_Texture* ScaledCache::Make(const Entry& e) {
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Rect src = e.src;
  if (SDL_LockTexture(e.from, &src, &pixels, &pitch) != 0) return nullptr;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, src.w, src.h, 32, pitch, kFormat);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, kFormat);
  SDL_Texture* t = nullptr;
  // The same linear stretch the renderer makes for a scaled copy.
  if (from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0) t = MakeTexture(renderer_, to);
  SDL_UnlockTexture(e.from);
  if (from) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  return t;
}

SDL_Texture* ScaledCache::Get(SDL_Texture* texture, const SDL_Rect& src, int w, int h, uint64_t draw) {
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxPixels) return nullptr;
  uint64_t key = reinterpret_cast<uintptr_t>(texture);
  Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(src.x)) << 32 | static_cast<uint32_t>(src.y));
  Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(src.w)) << 32 | static_cast<uint32_t>(src.h));
  Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(w)) << 32 | static_cast<uint32_t>(h));
  auto it = entries_.find(key);
  const bool same = it != entries_.end() && it->second.from == texture && SDL_RectEquals(&it->second.src, &src) &&
                    it->second.w == w && it->second.h == h;
  if (!same) {
    if (it != entries_.end() && it->second.scaled) SDL_DestroyTexture(it->second.scaled);
    Entry e;
    e.from = texture;
    e.src = src;
    e.w = w;
    e.h = h;
    e.lastDraw = draw;
    entries_[key] = e;
    return nullptr;
  }
  Entry& e = it->second;
  const uint64_t previous = e.lastDraw;
  e.lastDraw = draw;
  if (e.scaled || e.failed) return e.scaled;
  // Seen in this draw already or in the one before: a size that stays.
  if (previous + 1 < draw) return nullptr;
  e.scaled = Make(e);
  e.failed = !e.scaled;
  return e.scaled;
}

void ScaledCache::Sweep(uint64_t draw, uint64_t age) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (draw - it->second.lastDraw > age) {
      if (it->second.scaled) SDL_DestroyTexture(it->second.scaled);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- renderer

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, AssetPaths paths)
    : renderer_(renderer),
      paths_(std::move(paths)),
      fonts_(paths_),
      textures_(renderer, paths_, fonts_, IsSoftware(renderer)),
      texts_(renderer, fonts_),
      scaled_(renderer),
      software_(IsSoftware(renderer)) {
  if (!IMG_Init(IMG_INIT_PNG)) Log::Error(std::string("cannot start the PNG loader: ") + IMG_GetError());
  commands_.reserve(1024);
}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Prepare(const Scene& scene, const Viewport& viewport) {
  viewport_ = viewport;
  ++frame_;
  commands_.clear();
  Affine root{viewport.scale, 0, 0, -viewport.scale, viewport.centerX, viewport.centerY};
  covered_ = false;
  for (size_t i = scene.RootCount(); i-- > 0 && !covered_;) Visit(scene.Root(i), root, 1.0f, viewport.canvas);
  std::reverse(commands_.begin(), commands_.end());
  hash_ = 1469598103934665603ull;
  Mix(hash_, static_cast<uint64_t>(viewport.width) << 32 | static_cast<uint32_t>(viewport.height));
  for (const Command& c : commands_) Mix(hash_, Hash(c));
  // Old clock numbers and closed screens' texts go after ten seconds unseen.
  if (frame_ % 600 == 0) texts_.Sweep(frame_, 600);
  return hash_ != drawnHash_;
}

uint64_t SceneRenderer::Hash(const Command& c) {
  uint64_t h = static_cast<uint64_t>(c.kind) | (c.flip ? 0x100u : 0u);
  Mix(h, reinterpret_cast<uintptr_t>(c.sprite));
  Mix(h, reinterpret_cast<uintptr_t>(c.texture));
  Mix(h, reinterpret_cast<uintptr_t>(c.text));
  Mix(h, Q(c.dst.x));
  Mix(h, Q(c.dst.y));
  Mix(h, Q(c.dst.w));
  Mix(h, Q(c.dst.h));
  Mix(h, Q(c.angle));
  Mix(h, static_cast<uint64_t>(c.color.r) << 24 | static_cast<uint64_t>(c.color.g) << 16 |
             static_cast<uint64_t>(c.color.b) << 8 | c.color.a);
  Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(c.clip.x)) << 32 | static_cast<uint32_t>(c.clip.y));
  Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(c.clip.w)) << 32 | static_cast<uint32_t>(c.clip.h));
  Mix(h, Q(c.fill));
  Mix(h, Q(c.slicePx));
  return h;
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
    if (o == cursor_) AddOutline(*o, m, parentClip);
    for (size_t i = o->ChildCount(); i-- > 0 && !covered_;) Visit(o->Child(i), m, alpha, clip);
  }
  if (covered_) return;
  if (text) AddText(*text, *o, m, alpha, clip);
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
  const SDL_Rect& canvas = viewport_.canvas;
  covered_ = s->opaque && c.color.a == 255 && c.angle == 0 && !c.flip && c.fill >= 1.0f &&
             // The canvas rectangle is whole pixels, a fitted picture's edges
             // may fall a fraction inside it: within half a pixel still covers.
             SDL_RectEquals(&clip, &canvas) && c.dst.x <= canvas.x + 0.5f && c.dst.y <= canvas.y + 0.5f &&
             c.dst.x + c.dst.w >= canvas.x + canvas.w - 0.5f && c.dst.y + c.dst.h >= canvas.y + canvas.h - 0.5f;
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

void SceneRenderer::Draw() {
  ++draws_;
  // Sizes of closed screens and finished zooms go after a while unseen.
  if (draws_ % 120 == 0) scaled_.Sweep(draws_, 240);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect current{-1, -1, -1, -1};
  for (const Command& c : commands_) {
    if (!SDL_RectEquals(&current, &c.clip)) {
      current = c.clip;
      SDL_RenderSetClipRect(renderer_, &current);
    }
    switch (c.kind) {
      case Command::Kind::Sprite:
        if (c.slicePx > 0)
          DrawSliced(c);
        else
          DrawSprite(c);
        break;
      case Command::Kind::Text:
        DrawTextCommand(c);
        break;
      case Command::Kind::Outline: {
        // A bright frame with a dark rim, so it reads on light and dark
        // tiles; the corners are cut so it follows the rounded cards.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        auto frame = [&](SDL_FRect r, float t, SDL_Color col) {
          SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
          const SDL_FRect bars[4] = {{r.x + t, r.y, r.w - 2 * t, t},
                                     {r.x + t, r.y + r.h - t, r.w - 2 * t, t},
                                     {r.x, r.y + t, t, r.h - 2 * t},
                                     {r.x + r.w - t, r.y + t, t, r.h - 2 * t}};
          SDL_RenderFillRectsF(renderer_, bars, 4);
        };
        const float t = c.outlinePx, rim = c.rimPx;
        const SDL_FRect outer{c.dst.x - rim, c.dst.y - rim, c.dst.w + 2 * rim, c.dst.h + 2 * rim};
        frame(outer, t + 2 * rim, SDL_Color{60, 40, 90, 200});
        frame(c.dst, t, c.color);
        break;
      }
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  textures_.ReleaseSources();
  drawnHash_ = hash_;
}

void SceneRenderer::DrawSprite(const Command& c) {
  const SpriteTexture& s = *c.sprite;
  const int level = c.level;
  SDL_Texture* tex = c.texture;
  const int lw = std::max(s.width >> level, 1), lh = std::max(s.height >> level, 1);
  SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(tex, c.color.a);
  // An opaque picture drawn opaque is copied, not blended.
  SDL_SetTextureBlendMode(tex, s.opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_Rect src{0, 0, lw, lh};
  SDL_FRect dst = c.dst;
  SDL_FPoint center{dst.w * 0.5f, dst.h * 0.5f};
  if (c.fill < 1.0f) {
    src.w = std::max(1, static_cast<int>(std::lround(lw * c.fill)));
    dst.w = dst.w * c.fill;
  }
  if (c.angle == 0 && !c.flip) {
    Blit(tex, src, dst);
  } else {
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, c.angle, &center, c.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

void SceneRenderer::DrawSliced(const Command& c) {
  const SpriteTexture& s = *c.sprite;
  const float border = std::min(c.slicePx, std::min(c.dst.w, c.dst.h) * 0.5f);
  const int level = c.level;
  SDL_Texture* tex = c.texture;
  const int lw = std::max(s.width >> level, 1), lh = std::max(s.height >> level, 1);
  const int sb = std::max(1, s.slice >> level);
  SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(tex, c.color.a);
  SDL_SetTextureBlendMode(tex, s.opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const float fillW = c.dst.w * c.fill;
  const int sx[4] = {0, sb, lw - sb, lw};
  const int sy[4] = {0, sb, lh - sb, lh};
  // Piece edges on whole pixels, so neighbouring pieces meet without a seam.
  const float dx[4] = {std::round(c.dst.x), std::round(c.dst.x + border), std::round(c.dst.x + c.dst.w - border),
                       std::round(c.dst.x + c.dst.w)};
  const float dy[4] = {std::round(c.dst.y), std::round(c.dst.y + border), std::round(c.dst.y + c.dst.h - border),
                       std::round(c.dst.y + c.dst.h)};
  const float right = std::round(c.dst.x + fillW);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      if (dst.x >= right) continue;
      if (dst.x + dst.w > right) {  // a partial fill cuts the piece
        const float k = (right - dst.x) / dst.w;
        src.w = std::max(1, static_cast<int>(std::lround(src.w * k)));
        dst.w = right - dst.x;
      }
      Blit(tex, src, dst);
    }
}

void SceneRenderer::Blit(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
  if (software_) {
    // Whole pixels, as the software renderer places a copy.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (at.w != src.w || at.h != src.h)
      if (SDL_Texture* kept = scaled_.Get(texture, src, at.w, at.h, draws_)) {
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_SetTextureColorMod(kept, r, g, b);
        SDL_SetTextureAlphaMod(kept, a);
        SDL_SetTextureBlendMode(kept, mode);
        SDL_RenderCopy(renderer_, kept, nullptr, &at);
        return;
      }
  }
  if (software_) {
    CopyScaled(renderer_, texture, &src, dst);
    return;
  }
  SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

void SceneRenderer::DrawTextCommand(const Command& c) {
  SDL_Texture* tex = c.text->texture;
  SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(tex, c.color.a);
  if (c.angle == 0 && software_) {
    CopyScaled(renderer_, tex, nullptr, c.dst);
  } else if (c.angle == 0) {
    SDL_RenderCopyF(renderer_, tex, nullptr, &c.dst);
  } else {
    SDL_RenderCopyExF(renderer_, tex, nullptr, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
  }
}

}  // namespace sdl
