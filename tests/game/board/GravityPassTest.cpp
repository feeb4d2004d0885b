// The four packing passes on their own: loop bounds, clamps, walls inside the
// board, BLOCK and EMPTY cells, and what a moved cell takes along.
#include <gtest/gtest.h>

#include "engine/Tween.h"
#include "game/board/GameGridManager.h"
#include "game/board/GravityTestSupport.h"

using namespace gravity_test;

namespace {

enum class PassKind { Left, Right, Bottom, Top };

struct PassCase {
  const char* name;
  PassKind pass;
  int a, b, c, d;  // the pass's four arguments, in its own order
  std::vector<std::string> in;
  std::vector<std::string> out;
  bool moved;
};

void PrintTo(const PassCase& p, std::ostream* os) { *os << p.name; }

bool RunPass(GameGridManager& g, const PassCase& p) {
  switch (p.pass) {
    case PassKind::Left: return g.ToLeft(p.a, p.b, p.c, p.d);
    case PassKind::Right: return g.ToRight(p.a, p.b, p.c, p.d);
    case PassKind::Bottom: return g.ToBottom(p.a, p.b, p.c, p.d);
    case PassKind::Top: return g.ToTop(p.a, p.b, p.c, p.d);
  }
  return false;
}

const std::vector<PassCase> kPassCases = {
    // A column reading, bottom to top: wall, hole, A, hole, B, wall.
    {"down_keeps_order", PassKind::Bottom, 1, 5, 1, -1,
     {"###", "#b#", "#_#", "#a#", "#_#", "###"},
     {"###", "#_#", "#_#", "#b#", "#a#", "###"}, true},
    // A ring cell inside the board: the hole right below it stays empty and
    // nothing crosses it.
    {"down_stops_at_inner_wall", PassKind::Bottom, 1, 6, 1, -1,
     {"###", "#a#", "#_#", "###", "#b#", "#_#", "###"},
     {"###", "#_#", "#a#", "###", "#_#", "#b#", "###"}, true},
    {"up_stops_at_inner_wall", PassKind::Top, 6, 1, 1, -1,
     {"###", "#_#", "#a#", "###", "#_#", "#b#", "###"},
     {"###", "#a#", "#_#", "###", "#b#", "#_#", "###"}, true},
    {"left_stops_at_inner_wall", PassKind::Left, 1, 6, 1, -1,
     {"########", "#_a#_b_#", "########"},
     {"########", "#a_#b__#", "########"}, true},
    {"right_stops_at_inner_wall", PassKind::Right, 6, 1, 1, -1,
     {"########", "#a_#_b_#", "########"},
     {"########", "#_a#__b#", "########"}, true},
    // A BLOCK slides like a tile; an EMPTY cell is filled like a removed tile
    // and, being exchanged, ends where the block was.
    {"block_falls_empty_is_filled", PassKind::Bottom, 1, 5, 1, -1,
     {"###", "#X#", "#_#", "#a#", "#.#", "###"},
     {"###", "#.#", "#_#", "#X#", "#a#", "###"}, true},
    {"no_hole_moves_nothing", PassKind::Left, 1, 4, 1, -1,
     {"#####", "#abX#", "#cde#", "#####"},
     {"#####", "#abX#", "#cde#", "#####"}, false},
    {"holes_only_behind_tiles_move_nothing", PassKind::Bottom, 1, 3, 1, -1,
     {"#####", "#_._#", "#ab.#", "#####"},
     {"#####", "#_._#", "#ab.#", "#####"}, false},
    // rowMax -1 is read before the clamp: it means every row. A rowMax of 0
    // is clamped up to row 1, so only row 1 packs.
    {"left_rowmax_minus_one_is_all_rows", PassKind::Left, 1, 4, 1, -1,
     {"#####", "#__a#", "#_b_#", "#####"},
     {"#####", "#a__#", "#b__#", "#####"}, true},
    {"left_rowmax_zero_clamps_to_row_one", PassKind::Left, 1, 4, 1, 0,
     {"#####", "#__a#", "#_b_#", "#####"},
     {"#####", "#__a#", "#b__#", "#####"}, true},
    // Row passes include their last row.
    {"right_includes_rowmax", PassKind::Right, 4, 1, 1, 2,
     {"#####", "#a__#", "#b__#", "#c__#", "#####"},
     {"#####", "#a__#", "#__b#", "#__c#", "#####"}, true},
    // Column passes stop one short of colMax: column 3 is not handled.
    {"down_skips_column_colmax", PassKind::Bottom, 1, 4, 1, 3,
     {"#####", "#abc#", "#___#", "#####"},
     {"#####", "#__c#", "#ab_#", "#####"}, true},
    {"up_skips_column_colmax", PassKind::Top, 4, 1, 2, 3,
     {"#####", "#___#", "#abc#", "#####"},
     {"#####", "#_b_#", "#a_c#", "#####"}, true},
    // The targets stop short of colMax, but the scan reaches it.
    {"left_scans_up_to_colmax", PassKind::Left, 1, 3, 1, -1,
     {"######", "#__ab#", "######"},
     {"######", "#a__b#", "######"}, true},
    {"no_row_when_initial_above_max", PassKind::Left, 1, 4, 2, 1,
     {"#####", "#__a#", "#_b_#", "#####"},
     {"#####", "#__a#", "#_b_#", "#####"}, false},
};

class GravityPass : public testing::TestWithParam<PassCase> {};

TEST_P(GravityPass, PacksAsExpected) {
  const PassCase& p = GetParam();
  HeadlessBoard board(MapFromRows(p.in));
  GameGridManager& g = board.grid();
  EXPECT_EQ(RunPass(g, p), p.moved);
  EXPECT_EQ(Joined(RowsFromBoard(g)), Joined(p.out));
  ExpectIndexMatchesWalk(g);
}

INSTANTIATE_TEST_SUITE_P(Passes, GravityPass, testing::ValuesIn(kPassCases),
                         [](const testing::TestParamInfo<PassCase>& p) { return std::string(p.param.name); });

TEST(GravityExchange, TileGlidesHoleIsPlacedAtOnce) {
  HeadlessBoard board(MapFromRows({"###", "#a#", "#_#", "###"}));
  GameGridManager& g = board.grid();
  Node* tile = board.At(1, 2);
  Node* hole = board.At(1, 1);
  const Vector3 tileFrom = tile->mapPos, holeFrom = hole->mapPos;

  g.ApplyGravity(tile, hole);

  EXPECT_EQ(board.At(1, 1), tile);
  EXPECT_EQ(board.At(1, 2), hole);
  EXPECT_EQ(tile->mapPos, holeFrom);
  EXPECT_EQ(hole->mapPos, tileFrom);
  EXPECT_EQ(Tween::CountOn(tile->sceneObject()), 1);
  EXPECT_EQ(Tween::CountOn(hole->sceneObject()), 0);
  EXPECT_EQ(hole->sceneObject()->localPosition, tileFrom) << "a hole's object is at its new cell at once";
  for (int i = 0; i <= kMoveFrames; ++i) board.scene().Tick(kFrame);
  EXPECT_EQ(tile->sceneObject()->localPosition, holeFrom);
}

TEST(GravityExchange, MarksTravelWithTheCell) {
  // The cells themselves move, so a bomb's clock and a hammer mark go along.
  HeadlessBoard board(MapFromRows({"###", "#a#", "#_#", "#_#", "###"}, GravityDirection::Down));
  Node* tile = board.At(1, 3);
  tile->IsHammer = true;
  tile->IsBomb = true;
  tile->BombTotalTime = 9;
  RunGravityStep(board);
  Node* landed = board.At(1, 1);
  EXPECT_EQ(landed, tile);
  EXPECT_TRUE(landed->IsHammer);
  EXPECT_TRUE(landed->IsBomb);
  EXPECT_EQ(landed->BombTotalTime, 9);
  EXPECT_FALSE(board.At(1, 3)->IsHammer);
}

}  // namespace
