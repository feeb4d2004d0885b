// The model of a person: it pays for looking, and more where a person would.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/tool/CurveMeasure.h"
#include "app/tool/PlayerModel.h"
#include "content/LevelCatalog.h"
#include "content/HeadlessBoard.h"
#include "game/board/Node.h"

namespace {
// A full board of w x h tiles, `kinds` pictures dealt in pairs at random.
std::vector<std::string> Dealt(int w, int h, int kinds, unsigned seed) {
  // The seed is fixed, so equal arguments give the same board within one build. w * h must be
  // even: tiles go into the bag two at a time, and with an odd count the last row would read past
  // its end.
  std::mt19937 rng(seed);
  std::vector<char> bag;
  for (int i = 0; i < w * h / 2; ++i) {
    const int k = static_cast<int>(rng() % static_cast<unsigned>(kinds));
    // Kinds 0 to 25 are the letters a to z and later ones the digits: kind 26 is '0'. More than 36
    // kinds would run past '9'.
    const char c = static_cast<char>(k < 26 ? 'a' + k : '0' + (k - 26));
    bag.insert(bag.end(), {c, c});
  }
  std::shuffle(bag.begin(), bag.end(), rng);
  std::vector<std::string> rows{std::string(w + 2, '#')};
  for (int r = 0; r < h; ++r) rows.push_back("#" + std::string(bag.begin() + r * w, bag.begin() + (r + 1) * w) + "#");
  rows.push_back(std::string(w + 2, '#'));
  return rows;
}

// A board drawn from a pattern row repeated.
std::vector<std::string> Repeated(const std::vector<std::string>& pattern, int times) {
  std::vector<std::string> rows{std::string(pattern[0].size() + 2, '#')};
  for (int t = 0; t < times; ++t)
    for (const auto& p : pattern) rows.push_back("#" + p + "#");
  rows.push_back(std::string(pattern[0].size() + 2, '#'));
  return rows;
}

// The mean seconds to the first tap over many players.
double MeanSearch(const std::vector<std::string>& rows, const std::string& skill, int players = 200) {
  HeadlessBoard board(MapFromRows(rows));
  double total = 0;
  // Seeds run from 1 to `players` whatever the board, so two boards are compared with the same set
  // of players. A new model each time makes this the first look at the board.
  for (int s = 0; s < players; ++s) {
    PlayerModel model(*FindPlayerSkill(skill), static_cast<uint64_t>(s) + 1);
    total += model.NextMove(board.grid(), {}).firstDelay;
  }
  return total / players;
}

// Each case changes one thing that makes looking harder. In the second, both boards have 96 tiles,
// but 24 kinds in place of 6 leave about 4 tiles of a kind instead of 16. The 5 % margin keeps a
// chance difference from passing.
TEST(PlayerModel, SearchTakesLongerWhereAPersonWouldTakeLonger) {
  const struct {
    const char* what;
    std::vector<std::string> easier, harder;
  } cases[] = {
      // As many tiles of each picture: 6 on either board.
      {"more tiles", Dealt(6, 6, 6, 7), Dealt(10, 16, 26, 7)},
      {"more picture kinds", Dealt(8, 12, 6, 9), Dealt(8, 12, 24, 9)},
      // Twins side by side against twins never side by side: the same tiles
      // and kinds, far fewer joinable pairs.
      {"fewer joinable pairs", Repeated({"aabbaabb", "bbaabbaa"}, 5), Repeated({"abababab", "babababa"}, 5)},
  };
  for (const auto& c : cases)
    for (const std::string skill : {"casual", "good"})
      EXPECT_GT(MeanSearch(c.harder, skill), 1.05 * MeanSearch(c.easier, skill)) << c.what << ", " << skill;
}

// Over whole levels of the catalogue, early and late.
TEST(PlayerModel, TheGoodPlayerClearsLevelsFasterThanTheCasualOne) {
  const auto catalogue = LoadLevelCatalog(DefaultLevelIndexPath());
  for (const LevelMeasure& m : MeasureLevels(catalogue, {45, 60}, 5, true, {"casual", "good"})) {
    auto median = [](const std::vector<ModelPlay>& plays) {
      std::vector<float> s;
      for (const ModelPlay& p : plays) s.push_back(p.seconds);
      std::sort(s.begin(), s.end());
      // With five plays this is index 2, the middle one. An even count would give the upper of the
      // two middle values.
      return s[s.size() / 2];
    };
    EXPECT_LT(median(m.good), 0.85f * median(m.casual)) << "level " << m.level;
  }
}

TEST(PlayerModel, ABoardThatRearrangedItselfCostsTheBearingsAgain) {
  // Eight kinds are all letters, so subtracting 'a' below gives the type. Grid rows count from the
  // bottom: of the 12 text rows, row 1 is grid row 10.
  const auto before = Dealt(8, 10, 8, 11);
  auto after = before;
  std::reverse(after.begin() + 1, after.end() - 1);  // the same tiles, moved
  for (const std::string skill : {"casual", "good"}) {
    double rearranged = 0, fresh = 0;
    for (int s = 0; s < 200; ++s) {
      HeadlessBoard first(MapFromRows(before));
      // Both models get the same seed and the same first look, so they part only at NewBoard.
      // `unseen` is told of the change, while `seen` has to notice it and pay for finding its
      // bearings.
      PlayerModel seen(*FindPlayerSkill(skill), s + 1), unseen(*FindPlayerSkill(skill), s + 1);
      seen.NextMove(first.grid(), {});
      unseen.NextMove(first.grid(), {});
      // The same cells, now holding the moved tiles (node for node).
      for (int r = 1; r + 1 < static_cast<int>(after.size()); ++r)
        for (int c = 1; c + 1 < static_cast<int>(after[0].size()); ++c)
          first.At(c, static_cast<int>(after.size()) - 1 - r)->type = after[r][c] - 'a';
      unseen.NewBoard();
      rearranged += seen.NextMove(first.grid(), {}).firstDelay;
      fresh += unseen.NextMove(first.grid(), {}).firstDelay;
    }
    EXPECT_GT((rearranged - fresh) / 200, 0.5 * FindPlayerSkill(skill)->reorientSeconds) << skill;
  }
}

TEST(PlayerModel, ItTapsTwinsAndSometimesAPairThatDoesNotJoin) {
  HeadlessBoard board(MapFromRows(Dealt(10, 16, 12, 5)));
  for (const std::string skill : {"casual", "good"}) {
    int wrong = 0;
    for (int s = 0; s < 300; ++s) {
      PlayerModel model(*FindPlayerSkill(skill), s + 1);
      const PlayerModel::Move m = model.NextMove(board.grid(), {});
      ASSERT_NE(m.first, nullptr);
      EXPECT_EQ(m.first->type, m.second->type);
      EXPECT_EQ(m.judgedJoined, board.grid().CheckMatch(m.first, m.second)) << "judged as it is, or a wrong tap";
      // A wrong tap is a pair of the same picture that the grid would not join. Over 300 players
      // there must be some, but fewer than half.
      wrong += !m.judgedJoined;
    }
    EXPECT_GT(wrong, 0) << skill;
    EXPECT_LT(wrong, 150) << skill;
  }
}

TEST(PlayerModel, TheSameSeedPlaysTheSameMoves) {
  HeadlessBoard board(MapFromRows(Dealt(8, 10, 8, 2)));
  auto moves = [&](uint64_t seed) {
    PlayerModel model(*FindPlayerSkill("casual"), seed);
    // Delays are compared exactly and tiles by address, so both runs must use the one board. No
    // tap is carried out on it, and each run starts from the same tiles.
    std::vector<std::pair<float, const Node*>> out;
    for (int i = 0; i < 5; ++i) {
      const auto m = model.NextMove(board.grid(), {});
      out.push_back({m.firstDelay, m.first});
    }
    return out;
  };
  EXPECT_EQ(moves(42), moves(42));
  EXPECT_NE(moves(42), moves(43));
}

TEST(PlayerModel, ALitPairIsTakenAtOnce) {
  HeadlessBoard board(MapFromRows(Dealt(10, 16, 12, 6)));
  // Takes the first active tile and the next one of its type. Tiles are dealt in pairs, so a twin
  // is there and lit[1] exists. Whether the two can be joined is not looked at.
  std::vector<Node*> lit;
  for (Node* n : board.grid().GetListActiveItem())
    if (lit.empty() || (lit.size() == 1 && n->type == lit[0]->type)) lit.push_back(n);
  PlayerModel model(*FindPlayerSkill("casual"), 1);
  const auto m = model.NextMove(board.grid(), lit);
  EXPECT_EQ(m.first, lit[0]);
  EXPECT_EQ(m.second, lit[1]);
  EXPECT_LT(m.firstDelay, MeanSearch(Dealt(10, 16, 12, 6), "casual") / 2);
}
}  // namespace
