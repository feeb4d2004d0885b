/*
 * Compares two draw lists as multisets of hashes: surplus entries on either side add their bounds
 * to one growing rectangle, and the entries common to both must come in the same sequence. Compare
 * reads the list that Drawn stored last, so Drawn has to follow each drawn frame; before the first
 * one, or after Forget, Compare answers false.
 */
#include "engine/sdl/SdlDamage.h"

#include <unordered_map>

namespace sdl {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

bool DamageTracker::Compare(const std::vector<Item>& now, SDL_Rect* region) const {
  *region = {0, 0, 0, 0};
  if (!valid_) return false;
  // How many of each thing both lists hold.
  std::unordered_map<uint64_t, int> before, after;
  before.reserve(drawn_.size());
  after.reserve(now.size());
  for (const Item& i : drawn_) ++before[i.hash];
  for (const Item& i : now) ++after[i.hash];
  // The things both hold, in each list's order; the rest is damage.
  std::unordered_map<uint64_t, int> taken;
  taken.reserve(before.size());
  std::vector<uint64_t> kept;
  kept.reserve(drawn_.size());
  for (const Item& i : drawn_) {
    const auto a = after.find(i.hash);
    const int common = a == after.end() ? 0 : std::min(a->second, before[i.hash]);
    // With a hash twice before and once now, common is 1: the first copy is kept and the second
    // damages its bounds.
    if (taken[i.hash]++ < common)
      kept.push_back(i.hash);
    else
      *region = Union(*region, i.bounds);
  }
  taken.clear();
  size_t k = 0;
  for (const Item& i : now) {
    const int common = std::min(after[i.hash], before.count(i.hash) ? before[i.hash] : 0);
    if (taken[i.hash]++ < common) {
      if (k >= kept.size() || kept[k] != i.hash) return false;  // the order changed
      ++k;
    } else {
      *region = Union(*region, i.bounds);
    }
  }
  return true;
}

void DamageTracker::Drawn(const std::vector<Item>& items) {
  drawn_ = items;
  valid_ = true;
}

}  // namespace sdl
