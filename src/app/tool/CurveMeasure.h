#pragma once
// The models of a person (PlayerModel.h) playing levels of a catalogue, for
// pathpair-tool curve and check.
#include <memory>
#include <string>
#include <vector>

#include "game/board/LevelData.h"

struct ModelPlay {
  bool won = false;  // with lifted clocks: cleared at all
  float seconds = 0;  // of the level clock used
  int score = 0;
  std::vector<float> bombs;  // clock seconds used when each bomb was matched, in order
};

struct LevelMeasure {
  int level = 0;
  std::vector<ModelPlay> casual, good;
};

// Plays each level of `levels` (1-based ids into `catalogue`) `seeds` times
// with each model named in `skills`, on a store in memory. Lifted: every clock
// and bomb clock is set far beyond any play, so the plays show how long the
// player needs; else the level's own clocks decide. The same arguments give
// the same plays; plays are numbered from `firstSeed`, so another first seed
// gives other plays.
std::vector<LevelMeasure> MeasureLevels(const std::vector<std::shared_ptr<EditableData>>& catalogue,
                                        const std::vector<int>& levels, int seeds, bool lifted,
                                        const std::vector<std::string>& skills, int firstSeed = 0);

// Whether a lifted play clears `level` with its own clocks: in time, and each
// bomb (the k-th reached against the k-th shortest bomb clock) before its end.
bool ClearsWithClocks(const ModelPlay& play, const EditableData& level);

// The seconds a lifted play gets on every clock.
constexpr int kLiftedSeconds = 36000;
