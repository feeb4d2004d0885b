/*
 * Get is the way in: it looks a request up by hashed key, records it on first sight, and on a
 * repeat close enough in draw number has MakeRoom free budget and Make build the texture. Make
 * also fills two side tables, row colours and opacity, keyed by the finished texture. Drop is the
 * counterpart that takes a texture out of those tables, destroys it and gives its pixels back, so
 * Sweep, Reset, Forget and eviction go through it. Draw numbers passed in must not run backwards,
 * since ages are unsigned differences.
 */
#include "engine/sdl/SdlScaledCache.h"

#include <algorithm>
#include <cstddef>

#include "engine/sdl/SdlTextureUtil.h"

namespace sdl {

namespace {
bool Neutral(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

constexpr int kStripWidth = 8;

// The pitch is in bytes and may exceed the width times four, so the offset is added before the
// cast to pixels.
uint32_t* PixelRow(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// Whether every row of the surface is one colour.
bool RowsFlat(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row = PixelRow(s, y);
    if (std::any_of(row, row + s->w, [first = row[0]](uint32_t p) { return p != first; })) return false;
  }
  return true;
}

// Multiplies colour and alpha in as the renderer's modulated copy does.
void Tint(SDL_Surface* s, SDL_Color c) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t p = row[x];
      // Integer division truncates: a channel of 200 under a tint of 128 gives 25600 / 255 = 100.
      const uint32_t a = (p >> 24) * c.a / 255, r = ((p >> 16) & 0xff) * c.r / 255;
      const uint32_t g = ((p >> 8) & 0xff) * c.g / 255, b = (p & 0xff) * c.b / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
}
}  // namespace

// Only the scaled copies are owned here; the source textures in `from` are left alone.
ScaledCache::~ScaledCache() {
  for (auto& [key, e] : entries_)
    if (e.scaled) SDL_DestroyTexture(e.scaled);
}

size_t ScaledCache::Kept() const {
  size_t n = 0;
  for (const auto& [key, e] : entries_) n += e.scaled != nullptr;
  return n;
}

// The result is a hash, so two requests may share a key; callers confirm a hit with Same before
// using the entry.
uint64_t ScaledCache::Key(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint) {
  uint64_t key = reinterpret_cast<uintptr_t>(texture);
  Mix(key, Pair(src.x, src.y));
  Mix(key, Pair(src.w, src.h));
  Mix(key, Pair(w, h));
  Mix(key, static_cast<uint64_t>(tint.r) << 24 | static_cast<uint64_t>(tint.g) << 16 |
               static_cast<uint64_t>(tint.b) << 8 | tint.a);
  return key;
}

bool ScaledCache::Same(const Entry& e, SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint) {
  return e.from == texture && SDL_RectEquals(&e.src, &src) && e.w == w && e.h == h && e.tint.r == tint.r &&
         e.tint.g == tint.g && e.tint.b == tint.b && e.tint.a == tint.a;
}

SDL_Texture* ScaledCache::Make(const Entry& e) {
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Rect src = e.src;
  if (SDL_LockTexture(e.from, &src, &pixels, &pitch) != 0) return nullptr;
  // This surface wraps the locked pixels without copying them, so the texture stays locked until
  // all reading from it is done.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, src.w, src.h, 32, pitch, kFormat);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, kFormat);
  SDL_Texture* t = nullptr;
  bool made = false;
  std::vector<uint32_t> rows;  // set when each row is one colour
  if (from && to) {
    if (src.w == e.w && src.h == e.h) {
      for (int y = 0; y < e.h; ++y)
        std::copy_n(static_cast<const uint8_t*>(from->pixels) + y * from->pitch, e.w * 4,
                    static_cast<uint8_t*>(to->pixels) + y * to->pitch);
      // The strip path starts at a width of 64 (8 * 8); narrower targets are stretched whole.
      made = true;
    } else if (e.w >= kStripWidth * 8 && RowsFlat(from)) {
      // Each row one colour (a panel's shaded middle): stretched and tinted a
      // few pixels wide, the same rows as stretched whole, then each row
      // filled; the whole stretch of a large panel took a frame's time.
      SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, kStripWidth, e.h, 32, kFormat);
      made = strip && SDL_SoftStretchLinear(from, nullptr, strip, nullptr) == 0;
      if (made) {
        if (!Neutral(e.tint)) Tint(strip, e.tint);
        rows.resize(static_cast<size_t>(e.h));
        for (int y = 0; y < e.h; ++y) {
          rows[static_cast<size_t>(y)] = *PixelRow(strip, y);
          std::fill_n(PixelRow(to, y), e.w, rows[static_cast<size_t>(y)]);
        }
      }
      if (strip) SDL_FreeSurface(strip);
    } else {
      // The same linear stretch the renderer makes for a scaled copy.
      made = SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    }
  }
  if (made) {
    // Non-empty rows mean the strip was tinted before its colours were spread, so tinting here
    // again would multiply twice.
    if (!Neutral(e.tint) && rows.empty()) Tint(to, e.tint);
    t = MakeTexture(renderer_, to);
    if (t && rows.empty()) {
      Note(t, to);
    } else if (t) {
      // One colour stands for its whole row, so testing one value per row settles opacity for the
      // full picture.
      if (std::all_of(rows.begin(), rows.end(), [](uint32_t p) { return (p >> 24) == 255; })) opaque_.insert(t);
      rows_[t] = std::move(rows);
    }
  }
  SDL_UnlockTexture(e.from);
  if (from) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  return t;
}

