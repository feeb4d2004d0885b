#pragma once
// Running gravity on a headless board the way the move check does: start the
// step and tick the scene at 60 frames a second until it has finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/HeadlessBoard.h"
#include "game/board/Node.h"

namespace gravity_test {

constexpr float kFrame = 1 / 60.f;
// 0.2 seconds at 60 frames a second.
constexpr int kMoveFrames = 12;

// Ticks until the routine has finished; returns the number of frames it took.
inline int TickUntilDone(HeadlessBoard& board, const RoutineHandle& step, int limit = 600) {
  int frames = 0;
  while (!step->finished && frames < limit) {
    board.scene().Tick(kFrame);
    ++frames;
  }
  EXPECT_TRUE(step->finished) << "gravity step still running after " << limit << " frames";
  return frames;
}

inline int RunGravityStep(HeadlessBoard& board) {
  GameGridManager& grid = board.grid();
  return TickUntilDone(board, grid.StartRoutine(grid.OnMoveMap()));
}

// Every lookup through the grid index must agree with a walk of the cell list.
inline void ExpectIndexMatchesWalk(GameGridManager& grid) {
  for (int c = 0; c < grid.mapData.width; ++c)
    for (int r = 0; r < grid.mapData.height; ++r)
      EXPECT_EQ(grid.GetNode(c, r), grid.GetNodeByWalk(c, r)) << "col " << c << ", row " << r;
}

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& r : rows) s += r + "\n";
  return s;
}

}  // namespace gravity_test
