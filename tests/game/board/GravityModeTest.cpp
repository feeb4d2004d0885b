// Every gravity rule run once as the move check runs it (OnMoveMap, ticked to
// its end) against an expected board, with the number of frames it takes:
// 12 frames (0.2 s) for each wait after a move, one frame for a wait after a
// pass that moved nothing, and for the ordered rules one frame more at the end.
#include <gtest/gtest.h>

#include "game/board/GameGridManager.h"
#include "game/board/GravityTestSupport.h"

using namespace gravity_test;
using G = GravityDirection;

namespace {

// Puts the ring around interior rows (top row first).
std::vector<std::string> Ring(const std::vector<std::string>& inner) {
  const std::string edge(inner.at(0).size() + 2, '#');
  std::vector<std::string> rows{edge};
  for (const auto& r : inner) rows.push_back("#" + r + "#");
  rows.push_back(edge);
  return rows;
}

struct ModeCase {
  G mode;
  const char* tag;
  std::vector<std::string> in;   // interior rows, top first
  std::vector<std::string> out;  // interior rows afterwards
  // Simple rules: "1" when anything moved, else "0". Ordered rules: one
  // digit per pass, in pass order.
  const char* moved;
};

void PrintTo(const ModeCase& m, std::ostream* os) { *os << static_cast<int>(m.mode) << " " << m.tag; }

bool IsSimple(G g) { return static_cast<int>(g) >= 1 && static_cast<int>(g) <= 14; }

int ExpectedFrames(const ModeCase& m) {
  const std::string moved = m.moved;
  if (IsSimple(m.mode)) return moved == "1" ? kMoveFrames : 1;
  int frames = 1;
  for (char c : moved) frames += c == '1' ? kMoveFrames : 1;
  return frames;
}

// 6 x 6: W/2 = H/2 = 3, so "left" is columns 1-2, "lower" rows 1-2.
const std::vector<std::string> kSix = {"a__b", "_c_d", "e_f_", "_g_h"};
// 5 x 5, for the ordered rules.
const std::vector<std::string> kFive = {"a__", "_b_", "c_d"};
// 10 columns: W/2-1 = 4 is the column that two rules leave alone.
const std::vector<std::string> kTenWide = {"________", "abcdefgh", "________"};
// 10 x 6: the leftward pass of CenterIn covers rows 1..W/2-1 = 1..4, not the
// lower half 1..2.
const std::vector<std::string> kCenterInWide = {"a______b", "________", "________", "_c___d__"};

const std::vector<ModeCase> kModeCases = {
    {G::None, "six", kSix, kSix, ""},
    {G::Up, "six", kSix, {"acfb", "eg_d", "___h", "____"}, "1"},
    {G::Down, "six", kSix, {"____", "___b", "ac_d", "egfh"}, "1"},
    {G::Down, "full", {"ab", "cd"}, {"ab", "cd"}, "0"},
    {G::Left, "six", kSix, {"ab__", "cd__", "ef__", "gh__"}, "1"},
    {G::Right, "six", kSix, {"__ab", "__cd", "__ef", "__gh"}, "1"},
    {G::TopCenter_BottomCenter, "six", kSix, {"___b", "ac_d", "egfh", "____"}, "1"},
    {G::CenterTop_CenterBottom, "six", kSix, {"ac_b", "___d", "____", "egfh"}, "1"},
    {G::LeftCenter_RightCenter, "six", kSix, {"_ab_", "_cd_", "_ef_", "_gh_"}, "1"},
    {G::CenterLeft_CenterRight, "six", kSix, {"a__b", "c__d", "e__f", "g__h"}, "1"},
    {G::TopRight_BottomLeft, "six", kSix, {"__ab", "__cd", "ef__", "gh__"}, "1"},
    {G::TopLeft_BottomRight, "six", kSix, {"ab__", "cd__", "__ef", "__gh"}, "1"},
    // Column 2 (W/2-1) stays as it was.
    {G::LeftUp_RightDown, "six", kSix, {"a___", "ec_b", "___d", "_gfh"}, "1"},
    {G::LeftDown_RightUp, "six", kSix, {"__fb", "_c_d", "a__h", "eg__"}, "1"},
    {G::LeftUp_RightDown, "ten_wide", kTenWide, {"abc_____", "___d____", "____efgh"}, "1"},
    {G::LeftDown_RightUp, "ten_wide", kTenWide, {"____efgh", "___d____", "abc_____"}, "1"},
    {G::CenterIn, "six", kSix, {"_a_b", "_c_d", "ef__", "_gh_"}, "1"},
    {G::CenterIn, "wider_than_high", kCenterInWide, {"___a____", "___b____", "_c______", "___d____"}, "1"},
    {G::CenterOut, "six", kSix, {"a__b", "c__d", "___f", "eg_h"}, "1"},

    {G::Orderable_LeftUp, "five", kFive, {"ad_", "b__", "c__"}, "11"},
    {G::Orderable_LeftUp_Right, "five", kFive, {"_ad", "__b", "__c"}, "111"},
    {G::Orderable_LeftUp_RightDown, "five", kFive, {"__d", "__b", "_ac"}, "1111"},
    {G::Orderable_LeftDown, "five", kFive, {"a__", "b__", "cd_"}, "10"},
    {G::Orderable_LeftDown_Right, "five", kFive, {"__a", "__b", "_cd"}, "101"},
    {G::Orderable_LeftDown_RightUp, "five", kFive, {"_ca", "__b", "__d"}, "1011"},
    {G::Orderable_RightUp, "five", kFive, {"_ca", "__b", "__d"}, "11"},
    {G::Orderable_RightUp_Left, "five", kFive, {"ca_", "b__", "d__"}, "111"},
    {G::Orderable_RightUp_LeftDown, "five", kFive, {"c__", "b__", "da_"}, "1111"},
    {G::Orderable_RightDown, "five", kFive, {"__a", "__b", "_cd"}, "10"},
    {G::Orderable_RightDown_Left, "five", kFive, {"a__", "b__", "cd_"}, "101"},
    {G::Orderable_RightDown_LeftUp, "five", kFive, {"ad_", "b__", "c__"}, "1011"},
    {G::Orderable_UpLeft, "five", kFive, {"abd", "c__", "___"}, "10"},
    {G::Orderable_UpLeft_Down, "five", kFive, {"___", "a__", "cbd"}, "101"},
    {G::Orderable_UpLeft_DownRight, "five", kFive, {"___", "__a", "cbd"}, "1011"},
    {G::Orderable_UpRight, "five", kFive, {"abd", "__c", "___"}, "11"},
    {G::Orderable_UpRight_Down, "five", kFive, {"___", "__d", "abc"}, "111"},
    {G::Orderable_UpRight_DownLeft, "five", kFive, {"___", "d__", "abc"}, "1111"},
    {G::Orderable_DownLeft, "five", kFive, {"___", "a__", "cbd"}, "10"},
    {G::Orderable_DownLeft_Up, "five", kFive, {"abd", "c__", "___"}, "101"},
    {G::Orderable_DownLeft_UpRight, "five", kFive, {"abd", "__c", "___"}, "1011"},
    {G::Orderable_DownRight, "five", kFive, {"___", "__a", "cbd"}, "11"},
    {G::Orderable_DownRight_Up, "five", kFive, {"cba", "__d", "___"}, "111"},
    {G::Orderable_DownRight_UpLeft, "five", kFive, {"cba", "d__", "___"}, "1111"},
    // A value outside the enumeration (a hand-edited file) behaves like None.
    {static_cast<G>(77), "unknown_value", kFive, kFive, ""},
};

class GravityMode : public testing::TestWithParam<ModeCase> {};

TEST_P(GravityMode, OneStepGivesTheExpectedBoard) {
  const ModeCase& m = GetParam();
  HeadlessBoard board(MapFromRows(Ring(m.in), m.mode));
  const int frames = RunGravityStep(board);
  EXPECT_EQ(Joined(RowsFromBoard(board.grid())), Joined(Ring(m.out)));
  EXPECT_EQ(frames, ExpectedFrames(m));
  ExpectIndexMatchesWalk(board.grid());
}

INSTANTIATE_TEST_SUITE_P(Rules, GravityMode, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& p) {
                           const int v = static_cast<int>(p.param.mode);
                           const std::string name = v >= 0 && v < kGravityCount ? GravityName(p.param.mode)
                                                                                : "Value" + std::to_string(v);
                           return name + "_" + p.param.tag;
                         });

