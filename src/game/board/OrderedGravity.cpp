// Ordered gravity: two to four whole-board passes, each in its own direction,
// watched one after the other. A pass that moved something gets the length of
// the move pictures before the next one starts.
#include <array>
#include <cstdint>

#include "game/board/GameGridManager.h"

namespace {
enum class Pass : uint8_t { Left, Right, Up, Down };

// Modes with fewer than four passes leave the remaining slots zero-initialised, which reads as
// Pass::Left. Only the first count entries are therefore meaningful; running past them would add
// unwanted left passes.
struct OrderedMode {
  GravityDirection mode;
  std::array<Pass, 4> passes;
  int count;
};

using P = Pass;
// The rule's name lists its directions in the order of its passes.
constexpr OrderedMode kOrderedModes[] = {
    {GravityDirection::Orderable_LeftUp, {P::Left, P::Up}, 2},
    {GravityDirection::Orderable_LeftUp_Right, {P::Left, P::Up, P::Right}, 3},
    {GravityDirection::Orderable_LeftUp_RightDown, {P::Left, P::Up, P::Right, P::Down}, 4},
    {GravityDirection::Orderable_LeftDown, {P::Left, P::Down}, 2},
    {GravityDirection::Orderable_LeftDown_Right, {P::Left, P::Down, P::Right}, 3},
    {GravityDirection::Orderable_LeftDown_RightUp, {P::Left, P::Down, P::Right, P::Up}, 4},
    {GravityDirection::Orderable_RightUp, {P::Right, P::Up}, 2},
    {GravityDirection::Orderable_RightUp_Left, {P::Right, P::Up, P::Left}, 3},
    {GravityDirection::Orderable_RightUp_LeftDown, {P::Right, P::Up, P::Left, P::Down}, 4},
    {GravityDirection::Orderable_RightDown, {P::Right, P::Down}, 2},
    {GravityDirection::Orderable_RightDown_Left, {P::Right, P::Down, P::Left}, 3},
    {GravityDirection::Orderable_RightDown_LeftUp, {P::Right, P::Down, P::Left, P::Up}, 4},
    {GravityDirection::Orderable_UpLeft, {P::Up, P::Left}, 2},
    {GravityDirection::Orderable_UpLeft_Down, {P::Up, P::Left, P::Down}, 3},
    {GravityDirection::Orderable_UpLeft_DownRight, {P::Up, P::Left, P::Down, P::Right}, 4},
    {GravityDirection::Orderable_UpRight, {P::Up, P::Right}, 2},
    {GravityDirection::Orderable_UpRight_Down, {P::Up, P::Right, P::Down}, 3},
    {GravityDirection::Orderable_UpRight_DownLeft, {P::Up, P::Right, P::Down, P::Left}, 4},
    {GravityDirection::Orderable_DownLeft, {P::Down, P::Left}, 2},
    {GravityDirection::Orderable_DownLeft_Up, {P::Down, P::Left, P::Up}, 3},
    {GravityDirection::Orderable_DownLeft_UpRight, {P::Down, P::Left, P::Up, P::Right}, 4},
    {GravityDirection::Orderable_DownRight, {P::Down, P::Right}, 2},
    {GravityDirection::Orderable_DownRight_Up, {P::Down, P::Right, P::Up}, 3},
    {GravityDirection::Orderable_DownRight_UpLeft, {P::Down, P::Right, P::Up, P::Left}, 4},
};

// Returns null for a gravity that is not ordered. The result points into the constant table, so it
// stays valid while the coroutine is suspended.
const OrderedMode* FindOrderedMode(GravityDirection g) {
  for (const auto& m : kOrderedModes)
    if (m.mode == g) return &m;
  return nullptr;
}
}  // namespace

// Runs the pass and turns its result into a waiting time: _time if something moved, 0 if nothing
// did.
float GameGridManager::ToLeft1(int colInitial, int colMax, int rowInitial, int rowMax, float _time) {
  return ToLeft(colInitial, colMax, rowInitial, rowMax) ? _time : 0;
}

// Here the starting column is the high end and the second argument is the low one, the reverse of
// ToLeft1.
float GameGridManager::ToRight1(int colInitial, int colMin, int rowInitial, int rowMax, float _time) {
  return ToRight(colInitial, colMin, rowInitial, rowMax) ? _time : 0;
}

// The vertical versions take their row range first, then the columns.
float GameGridManager::ToBottom1(int rowInitial, int rowMax, int colInitial, int colMax, float _time) {
  return ToBottom(rowInitial, rowMax, colInitial, colMax) ? _time : 0;
}

// Starts from the high row and works towards rowMin, mirroring ToBottom1.
float GameGridManager::ToTop1(int rowInitial, int rowMin, int colInitial, int colMax, float _time) {
  return ToTop(rowInitial, rowMin, colInitial, colMax) ? _time : 0;
}

// Each pass works on the board as the previous one left it, so the order of passes can change
// where tiles end up.
Routine GameGridManager::coUpdateMapOrder() {
  const int mapWidth = mapData.width - 1;
  const int mapHeight = mapData.height - 1;
  // Matches the 0.2 s glide in Node::SetNewPos. If that glide became longer than this, the next
  // pass would start while tiles were still moving.
  const float twait = 0.2f;

  // Any other gravity skips the passes and only waits for the next frame.
  if (const OrderedMode* mode = FindOrderedMode(mapData.gravity)) {
    for (int i = 0; i < mode->count; ++i) {
      // Stays 0 for a pass that moves nothing. In a left-then-up mode where only the second pass
      // moves tiles, the waits are 0 and then 0.2 s.
      float wait = 0;
      switch (mode->passes[static_cast<size_t>(i)]) {
        // Each direction starts at the edge it moves towards. With a width of 10, mapWidth is 9,
        // so the left pass is given columns 1 to 9 and the right pass 9 to 1.
        case Pass::Left: wait = ToLeft1(1, mapWidth, 1, -1, twait); break;
        case Pass::Right: wait = ToRight1(mapWidth, 1, 1, -1, twait); break;
        case Pass::Up: wait = ToTop1(mapHeight, 1, 1, -1, twait); break;
        case Pass::Down: wait = ToBottom1(1, mapHeight, 1, -1, twait); break;
      }
      // The next pass starts once this one's pictures have arrived.
      co_await WaitSeconds(wait);
    }
  }
  // Reached with or without passes, so a caller awaiting this routine resumes no earlier than the
  // next frame.
  co_await NextFrame();
}
