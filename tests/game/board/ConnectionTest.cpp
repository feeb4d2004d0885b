/*
 * Checks the rule that joins two equal tiles, and the cell lookups under it, on boards built from
 * text rows without the authored scene. CheckMatch returns the answer and leaves the path in
 * listPosConnect, which the tests read back as column and row pairs. That list is shared by
 * successive calls on a grid, so a path must be copied out before the next call. The lookup tests
 * then compare the grid index with a plain walk of the cell list, including while cells are
 * changing places.
 */
#include <gtest/gtest.h>

#include "content/HeadlessBoard.h"
#include "engine/Random.h"
#include "game/board/Node.h"

namespace {
using Cells = std::vector<std::pair<int, int>>;

// Copies the coordinates as they are now, so a later swap or another CheckMatch does not change
// the result.
Cells PathOf(const std::vector<Node*>& path) {
  Cells out;
  for (const Node* n : path) out.push_back({n->col, n->row});
  return out;
}

struct Example {
  const char* name;
  // Row 0 is the last string. In the second example the text "#zzaz#" is row 3, so its 'a' is cell
  // (3, 3). The 'z' tiles are there to block routes.
  std::vector<std::string> rows;  // top row first; 6 x 5 with its ring
  std::pair<int, int> first, second;
  bool joined;
  // Holds the two ends and the corners between them, not the cells passed on the way; empty when
  // the pair does not join.
  Cells path;
};
}  // namespace

// The worked examples of the rule: which shape wins, and the exact path.
TEST(ConnectionRule, WorkedExamples) {
  // Where several routes are open, the expected path pins down which one is tried first. In
  // "around the bottom before the top" rows 1 and 3 are both free, and row 1 must win. In the ring
  // example a 'z' at column 3 closes both of those rows, so the path drops to row 0: ring cells
  // can be crossed.
  const std::vector<Example> examples = {
      {"straight in a row", {"######", "#zzzz#", "#zzzz#", "#a..a#", "######"}, {1, 1}, {4, 1}, true,
       {{1, 1}, {4, 1}}},
      {"one turn, corner below the right tile", {"######", "#zzaz#", "#zz.z#", "#a..z#", "######"}, {1, 1}, {3, 3},
       true, {{1, 1}, {3, 1}, {3, 3}}},
      {"one turn, corner above the left tile", {"######", "#..az#", "#.z.z#", "#a.zz#", "######"}, {1, 1}, {3, 3},
       true, {{1, 1}, {1, 3}, {3, 3}}},
      {"inner vertical middle, path starts with the second argument",
       {"######", "#z..a#", "#z.zz#", "#a.zz#", "######"}, {4, 3}, {1, 1}, true, {{1, 1}, {2, 1}, {2, 3}, {4, 3}}},
      {"inner vertical middle in the column beside the right tile",
       {"######", "#z.az#", "#z.zz#", "#a.zz#", "######"}, {1, 1}, {3, 3}, true, {{1, 1}, {2, 1}, {2, 3}, {3, 3}}},
      {"around the bottom before the top", {"######", "#....#", "#az.a#", "#....#", "######"}, {1, 2}, {4, 2}, true,
       {{1, 2}, {1, 1}, {4, 1}, {4, 2}}},
      {"around the bottom edge along the ring", {"######", "#..z.#", "#az.a#", "#..z.#", "######"}, {1, 2}, {4, 2},
       true, {{1, 2}, {1, 0}, {4, 0}, {4, 2}}},
      {"same column, around the left first", {"######", "#.a.z#", "#.z.z#", "#.a.z#", "######"}, {2, 1}, {2, 3},
       true, {{2, 1}, {1, 1}, {1, 3}, {2, 3}}},
      {"every route closed by tiles and blocks", {"######", "#zXza#", "#zzXz#", "#azzz#", "######"}, {1, 1}, {4, 3},
       false, {}},
      {"adjacent in a column", {"######", "#zzzz#", "#zazz#", "#zazz#", "######"}, {2, 1}, {2, 2}, true,
       {{2, 1}, {2, 2}}},
      {"a removed tile is passable, a block is not", {"######", "#zzzz#", "#a_Xa#", "#zzzz#", "######"}, {1, 2},
       {4, 2}, false, {}},
      {"through a removed tile", {"######", "#zzzz#", "#a__a#", "#zzzz#", "######"}, {1, 2}, {4, 2}, true,
       {{1, 2}, {4, 2}}},
      {"around the top when the bottom is walled",
       {"######", "#....#", "#azza#", "#zzzz#", "######"}, {1, 2}, {4, 2}, true, {{1, 2}, {1, 3}, {4, 3}, {4, 2}}},
  };
  for (const Example& e : examples) {
    // A new board for each example, so a path left by the one before cannot pass for this one's.
    HeadlessBoard board(MapFromRows(e.rows));
    GameGridManager& grid = board.grid();
    Node* a = board.At(e.first.first, e.first.second);
    Node* b = board.At(e.second.first, e.second.second);
    const int ta = a->type, tb = b->type;
    EXPECT_EQ(grid.CheckMatch(a, b), e.joined) << e.name;
    EXPECT_EQ(PathOf(grid.listPosConnect), e.path) << e.name;
    EXPECT_EQ(a->type, ta) << e.name << ": the tiles keep their pictures";
    EXPECT_EQ(b->type, tb) << e.name;
  }
}

