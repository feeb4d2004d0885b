#include "app/tool/PlayerModel.h"

#include <algorithm>
#include <cmath>

#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

namespace {
const PlayerSkill kSkills[] = {
    {"casual", 0.30f, 0.035f, 0.30f, 0.15f, 0.04f, 0.6f, 3.0f, 12, 0.8f, 0.30f, 0.10f, 0.20f, false},
    {"good", 0.22f, 0.025f, 0.20f, 0.05f, 0.01f, 0.9f, 2.0f, 20, 0.4f, 0.22f, 0.10f, 0.14f, true},
};

// A search that went on this long has lost the thread: the player starts
// over with what it has seen so far (only a board the game failed to
// reshuffle could hold no pair at all).
constexpr float kGiveUpSeconds = 120.0f;
// Visual working memory holds about four objects (Luck & Vogel 1997): the
// anchor and the last three tiles seen are compared with each new one.
constexpr size_t kHeldPictures = 4;
// Once it sees a join, the good player looks at this many more tiles for a
// longer path before it taps.
constexpr size_t kLookFurther = 4;
// Tiles on the anchor's own row or column are looked along at a glance: they
// count as this much nearer.
constexpr float kLineOfSight = 0.25f;

uint64_t PairKey(const Node* a, const Node* b) {
  auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  if (x > y) std::swap(x, y);
  return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
}
}  // namespace

const PlayerSkill* FindPlayerSkill(const std::string& name) {
  for (const PlayerSkill& s : kSkills)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> PlayerSkillNames() {
  std::vector<std::string> names;
  for (const PlayerSkill& s : kSkills) names.push_back(s.name);
  return names;
}

PlayerModel::PlayerModel(const PlayerSkill& skill, uint64_t seed) : skill_(skill), rng_(seed) {}

void PlayerModel::NewBoard() {
  sweeps_ = 0;
  seen_.clear();
  failedAnchors_.clear();
  failedPairs_.clear();
  lastFirst_ = lastSecond_ = nullptr;
  handCol_ = handRow_ = -1;
}

bool PlayerModel::Chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < p; }

bool PlayerModel::Rearranged(GameGridManager&, const std::vector<Node*>& tiles) const {
  if (seen_.empty()) return false;
  for (const Node* n : tiles) {
    auto it = seen_.find(n);
    if (it == seen_.end()) return true;  // a tile where none was
    if (it->second.col != n->col || it->second.row != n->row || it->second.type != n->type) return true;
  }
  return false;
}

void PlayerModel::Remember(const std::vector<Node*>& tiles) {
  seen_.clear();
  for (const Node* n : tiles) seen_[n] = {n->col, n->row, n->type};
}

float PlayerModel::Reach(int fromCol, int fromRow, const Node* to) const {
  if (fromCol < 0) return skill_.tapSeconds + skill_.fittsA + skill_.fittsB * 2.0f;  // from off the board
  const float d = std::hypot(static_cast<float>(to->col - fromCol), static_cast<float>(to->row - fromRow));
  return skill_.fittsA + skill_.fittsB * std::log2(d + 1.0f);
}

