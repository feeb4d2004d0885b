#pragma once
// A model of a person playing a board, for the level tools (pathpair-tool
// play --player, pathpair-tool curve). It never reads the move search: it
// looks at the board the way a person does and pays, in seconds, for every
// step of that looking.
//
// How it looks for a pair
// -----------------------
// 1. It picks a tile to start from (the "anchor"): while a bomb is on the
//    board, mostly the bomb due first (a bomb's marker and count pop out, so
//    it is seen at once: feature search has flat slopes, Treisman & Gelade
//    1980; the chance is openSideBias + (1 - openSideBias) / 2, 0.8 casual,
//    0.95 good); else, with the
//    skill's `openSideBias`, a tile that touches free space (a tile walled in
//    by tiles joins only an adjacent twin, which an experienced player knows);
//    else any tile. Taking in the anchor's picture costs `anchorSeconds`.
// 2. It scans the tiles around the anchor for its twin, nearest first with a
//    noise of `scanNoiseCells` (people search around where they look, not in
//    board order; a tile on the anchor's own row or column counts as four
//    times nearer, since a line is followed at a glance), the `scanTiles`
//    nearest of them before it moves on to another anchor. Every tile looked at costs `itemSeconds`; a twin is
//    overlooked with `missRate`.
// 3. For each pair of twins seen it judges whether a path of at most three straight
//    lines joins them, which costs `pathSeconds`. A twin that does not join
//    is taken for a join with `falseJoinRate` (the tap that does not join,
//    with its fail sound). The casual player taps the first pair it judges
//    joined; the good player looks at four more tiles and takes the longest
//    path it judged joined (long paths score more: the good player plays for stars).
// 4. An anchor whose twins all failed is remembered and not started from
//    again until the board changes. When every tile was tried, the memory is
//    dropped and the search starts over around each tile three times as far
//    (and the overlooked twins get a second chance).
// 5. After the board rearranged itself (gravity, a reshuffle), the player
//    first finds its bearings again: `reorientSeconds`, and its memory of
//    failed anchors is gone (a changed scene wipes what was held of it:
//    change blindness, Rensink, O'Regan & Clark 1997).
// 6. The taps: a decision `tapSeconds` (simple reaction time, about 0.2 to
//    0.3 s: Luce 1986) plus a pointing movement by Fitts' law,
//    a + b * log2(D / W + 1) with D the distance in cells and W one cell
//    (Fitts 1954; the touch throughput of 5 to 7 bits a second in
//    Soukoreff & MacKenzie 2004 gives b = 1 / throughput). The first tap of
//    a pair moves from the last tap, the second from the first.
//
// So the search is slower with more tiles (more to scan), more picture
// kinds (fewer twins per picture), fewer joinable pairs (more anchors and
// paths judged before one joins) and right after the board rearranged.
//
// The constants
// -------------
// | constant         | casual | good | where it comes from                                    |
// |------------------|--------|------|--------------------------------------------------------|
// | anchorSeconds    | 0.30   | 0.22 | fixation durations in search, 0.18-0.28 s (Rayner 1998);|
// |                  |        |      | the casual player dwells at the top of that range      |
// | itemSeconds      | 0.035  | 0.025| search slopes for colour-and-shape targets, 0.02-0.06 s |
// |                  |        |      | a item when the target is present (Wolfe 1998)         |
// | pathSeconds      | 0.30   | 0.20 | curve tracing is serial and slow (Jolicoeur, Ullman &  |
// |                  |        |      | MacKay 1986); the value is this project's estimate     |
// | missRate         | 0.15   | 0.05 | targets are missed more when rare (Wolfe, Horowitz &   |
// |                  |        |      | Kenner 2005); the value is this project's estimate     |
// | falseJoinRate    | 0.04   | 0.01 | this project's estimate, per pair judged that does   |
// |                  |        |      | not join (about one tap in ten fails for the casual)   |
// | openSideBias     | 0.6    | 0.9  | this project's estimate of strategy                    |
// | scanNoiseCells   | 3.0    | 2.0  | this project's estimate                                |
// | scanTiles        | 12     | 20   | a search around one place covers a useful field of a   |
// |                  |        |      | few degrees (Ball et al. 1988); the count is this      |
// |                  |        |      | project's estimate                                     |
// | reorientSeconds  | 0.8    | 0.4  | this project's estimate                                |
// | tapSeconds       | 0.30   | 0.22 | simple reaction time 0.2-0.3 s (Luce 1986)             |
// | fittsA, fittsB   | 0.10,  | 0.10,| Fitts 1954; b = 1 / throughput, 5 and 7 bits/s         |
// |                  | 0.20   | 0.14 | (Soukoreff & MacKenzie 2004)                           |
//
// The estimates are not measured on people: they are a model's knobs, set
// once (not tuned per level), and the level clocks are calibrated against
// the model as a whole. Everything random comes from the model's own
// generator, so a seed gives the same play every time.
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class GameGridManager;
class Node;

struct PlayerSkill {
  std::string name;
  float anchorSeconds;
  float itemSeconds;
  float pathSeconds;
  float missRate;
  float falseJoinRate;
  float openSideBias;
  float scanNoiseCells;
  int scanTiles;
  float reorientSeconds;
  float tapSeconds;
  float fittsA;
  float fittsB;
  bool longestPath;  // judges every twin of the anchor and takes the best-scoring join
};

// "casual" and "good"; nullptr for any other name.
const PlayerSkill* FindPlayerSkill(const std::string& name);
std::vector<std::string> PlayerSkillNames();

class PlayerModel {
 public:
  struct Move {
    Node* first = nullptr;
    Node* second = nullptr;
    float firstDelay = 0;   // seconds from now to the first tap
    float secondDelay = 0;  // seconds from the first tap to the second
    bool judgedJoined = true;
  };

  PlayerModel(const PlayerSkill& skill, uint64_t seed);

  // The next pair the player taps on this board, with the time it takes to
  // find it and tap it. `hinted` is a pair a show-a-move help lit (both
  // tiles, or empty). first is nullptr when the board holds no two tiles
  // of one picture.
  Move NextMove(GameGridManager& grid, const std::vector<Node*>& hinted);
  // A new board: the player has not seen it yet.
  void NewBoard();
  const PlayerSkill& skill() const { return skill_; }
  int wrongTaps() const { return wrongTaps_; }

 private:
  struct Seen {
    int col, row, type;
  };
  bool Rearranged(GameGridManager& grid, const std::vector<Node*>& tiles) const;
  void Remember(const std::vector<Node*>& tiles);
  float Reach(int fromCol, int fromRow, const Node* to) const;
  bool Chance(float p);

  PlayerSkill skill_;
  std::mt19937_64 rng_;
  std::unordered_map<const Node*, Seen> seen_;  // the board as the player last took it in
  std::unordered_set<const Node*> failedAnchors_;
  std::unordered_set<uint64_t> failedPairs_;  // pairs seen not to join (a wrong tap)
  const Node* lastFirst_ = nullptr;
  const Node* lastSecond_ = nullptr;
  int handCol_ = -1, handRow_ = -1;  // where the last tap was
  int wrongTaps_ = 0;
  int sweeps_ = 0;  // times every tile was tried in vain since the board last changed
};