TEST(ConnectionRule, DifferentPicturesLeaveThePreviousPathAlone) {
  HeadlessBoard board(MapFromRows({"######", "#ab..#", "#a...#", "#....#", "######"}));
  GameGridManager& grid = board.grid();
  ASSERT_TRUE(grid.CheckMatch(board.At(1, 3), board.At(1, 2)));
  const Cells before = PathOf(grid.listPosConnect);
  // A false answer does not imply an empty path: after a mismatch of pictures, listPosConnect
  // still describes the earlier pair. Code that reads the path must look at the result first.
  EXPECT_FALSE(grid.CheckMatch(board.At(1, 3), board.At(2, 3)));
  EXPECT_EQ(PathOf(grid.listPosConnect), before);
}

TEST(ConnectionRule, DrawLineListsEverySegmentCellInIncreasingOrder) {
  HeadlessBoard board(MapFromRows({"######", "#....#", "#....#", "#....#", "######"}));
  GameGridManager& grid = board.grid();
  // The ends may come in either order: from (4, 0) to (1, 0) still lists columns 1 to 4. Both ends
  // are included, and a line from a cell to itself holds that cell once.
  EXPECT_EQ(PathOf(grid.DrawLine(board.At(4, 0), board.At(1, 0))), (Cells{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(PathOf(grid.DrawLine(board.At(2, 3), board.At(2, 1))), (Cells{{2, 1}, {2, 2}, {2, 3}}));
  EXPECT_EQ(PathOf(grid.DrawLine(board.At(2, 2), board.At(2, 2))), (Cells{{2, 2}}));
}

TEST(BoardLookups, OutsideTheGridFindsNothingAndActiveListsSkipRemovedAndBlocks) {
  HeadlessBoard board(MapFromRows({"#####", "#a_X#", "#.ba#", "#####"}));
  GameGridManager& grid = board.grid();
  // The board is 5 wide and 4 high, so these are the first coordinates past each of its four
  // sides.
  for (auto [c, r] : Cells{{-1, 0}, {0, -1}, {5, 0}, {0, 4}}) EXPECT_EQ(grid.GetNode(c, r), nullptr);
  EXPECT_EQ(PathOf(grid.GetListActiveItem()), (Cells{{1, 2}, {2, 1}, {3, 1}}));
  EXPECT_EQ(PathOf(grid.GetListActiveItemByType(0)), (Cells{{1, 2}, {3, 1}}));
  EXPECT_TRUE(grid.GetListActiveItemByType(999).empty()) << "a block is no tile";
}

// The grid index must answer exactly as the walk of the cell list does, also
// after cells have swapped places (as gravity does).
TEST(BoardLookups, GridIndexAgreesWithTheWalkAfterSwaps) {
  Random::InitState(1234);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> rows(9, std::string(8, '#'));
    for (int r = 1; r < 8; ++r)
      for (int c = 1; c < 7; ++c) {
        // Range leaves out its upper bound, so of ten equal rolls three give an empty cell, one a
        // block and six a tile. Only four pictures are used, which yields many equal pairs to
        // compare.
        const int roll = Random::Range(0, 10);
        rows[r][c] = roll < 3 ? '.' : (roll == 3 ? 'X' : static_cast<char>('a' + Random::Range(0, 4)));
      }
    HeadlessBoard board(MapFromRows(rows));
    GameGridManager& grid = board.grid();
    for (int s = 0; s < 30; ++s) {
      Node* x = grid.listNode[Random::Range(0, static_cast<int>(grid.listNode.size()))];
      Node* y = grid.listNode[Random::Range(0, static_cast<int>(grid.listNode.size()))];
      // Saved first, because the next line overwrites them. Between the two SetNewPos calls both
      // cells claim one place, and x and y may even be the same cell; the index has to survive
      // both.
      const int xc = x->col, xr = x->row;
      x->SetNewPos(y->col, y->row, {});
      y->SetNewPos(xc, xr, {});
    }
    for (Node* a : grid.GetListActiveItem())
      for (Node* b : grid.GetListActiveItemByType(a->type)) {
        if (a == b) continue;
        grid.lookupByWalk = false;
        const bool viaIndex = grid.CheckMatch(a, b);
        // Copied before the second CheckMatch replaces listPosConnect, or the walk's path would be
        // compared with itself.
        const Cells pathIndex = PathOf(grid.listPosConnect);
        grid.lookupByWalk = true;
        const bool viaWalk = grid.CheckMatch(a, b);
        ASSERT_EQ(viaIndex, viaWalk);
        ASSERT_EQ(pathIndex, PathOf(grid.listPosConnect));
      }
    grid.lookupByWalk = false;
    // Runs one step past each side of the 8 x 9 board, so the two lookups must also agree on what
    // lies outside.
    for (int c = -1; c <= 8; ++c)
      for (int r = -1; r <= 9; ++r) ASSERT_EQ(grid.GetNode(c, r), grid.GetNodeByWalk(c, r));
  }
}

TEST(BoardLookups, WhileTwoCellsShareCoordinatesTheFirstInListOrderWins) {
  HeadlessBoard board(MapFromRows({"####", "#ab#", "####"}));
  GameGridManager& grid = board.grid();
  Node* a = board.At(1, 1);
  Node* b = board.At(2, 1);
  ASSERT_LT(a->boardOrder, b->boardOrder);
  // Now both cells claim (1, 1) and none claims (2, 1). The index must not forget b here: once a
  // moves away, b has to be found at (1, 1) without having moved again.
  b->SetNewPos(1, 1, {});  // half a swap
  EXPECT_EQ(grid.GetNode(1, 1), a);
  EXPECT_EQ(grid.GetNode(2, 1), nullptr);
  a->SetNewPos(2, 1, {});
  EXPECT_EQ(grid.GetNode(1, 1), b);
  EXPECT_EQ(grid.GetNode(2, 1), a);
}
