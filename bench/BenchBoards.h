#pragma once
// Boards the benchmarks share: 18 rows x 12 columns with the ring, the largest
// a portrait screen holds.
#include <string>
#include <vector>

#include "content/HeadlessBoard.h"

namespace bench {
constexpr int kWidth = 12;
constexpr int kHeight = 18;

// Interior rim of BLOCK cells and a packed core of 8 pictures where no two
// neighbours match: no pair on the board can be joined.
inline std::vector<std::string> DeadBoardRows() {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
  for (int r = 1; r < kHeight - 1; ++r)
    for (int c = 1; c < kWidth - 1; ++c) {
      const bool rim = r == 1 || c == 1 || r == kHeight - 2 || c == kWidth - 2;
      rows[r][c] = rim ? 'X' : static_cast<char>('a' + (c * 3 + r * 5) % 8);
    }
  return rows;
}

// A packed board of 8 pictures with two twins in the first interior column,
// top and bottom, that join only around the left edge of the ring.
inline std::vector<std::string> RingPairRows() {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
  for (int r = 1; r < kHeight - 1; ++r)
    for (int c = 1; c < kWidth - 1; ++c) rows[r][c] = static_cast<char>('a' + (c * 3 + r * 5) % 7);
  rows[1][1] = 'h';
  rows[kHeight - 2][1] = 'h';
  return rows;
}
}  // namespace bench
