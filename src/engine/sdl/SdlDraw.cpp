// Drawing the collected list: each command becomes pieces (a picture at a
// kept size and tint when there is one), drawn whole or inside the region a
// change damaged.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextureUtil.h"

namespace sdl {

namespace {
bool Neutral(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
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
}  // namespace

void SceneRenderer::Draw() {
  ++draws_;
  // Sizes of closed screens and finished zooms go after a while unseen.
  if (draws_ % 120 == 0) scaled_.Sweep(draws_, 240);
  Resolve();
  DrawList({0, 0, viewport_.width, viewport_.height}, true);
  drewWhole_ = true;
  Finish();
}

SDL_Rect SceneRenderer::DrawChanges() {
  ++draws_;
  if (draws_ % 120 == 0) scaled_.Sweep(draws_, 240);
  Resolve();
  const SDL_Rect whole{0, 0, viewport_.width, viewport_.height};
  SDL_Rect region{};
  bool partial = software_ && damage_.Compare(items_, &region);
  if (partial && region.w > 0 && region.h > 0) {
    // A command whose pixels depend on where it is cut (a copy the renderer
    // scales or turns) is drawn whole, as in a full frame.
    for (bool grown = true; grown;) {
      grown = false;
      for (size_t i = 0; i < commands_.size(); ++i) {
        const SDL_Rect& b = items_[i].bounds;
        if (resolved_[i].exact || b.w <= 0 || b.h <= 0 || !SDL_HasIntersection(&b, &region) || Contains(region, b))
          continue;
        region = Union(region, b);
        grown = true;
      }
    }
    SDL_Rect inside;
    if (!SDL_IntersectRect(&region, &whole, &inside)) inside = {0, 0, 0, 0};
    region = inside;
    partial = static_cast<float>(region.w) * region.h <= kMaxDamagedShare * static_cast<float>(whole.w) * whole.h;
  }
  if (!partial) {
    DrawList(whole, true);
    region = whole;
  } else if (region.w > 0 && region.h > 0) {
    DrawList(region, false);
  }
  drewWhole_ = !partial;
  Finish();
  return region;
}

void SceneRenderer::Finish() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  textures_.ReleaseSources();
  drawnHash_ = hash_;
  damage_.Drawn(items_);
}

void SceneRenderer::Resolve() {
  pieces_.clear();
  resolved_.clear();
  for (const Command& c : commands_) {
    Resolved r;
    r.first = pieces_.size();
    switch (c.kind) {
      case Command::Kind::Sprite:
        if (c.slicePx > 0)
          ResolveSliced(c);
        else
          ResolveSprite(c);
        break;
      case Command::Kind::Text:
        ResolveText(c);
        break;
      case Command::Kind::Outline:
        break;
    }
    r.count = pieces_.size() - r.first;
    // A picture that became kept at its size draws slightly other pixels
    // (the tint multiplied in once): that is a change too.
    uint64_t h = hashes_[resolved_.size()];
    for (size_t k = r.first; k < pieces_.size(); ++k) {
      r.exact = r.exact && pieces_[k].exact;
      Mix(h, reinterpret_cast<uintptr_t>(pieces_[k].texture));
    }
    items_[resolved_.size()].hash = h;
    resolved_.push_back(r);
  }
}

void SceneRenderer::AddPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod,
                             SDL_BlendMode mode) {
  Piece p;
  p.texture = texture;
  p.src = src;
  p.dst = dst;
  p.mod = mod;
  p.mode = mode;
  if (software_) {
    // Whole pixels, as the software renderer places a copy.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    const bool sameSize = at.w == src.w && at.h == src.h;
    if (!sameSize || !Neutral(mod)) {
      if (SDL_Texture* kept = scaled_.Get(texture, src, at.w, at.h, mod, draws_)) {
        p.texture = kept;
        p.src = {0, 0, at.w, at.h};
        p.dst = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                 static_cast<float>(at.h)};
        p.mod = {255, 255, 255, 255};
        p.exact = true;
        if (mode == SDL_BLENDMODE_BLEND) {
          p.rows = scaled_.Rows(kept);
          // Copied rather than blended where that gives the same pixels.
          if (!p.rows && scaled_.Opaque(kept)) {
            SDL_Surface* target = Target();
            if (target && flatBlend_.CopyMatchesBlend(target->format->format)) p.mode = SDL_BLENDMODE_NONE;
          }
        }
      }
    }
    p.exact = p.exact || sameSize;
  }
  pieces_.push_back(p);
}