TEST(GravityModeTable, CoversEveryRule) {
  std::vector<bool> seen(kGravityCount, false);
  for (const auto& m : kModeCases) {
    const int v = static_cast<int>(m.mode);
    if (v >= 0 && v < kGravityCount) seen[static_cast<size_t>(v)] = true;
  }
  for (int v = 0; v < kGravityCount; ++v) EXPECT_TRUE(seen[static_cast<size_t>(v)]) << "no case for value " << v;
}

// The waits between ordered passes: each pass sees the board the previous
// one left, and starts only when the previous pass's pictures have arrived.
TEST(OrderedGravityWaits, LeftUpWaitsAfterEachPass) {
  HeadlessBoard board(MapFromRows(Ring(kFive), G::Orderable_LeftUp));
  GameGridManager& g = board.grid();
  RoutineHandle step = g.StartRoutine(g.OnMoveMap());
  const auto afterLeft = Joined(Ring({"a__", "b__", "cd_"}));
  EXPECT_EQ(Joined(RowsFromBoard(g)), afterLeft) << "the Left pass runs at once";
  for (int i = 0; i < kMoveFrames - 1; ++i) board.scene().Tick(kFrame);
  EXPECT_EQ(Joined(RowsFromBoard(g)), afterLeft) << "the Up pass waits 0.2 s";
  board.scene().Tick(kFrame);
  EXPECT_EQ(Joined(RowsFromBoard(g)), Joined(Ring({"ad_", "b__", "c__"})));
  EXPECT_FALSE(step->finished);
}

TEST(OrderedGravityWaits, PassThatMovedNothingWaitsOneFrame) {
  HeadlessBoard board(MapFromRows(Ring(kFive), G::Orderable_LeftDown_Right));
  GameGridManager& g = board.grid();
  g.StartRoutine(g.OnMoveMap());
  for (int i = 0; i < kMoveFrames; ++i) board.scene().Tick(kFrame);
  // The Down pass has just run and moved nothing; the Right pass follows in
  // the next frame.
  EXPECT_EQ(Joined(RowsFromBoard(g)), Joined(Ring({"a__", "b__", "cd_"})));
  board.scene().Tick(kFrame);
  EXPECT_EQ(Joined(RowsFromBoard(g)), Joined(Ring({"__a", "__b", "_cd"})));
}

}  // namespace