PlayerModel::Move PlayerModel::NextMove(GameGridManager& grid, const std::vector<Node*>& hinted) {
  Move move;
  const std::vector<Node*> tiles = grid.GetListActiveItem();
  float seconds = 0;

  // What changed since the last look: a removal opens paths (the failed
  // anchors may join now); tiles that moved or changed cost the bearings.
  bool removed = seen_.size() != tiles.size();
  if (Rearranged(grid, tiles)) {
    seconds += skill_.reorientSeconds;
    removed = true;
  }
  if (removed) {
    failedAnchors_.clear();
    failedPairs_.clear();
    sweeps_ = 0;
  }
  Remember(tiles);

  auto finish = [&](Node* a, Node* b, bool joined) {
    move.first = a;
    move.second = b;
    move.judgedJoined = joined;
    move.firstDelay = seconds + skill_.tapSeconds + Reach(handCol_, handRow_, a);
    move.secondDelay = skill_.tapSeconds * 0.5f + Reach(a->col, a->row, b);
    handCol_ = b->col;
    handRow_ = b->row;
    lastFirst_ = a;
    lastSecond_ = b;
    if (!joined) {
      ++wrongTaps_;
      failedPairs_.insert(PairKey(a, b));
    }
    return move;
  };

  if (hinted.size() == 2 && hinted[0]->type >= 0 && hinted[0]->type == hinted[1]->type) {
    seconds += skill_.anchorSeconds;  // lit tiles pop out
    return finish(hinted[0], hinted[1], true);
  }

  std::normal_distribution<float> noise(0.0f, skill_.scanNoiseCells);
  while (seconds < kGiveUpSeconds) {
    // The anchor.
    std::vector<Node*> bombs, open, rest;
    for (Node* n : tiles) {
      if (failedAnchors_.count(n)) continue;
      if (n->IsBomb) bombs.push_back(n);
      (grid.HasOpenSide(n) ? open : rest).push_back(n);
    }
    if (open.empty() && rest.empty()) {
      if (failedAnchors_.empty()) return move;  // fewer than two tiles
      // Every tile tried: start over, looking further around each one.
      failedAnchors_.clear();
      failedPairs_.clear();
      ++sweeps_;
      continue;
    }
    const std::vector<Node*>* pool = &rest;
    if (!bombs.empty() && Chance(skill_.openSideBias + (1.0f - skill_.openSideBias) * 0.5f))
      pool = &bombs;
    else if (!open.empty() && (rest.empty() || Chance(skill_.openSideBias)))
      pool = &open;
    else if (rest.empty())
      pool = &open;
    Node* anchor = (*pool)[std::uniform_int_distribution<size_t>(0, pool->size() - 1)(rng_)];
    if (pool == &bombs)  // the count on each bomb says which one is due first
      anchor = *std::min_element(bombs.begin(), bombs.end(),
                                 [](const Node* x, const Node* y) { return x->BombTimeLeft() < y->BombTimeLeft(); });
    seconds += skill_.anchorSeconds;

    // The scan, nearest first.
    std::vector<std::pair<float, Node*>> order;
    order.reserve(tiles.size());
    for (Node* n : tiles) {
      if (n == anchor) continue;
      float d = std::hypot(static_cast<float>(n->col - anchor->col), static_cast<float>(n->row - anchor->row));
      if (n->col == anchor->col || n->row == anchor->row) d *= kLineOfSight;
      order.push_back({d + std::abs(noise(rng_)), n});
    }
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    Node* bestA = nullptr;
    Node* bestB = nullptr;
    int bestScore = -1;
    const size_t window = static_cast<size_t>(skill_.scanTiles) * (1u + 2u * static_cast<size_t>(sweeps_));
    if (order.size() > window) order.resize(window);
    // The pictures held while scanning: the anchor and the last few seen.
    std::vector<Node*> held{anchor};
    size_t lookFurther = order.size();  // tiles still to look at once a join is found
    for (const auto& [unused, n] : order) {
      if (lookFurther-- == 0) break;
      seconds += skill_.itemSeconds;
      for (Node* h : held) {
        if (n->type != h->type || Chance(skill_.missRate)) continue;
        seconds += skill_.pathSeconds;
        if (failedPairs_.count(PairKey(h, n))) continue;
        const bool joins = grid.CheckMatch(h, n);
        if (!joins) {
          if (Chance(skill_.falseJoinRate)) return finish(h, n, false);
          continue;
        }
        if (!skill_.longestPath) return finish(h, n, true);
        const int score = grid.PathScore(grid.listPosConnect);
        if (score > bestScore) {
          bestA = h;
          bestB = n;
          bestScore = score;
        }
        lookFurther = std::min(lookFurther, kLookFurther);
      }
      held.push_back(n);
      if (held.size() > kHeldPictures) held.erase(held.begin() + 1);  // the anchor stays
    }
    if (bestA) return finish(bestA, bestB, true);
    failedAnchors_.insert(anchor);
  }
  // Lost the thread: drop the memory, and try again on the next look.
  failedAnchors_.clear();
  failedPairs_.clear();
  move.firstDelay = seconds;
  return move;
}