void SceneRenderer::ResolveSprite(const Command& c) {
  const SpriteTexture& s = *c.sprite;
  const int level = c.level;
  const int lw = std::max(s.width >> level, 1), lh = std::max(s.height >> level, 1);
  // An opaque picture drawn opaque is copied, not blended.
  const SDL_BlendMode mode = s.opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  SDL_Rect src{0, 0, lw, lh};
  SDL_FRect dst = c.dst;
  const SDL_FPoint center{dst.w * 0.5f, dst.h * 0.5f};
  if (c.fill < 1.0f) {
    src.w = std::max(1, static_cast<int>(std::lround(lw * c.fill)));
    dst.w = dst.w * c.fill;
  }
  if (c.angle == 0 && !c.flip) {
    AddPiece(c.texture, src, dst, c.color, mode);
    return;
  }
  Piece p;
  p.texture = c.texture;
  p.src = src;
  p.dst = dst;
  p.angle = c.angle;
  p.center = center;
  p.flip = c.flip;
  p.rotated = true;
  p.mod = c.color;
  p.mode = mode;
  pieces_.push_back(p);
}

void SceneRenderer::ResolveSliced(const Command& c) {
  const SpriteTexture& s = *c.sprite;
  const float border = std::min(c.slicePx, std::min(c.dst.w, c.dst.h) * 0.5f);
  const int level = c.level;
  const int lw = std::max(s.width >> level, 1), lh = std::max(s.height >> level, 1);
  const int sb = std::max(1, s.slice >> level);
  const SDL_BlendMode mode = s.opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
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
      AddPiece(c.texture, src, dst, c.color, mode);
    }
}

void SceneRenderer::ResolveText(const Command& c) {
  Piece p;
  p.texture = c.text->texture;
  p.src = {0, 0, c.text->width, c.text->height};
  p.dst = c.dst;
  p.mod = c.color;
  p.angle = c.angle;
  p.center = {c.dst.w * 0.5f, c.dst.h * 0.5f};
  p.rotated = c.angle != 0;
  // Placed on whole pixels at its own size: the same pixels under any clip.
  p.exact = software_ && !p.rotated;
  pieces_.push_back(p);
}

bool SceneRenderer::FirstCovers(const SDL_Rect& region) const {
  if (commands_.empty() || resolved_.empty() || resolved_[0].count != 1) return false;
  const Piece& p = pieces_[resolved_[0].first];
  if (p.mode != SDL_BLENDMODE_NONE || p.rotated || !p.exact || p.rows) return false;
  const SDL_Rect at{static_cast<int>(p.dst.x), static_cast<int>(p.dst.y), static_cast<int>(p.dst.w),
                    static_cast<int>(p.dst.h)};
  return p.src.w == at.w && p.src.h == at.h && Contains(at, region) && Contains(commands_[0].clip, region);
}

void SceneRenderer::DrawList(const SDL_Rect& region, bool whole) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (FirstCovers(region)) {
    // An opaque background copied over all of it: nothing to clear.
  } else if (whole) {
    SDL_RenderClear(renderer_);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &region);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  SDL_Rect current{-1, -1, -1, -1};
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    SDL_Rect clip = c.clip;
    if (!whole) {
      const SDL_Rect& b = items_[i].bounds;
      if (!SDL_HasIntersection(&b, &region)) continue;
      if (!SDL_IntersectRect(&c.clip, &region, &clip)) continue;
    }
    if (!SDL_RectEquals(&current, &clip)) {
      current = clip;
      SDL_RenderSetClipRect(renderer_, &current);
    }
    if (c.kind == Command::Kind::Outline) {
      DrawOutline(c);
      continue;
    }
    const Resolved& r = resolved_[i];
    for (size_t k = r.first; k < r.first + r.count; ++k) DrawPiece(pieces_[k], current);
  }
}

SDL_Surface* SceneRenderer::Target() const {
  if (!software_) return nullptr;
  if (target_) return target_;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  return window ? SDL_GetWindowSurface(window) : nullptr;
}

void SceneRenderer::DrawPiece(const Piece& p, const SDL_Rect& clip) {
  if (p.rows) {
    // Only the target's pixels are read: each row of the picture is one colour.
    SDL_RenderFlush(renderer_);
    const SDL_Rect at{static_cast<int>(p.dst.x), static_cast<int>(p.dst.y), static_cast<int>(p.dst.w),
                      static_cast<int>(p.dst.h)};
    SDL_Surface* target = Target();
    if (target && flatBlend_.BlendRows(target, at, clip, *p.rows)) {
      ++rowBlends_;
      return;
    }
  }
  SDL_SetTextureColorMod(p.texture, p.mod.r, p.mod.g, p.mod.b);
  SDL_SetTextureAlphaMod(p.texture, p.mod.a);
  SDL_SetTextureBlendMode(p.texture, p.mode);
  if (p.rotated) {
    SDL_RenderCopyExF(renderer_, p.texture, &p.src, &p.dst, p.angle, &p.center,
                      p.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  } else if (software_ && !p.exact) {
    CopyScaled(renderer_, p.texture, &p.src, p.dst);
  } else {
    SDL_RenderCopyF(renderer_, p.texture, &p.src, &p.dst);
  }
}

void SceneRenderer::DrawOutline(const Command& c) {
  // A bright frame with a dark rim, so it reads on light and dark tiles; the
  // corners are cut so it follows the rounded cards.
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
}

}  // namespace sdl
