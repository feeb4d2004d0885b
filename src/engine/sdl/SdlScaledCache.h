#pragma once
// The software renderer scales a picture on every draw, into a temporary
// surface it allocates each time, and a tinted or see-through picture goes
// down its slow blitter (colour and alpha multiplied in per pixel). A picture
// drawn at the same pixel size and tint in two draws in a row (or twice in
// one: the board's tiles) is scaled and tinted once, the same way, and kept
// so; it is then copied pixel for pixel on the fast path. Sizes that change
// every frame (a zoom) are left to the renderer. What is kept is bounded by a
// budget of pixels (a few windows' worth), set from the window size.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sdl {

class ScaledCache {
 public:
  explicit ScaledCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ScaledCache();
  ScaledCache(const ScaledCache&) = delete;
  ScaledCache& operator=(const ScaledCache&) = delete;

  // The part `src` of the (readable) texture at w x h pixels with `tint`
  // multiplied in, or nullptr when it is not kept (yet). A kept texture is
  // drawn without colour or alpha modulation.
  SDL_Texture* Get(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint, uint64_t draw);
  // The colour (ARGB) of each row of the kept texture when every row is one
  // colour; else null. Valid while the texture is kept.
  const std::vector<uint32_t>* Rows(SDL_Texture* kept) const;
  // Whether every pixel of the kept texture is fully opaque.
  bool Opaque(SDL_Texture* kept) const { return opaque_.count(kept) > 0; }
  // Whether Get would hand out a kept texture for this draw (no side effects).
  bool Has(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint) const;
  // Drops sizes not drawn for `age` draws.
  void Sweep(uint64_t draw, uint64_t age);
  // Drops everything kept (the window changed size) and sets the budget.
  void Reset(int64_t budgetPixels);
  // Drops what was made from these textures (they are about to go).
  void Forget(const std::vector<SDL_Texture*>& textures);
  size_t Size() const { return entries_.size(); }
  // Sizes kept as textures, and their pixels.
  size_t Kept() const;
  int64_t KeptPixels() const { return keptPixels_; }
  int64_t Budget() const { return budget_; }

 private:
  struct Entry {
    SDL_Texture* from = nullptr;
    SDL_Rect src{};
    int w = 0, h = 0;
    SDL_Color tint{255, 255, 255, 255};
    SDL_Texture* scaled = nullptr;
    uint64_t lastDraw = 0;
    uint64_t serial = 0;  // the order entries were made in
    bool failed = false;
  };
  static uint64_t Key(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint);
  static bool Same(const Entry& e, SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color tint);
  SDL_Texture* Make(const Entry& e);
  // Notes whether `t`, made from `s`, is opaque, and its rows when each is
  // one colour.
  void Note(SDL_Texture* t, const SDL_Surface* s);
  // Makes room for `pixels` by dropping what was not drawn in this draw or
  // the one before, least recently drawn first (of those drawn last in the
  // same draw, the one made first: the same draws keep the same copies, not
  // an order of the table's); false when it cannot.
  bool MakeRoom(int64_t pixels, uint64_t draw);
  void Drop(Entry& e);

  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::unordered_map<SDL_Texture*, std::vector<uint32_t>> rows_;  // kept textures with rows of one colour
  std::unordered_set<SDL_Texture*> opaque_;                         // kept textures without a see-through pixel
  int64_t budget_ = 4 << 20;
  int64_t keptPixels_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace sdl
