#pragma once
// A see-through picture whose every row is one colour (a panel's middle with
// its top-to-bottom shading: a chapter's tinted back, kept at its drawn size)
// blended straight into the software renderer's pixels. The library's
// blitter reads every pixel of the picture and mixes it in channel by
// channel; here a row's colour share is worked out once and only the target
// is read, a few times faster over a large area. The arithmetic is
// the blitter's own, and it is used only for a colour and target format for
// which the library's blit was seen to give the same pixels over every value
// of the target: elsewhere the caller draws as before.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sdl {

class FlatBlend {
 public:
  // Whether Blend of `pixel` (ARGB) onto a surface of `format` gives the
  // pixels SDL_BlitSurface gives (checked once for each pair, then kept).
  bool Matches(uint32_t pixel, Uint32 format);
  // Whether an opaque picture copied onto a surface of `format` gives the
  // same pixels as blended (checked once for each format).
  bool CopyMatchesBlend(Uint32 format);
  // Blends `pixel` into `rect` of the target (clipped to it).
  static void Blend(SDL_Surface* target, const SDL_Rect& rect, uint32_t pixel);
  // Blends the picture of rows `rows` placed at `at` (its own size) into the
  // part `clip` of the target; false, drawing nothing, when a row's colour
  // does not match (see Matches).
  bool BlendRows(SDL_Surface* target, const SDL_Rect& at, const SDL_Rect& clip, const std::vector<uint32_t>& rows);

 private:
  std::unordered_map<uint64_t, bool> checked_;
  std::unordered_map<Uint32, bool> copyChecked_;
};

}  // namespace sdl
