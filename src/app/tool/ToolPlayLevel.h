#pragma once
// One level of the real game flow played headless on simulated frames, by
// the first-pair autoplayer or by a model of a person (PlayerModel.h).
#include <iosfwd>
#include <map>
#include <vector>

#include "game/economy/ItemType.h"

struct GameScene;
class PlayerModel;

struct LevelResult {
  bool finished = false;  // won or lost (false: stopped by a quit request)
  bool won = false;
  bool stuck = false;     // no joinable pair and a clock that never runs out
  bool bombLoss = false;  // lost to a bomb with time left on the level clock
  int score = 0;
  int stars = 0;
  int matches = 0;
  int reshuffles = 0;
  int wrongTaps = 0;  // pairs tapped that did not join
  float secondsUsed = 0;
  int coins = 0;
  // Seconds of the level clock used when each bomb was matched, in order.
  std::vector<float> bombsReached;
};

struct HelpStats {
  std::map<ITEM_TYPE, int> used;
  int bought = 0;
  int coinsSpent = 0;
};

// Starts `level` (resuming a level left in progress) and plays it to its
// result. `model` nullptr: the autoplayer, which taps the first pair the move
// search finds 0.4 s apart; else the model finds and taps each pair.
LevelResult PlayLevel(GameScene& g, int level, PlayerModel* model, bool useHelps, HelpStats& helpStats,
                      std::ostream* moves);
