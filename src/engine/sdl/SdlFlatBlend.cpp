/*
 * Blends solid-colour rows into a 32-bit surface with integer arithmetic, after testing that
 * arithmetic against SDL's blitter. BlendRows asks Matches about each run's colour first and
 * writes through Blend only when all of them pass, so a refusal leaves the target untouched.
 * Matches and CopyMatchesBlend each draw a probe strip in two ways, compare the results and
 * remember the answer, a negative one included.
 */
#include "engine/sdl/SdlFlatBlend.h"

#include <algorithm>
#include <cstddef>

#include "engine/sdl/SdlTextureUtil.h"

namespace sdl {

namespace {
// Every value in every channel, and the channels in other combinations.
constexpr int kProbe = 512;
// For i = 257, k is 1 and the pixel is 0x01fe0712: alpha rises while red falls, and the low
// channels step by 7 and 13 modulo 256.
uint32_t Probe(int i) {
  const uint32_t k = static_cast<uint32_t>(i & 255);
  if (i < 256) return k << 24 | k << 16 | k << 8 | k;
  return k << 24 | (255 - k) << 16 | ((k * 7) & 255) << 8 | ((k * 13 + 5) & 255);
}

uint32_t* Row(SDL_Surface* s, int y) {
  // The pitch counts bytes, so the row offset is applied before the cast to pixels.
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// A strip of the pictures' format and two of the target's, drawn on two ways.
struct ProbeStrips {
  explicit ProbeStrips(Uint32 format)
      : src(SDL_CreateRGBSurfaceWithFormat(0, kProbe, 1, 32, kFormat)),
        first(SDL_CreateRGBSurfaceWithFormat(0, kProbe, 1, 32, format)),
        second(SDL_CreateRGBSurfaceWithFormat(0, kProbe, 1, 32, format)) {}
  ~ProbeStrips() {
    SDL_FreeSurface(src);
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
  }
  ProbeStrips(const ProbeStrips&) = delete;
  ProbeStrips& operator=(const ProbeStrips&) = delete;
  // The strips are written through their pixel pointers without a lock, so a surface that needs
  // one counts as not ready.
  bool Ready() const {
    return src && first && second && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(first) && !SDL_MUSTLOCK(second);
  }
  bool Same() { return std::equal(Row(first, 0), Row(first, 0) + kProbe, Row(second, 0)); }
  SDL_Surface* src;
  SDL_Surface* first;
  SDL_Surface* second;
};
}  // namespace

void FlatBlend::Blend(SDL_Surface* target, const SDL_Rect& rect, uint32_t pixel) {
  SDL_Rect r;
  const SDL_Rect bounds{0, 0, target->w, target->h};
  if (!SDL_IntersectRect(&rect, &bounds, &r)) return;
  const uint32_t a = pixel >> 24;
  if (a == 0) return;
  // True only when a lock was needed and obtained, which pairs it with the unlock at the end.
  const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  if (SDL_MUSTLOCK(target) && !locked) return;
  if (a == 255) {
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(Row(target, y) + r.x, r.w, pixel);
  } else {
    // Each channel: its share of the colour, (c * a) >> 8, plus the target's
    // share, (d * (255 - a)) >> 8; the alpha channel takes 255 as its colour.
    // Two channels a multiply: at most 16 bits each, they do not overlap.
    const uint32_t ia = 255 - a;
    // At alpha 128 a channel of 200 contributes (200 * 128) >> 8 = 100, and the alpha channel (255
    // * 128) >> 8 = 127.
    uint32_t own = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t c = shift == 24 ? 255 : (pixel >> shift) & 255;
      own |= ((c * a) >> 8) << shift;
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
      uint32_t* p = Row(target, y) + r.x;
      for (int x = 0; x < r.w; ++x) {
        const uint32_t d = p[x];
        // The second pair is shifted down before the multiply, so its product already sits in the
        // right place and needs only the mask. The two shares of a channel sum to at most 254, so
        // no addition carries into the next channel.
        p[x] = own + ((((d & 0x00ff00ffu) * ia) >> 8) & 0x00ff00ffu) + ((((d >> 8) & 0x00ff00ffu) * ia) & 0xff00ff00u);
      }
    }
  }
  if (locked) SDL_UnlockSurface(target);
}

bool FlatBlend::BlendRows(SDL_Surface* target, const SDL_Rect& at, const SDL_Rect& clip,
                          const std::vector<uint32_t>& rows) {
  SDL_Rect r;
  // Nothing visible counts as done, so the caller does not draw the picture another way.
  if (!SDL_IntersectRect(&at, &clip, &r)) return true;
  const uint32_t format = target->format->format;
  // Row numbers count from the picture's top: placed at y 10 and clipped from y 14, it starts at
  // row 4.
  const int first = r.y - at.y, last = std::min(r.y + r.h - at.y, static_cast<int>(rows.size()));
  for (int y = first; y < last; ++y)
    if ((y == first || rows[static_cast<size_t>(y)] != rows[static_cast<size_t>(y - 1)]) &&
        !Matches(rows[static_cast<size_t>(y)], format))
      return false;
  // Runs of rows of the same colour at once.
  for (int y = first; y < last;) {
    int end = y + 1;
    while (end < last && rows[static_cast<size_t>(end)] == rows[static_cast<size_t>(y)]) ++end;
    Blend(target, {r.x, at.y + y, r.w, end - y}, rows[static_cast<size_t>(y)]);
    y = end;
  }
  return true;
}

bool FlatBlend::CopyMatchesBlend(Uint32 format) {
  if (const auto it = copyChecked_.find(format); it != copyChecked_.end()) return it->second;
  ProbeStrips p(format);
  bool same = false;
  if (p.Ready()) {
    for (int i = 0; i < kProbe; ++i) {
      // The probe pattern runs backwards here, so early source values meet late target values;
      // alpha is forced to 255 because the question concerns opaque pictures.
      Row(p.src, 0)[i] = Probe(kProbe - 1 - i) | 0xff000000u;
      Row(p.first, 0)[i] = Row(p.second, 0)[i] = Probe(i);
    }
    SDL_SetSurfaceBlendMode(p.src, SDL_BLENDMODE_BLEND);
    const bool blended = SDL_BlitSurface(p.src, nullptr, p.first, nullptr) == 0;
    SDL_SetSurfaceBlendMode(p.src, SDL_BLENDMODE_NONE);
    same = blended && SDL_BlitSurface(p.src, nullptr, p.second, nullptr) == 0 && p.Same();
  }
  copyChecked_[format] = same;
  return same;
}

bool FlatBlend::Matches(uint32_t pixel, Uint32 format) {
  // Blend assumes eight-bit channels in ARGB order, so other layouts are refused without a probe.
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
  const uint64_t key = static_cast<uint64_t>(format) << 32 | pixel;
  if (const auto it = checked_.find(key); it != checked_.end()) return it->second;
  ProbeStrips p(format);
  bool same = false;
  if (p.Ready()) {
    for (int i = 0; i < kProbe; ++i) {
      Row(p.src, 0)[i] = pixel;
      Row(p.first, 0)[i] = Row(p.second, 0)[i] = Probe(i);
    }
    SDL_SetSurfaceBlendMode(p.src, SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(p.src, nullptr, p.first, nullptr) == 0) {
      Blend(p.second, {0, 0, kProbe, 1}, pixel);
      same = p.Same();
    }
  }
  checked_[key] = same;
  return same;
}

}  // namespace sdl