// The scan stops once neither property can hold. The rows are then incomplete, but they are stored
// only if every row proved flat.
void ScaledCache::Note(SDL_Texture* t, const SDL_Surface* s) {
  std::vector<uint32_t> rows;
  rows.reserve(static_cast<size_t>(s->h));
  bool flat = true, opaque = true;
  for (int y = 0; y < s->h && (flat || opaque); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    const uint32_t first = row[0];
    flat = flat && std::all_of(row, row + s->w, [first](uint32_t p) { return p == first; });
    opaque = opaque && std::all_of(row, row + s->w, [](uint32_t p) { return (p >> 24) == 255; });
    rows.push_back(first);
  }
  // A narrow picture is blended as fast by the renderer.
  if (flat && s->w >= 64) rows_[t] = std::move(rows);
  if (opaque) opaque_.insert(t);
}

const std::vector<uint32_t>* ScaledCache::Rows(SDL_Texture* kept) const {
  const auto it = rows_.find(kept);
  return it == rows_.end() ? nullptr : &it->second;
}

// Clears the side tables before the texture goes, as SDL may reuse its address for a later one.
// The entry itself stays in the map; callers erase or overwrite it when needed.
void ScaledCache::Drop(Entry& e) {
  if (!e.scaled) return;
  rows_.erase(e.scaled);
  opaque_.erase(e.scaled);
  SDL_DestroyTexture(e.scaled);
  e.scaled = nullptr;
  keptPixels_ -= static_cast<int64_t>(e.w) * e.h;
}

bool ScaledCache::MakeRoom(int64_t pixels, uint64_t draw) {
  if (pixels > budget_) return false;
  while (keptPixels_ + pixels > budget_) {
    Entry* oldest = nullptr;
    for (auto& [key, e] : entries_)
      if (e.scaled && e.lastDraw + 1 < draw &&
          (!oldest || e.lastDraw < oldest->lastDraw || (e.lastDraw == oldest->lastDraw && e.serial < oldest->serial)))
        oldest = &e;
    if (!oldest) return false;
    Drop(*oldest);
  }
  return true;
}

bool ScaledCache::Has(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint) const {
  const auto it = entries_.find(Key(texture, src, w, h, tint));
  return it != entries_.end() && Same(it->second, texture, src, w, h, tint) && it->second.scaled;
}

// A size first asked for in draw 5 is only recorded; asked again in draw 5 or 6 it is made. If the
// second request comes in draw 7 it returns null but moves lastDraw to 7, so a request in draw 8
// succeeds.
SDL_Texture* ScaledCache::Get(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint,
                              uint64_t draw) {
  const int64_t pixels = static_cast<int64_t>(w) * h;
  if (w <= 0 || h <= 0 || pixels > budget_) return nullptr;
  const uint64_t key = Key(texture, src, w, h, tint);
  auto it = entries_.find(key);
  if (it == entries_.end() || !Same(it->second, texture, src, w, h, tint)) {
    // Another request holds this key. Its texture is released first, because overwriting the entry
    // would lose the pointer and leave its pixels counted.
    if (it != entries_.end()) Drop(it->second);
    Entry e;
    e.from = texture;
    e.src = src;
    e.w = w;
    e.h = h;
    e.tint = tint;
    e.lastDraw = draw;
    e.serial = ++serial_;
    entries_[key] = e;
    return nullptr;
  }
  Entry& e = it->second;
  const uint64_t previous = e.lastDraw;
  e.lastDraw = draw;
  // A failed build is not tried again while the entry lives. Lack of room does not set the flag,
  // so that case is retried on later requests.
  if (e.scaled || e.failed) return e.scaled;
  // Seen in this draw already or in the one before: a size that stays.
  if (previous + 1 < draw) return nullptr;
  // MakeRoom drops textures but erases no entries, so the reference `e` remains valid.
  if (!MakeRoom(pixels, draw)) return nullptr;
  e.scaled = Make(e);
  e.failed = !e.scaled;
  if (e.scaled) keptPixels_ += pixels;
  return e.scaled;
}

void ScaledCache::Sweep(uint64_t draw, uint64_t age) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With an age of 60, an entry last asked for in draw 40 survives draw 100 and goes in draw
    // 101. Entries that never got a texture are removed too.
    if (draw - it->second.lastDraw > age) {
      Drop(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScaledCache::Reset(int64_t budgetPixels) {
  for (auto& [key, e] : entries_) Drop(e);
  entries_.clear();
  budget_ = std::max<int64_t>(budgetPixels, 1);
}

// Matching is by source address alone, so entries must go before a new texture can turn up at the
// same address and be taken for the old one.
void ScaledCache::Forget(const std::vector<SDL_Texture*>& textures) {
  if (textures.empty()) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (std::find(textures.begin(), textures.end(), it->second.from) == textures.end()) {
      ++it;
      continue;
    }
    Drop(it->second);
    it = entries_.erase(it);
  }
}

}  // namespace sdl
