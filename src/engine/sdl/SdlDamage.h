#pragma once
// Which part of the window a frame has to draw again: what differs between
// the draw list last drawn and this one. Each drawn thing is its hash (what,
// where, how) and the pixels it may touch; a thing that appeared, went or
// changed damages its rectangle, before and after. When the things that
// stayed are no longer in the same order (what covers what changed) the
// whole frame is drawn.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdl {

class DamageTracker {
 public:
  struct Item {
    uint64_t hash = 0;
    SDL_Rect bounds{};
  };

  // The rectangle `now` damages against the list last drawn (empty when
  // nothing changed); false when the whole frame must be drawn.
  bool Compare(const std::vector<Item>& now, SDL_Rect* region) const;
  // `items` was drawn: the next frame compares with it.
  void Drawn(const std::vector<Item>& items);
  // The next frame is drawn whole (nothing is known about the pixels).
  void Forget() { valid_ = false; }

 private:
  std::vector<Item> drawn_;
  bool valid_ = false;
};

// The union of two rectangles; an empty one adds nothing.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b);

}  // namespace sdl
