// The arrows the player is shown for each gravity rule say what the rule
// really does: a lone tile in each part of an empty board slides the way
// that part's arrow points, and under an ordered rule a lone tile in the
// middle ends where the arrows, taken in their order, send it.
#include <gtest/gtest.h>

#include "game/board/GravityGuide.h"
#include "game/board/GravityTestSupport.h"

using namespace gravity_test;
using G = GravityDirection;

namespace {
// 10 x 10 with its ring: W/2 = H/2 = 5.
constexpr int kSide = 10;

struct Cell {
  int col, row;
};
// A cell well inside the part of the board an arrow is for.
Cell Inside(GuideArea a) {
  switch (a) {
    case GuideArea::Whole: return {4, 4};
    case GuideArea::Upper: return {4, 7};
    case GuideArea::Lower: return {4, 2};
    case GuideArea::Left: return {2, 4};
    case GuideArea::Right: return {7, 4};
    case GuideArea::UpperLeft: return {2, 7};
    case GuideArea::UpperRight: return {7, 7};
    case GuideArea::LowerLeft: return {2, 2};
    case GuideArea::LowerRight: return {7, 2};
  }
  return {4, 4};
}

// An empty board but for one tile at `at`; where that tile is after one step.
Cell SlideLoneTile(G g, Cell at) {
  std::vector<std::string> rows;
  for (int r = kSide - 1; r >= 0; --r) {
    std::string line;
    for (int c = 0; c < kSide; ++c) {
      const bool ring = c == 0 || r == 0 || c == kSide - 1 || r == kSide - 1;
      line += ring ? '#' : (c == at.col && r == at.row ? 'a' : '_');
    }
    rows.push_back(line);
  }
  HeadlessBoard board(MapFromRows(rows, g));
  RunGravityStep(board);
  for (int c = 1; c < kSide - 1; ++c)
    for (int r = 1; r < kSide - 1; ++r)
      if (board.At(c, r)->type >= 0) return {c, r};
  ADD_FAILURE() << "the tile is gone";
  return at;
}

TEST(GravityGuideTest, EachArrowPointsWhereThatPartOfTheBoardSlides) {
  for (int v = 1; v <= 14; ++v) {
    const G g = static_cast<G>(v);
    const std::vector<GuideArrow> arrows = GravityGuide(g);
    ASSERT_FALSE(arrows.empty()) << GravityName(g);
    for (const GuideArrow& a : arrows) {
      SCOPED_TRACE(std::string(GravityName(g)) + " arrow " + GuideDirWord(a.dir));
      EXPECT_EQ(a.step, 0) << "the parts slide at once";
      const Cell from = Inside(a.area);
      const Cell to = SlideLoneTile(g, from);
      const int dc = to.col - from.col, dr = to.row - from.row;
      switch (a.dir) {
        case GuideDir::Up: EXPECT_TRUE(dr > 0 && dc == 0) << dc << "," << dr; break;
        case GuideDir::Down: EXPECT_TRUE(dr < 0 && dc == 0) << dc << "," << dr; break;
        case GuideDir::Left: EXPECT_TRUE(dc < 0 && dr == 0) << dc << "," << dr; break;
        case GuideDir::Right: EXPECT_TRUE(dc > 0 && dr == 0) << dc << "," << dr; break;
      }
    }
  }
}

TEST(GravityGuideTest, OrderedArrowsTakenInTurnLeadWhereTheRuleLeads) {
  for (int v = 15; v <= 38; ++v) {
    const G g = static_cast<G>(v);
    SCOPED_TRACE(GravityName(g));
    const std::vector<GuideArrow> arrows = GravityGuide(g);
    ASSERT_GE(arrows.size(), 2u);
    Cell expected = Inside(GuideArea::Whole);
    for (size_t i = 0; i < arrows.size(); ++i) {
      EXPECT_EQ(arrows[i].area, GuideArea::Whole);
      EXPECT_EQ(arrows[i].step, static_cast<int>(i) + 1);
      // A lone tile slides to the far end of its row or column.
      switch (arrows[i].dir) {
        case GuideDir::Up: expected.row = kSide - 2; break;
        case GuideDir::Down: expected.row = 1; break;
        case GuideDir::Left: expected.col = 1; break;
        case GuideDir::Right: expected.col = kSide - 2; break;
      }
    }
    const Cell got = SlideLoneTile(g, Inside(GuideArea::Whole));
    EXPECT_EQ(got.col, expected.col);
    EXPECT_EQ(got.row, expected.row);
  }
}

TEST(GravityGuideTest, NoArrowAndNoWordsWithoutARule) {
  for (G g : {G::None, static_cast<G>(39), static_cast<G>(-1)}) {
    EXPECT_TRUE(GravityGuide(g).empty());
    EXPECT_EQ(GravityGuideText(g), "");
  }
  for (int v = 1; v < kGravityCount; ++v) EXPECT_NE(GravityGuideText(static_cast<G>(v)), "") << v;
}
}  // namespace
