/*
 * Checks how the board finds joinable pairs and what happens when it has none: hints, help items,
 * shuffles and the reshuffling of dead boards. Boards are drawn as text with the top row first,
 * while cells are named (col, row) with row 0 at the bottom, so in a seven-line drawing rows[5] is
 * row 1. A test typically notes rows and contents, seeds Random, runs one operation and compares.
 * Fixed seeds make a deal repeatable, and loops over many seeds check rules that must hold
 * whatever is dealt.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SpecialsBoard.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Visuals.h"
#include "game/economy/ItemType.h"
#include "game/flow/EventManager.h"
#include "game/ui/BackgroundManager.h"

namespace {
using Cell = std::pair<int, int>;  // col, row
Cell CellOf(const Node* n) { return {n->col, n->row}; }

// Reads the marks from the objects the player sees, in the order of listNode.
std::vector<Node*> Suggested(GameGridManager& g) {
  std::vector<Node*> out;
  for (Node* n : g.listNode)
    if (n->suggestObj->activeSelf()) out.push_back(n);
  return out;
}

// 'a' at (3,3) is walled in by blocks; (1,1) and (5,1) join along row 1.
const std::vector<std::string> kWalledRows = {
    "#######",  //
    "#.....#",  //
    "#..X..#",  //
    "#.XaX.#",  //
    "#..X..#",  //
    "#a...a#",  //
    "#######",
};
}  // namespace

TEST(MoveSearch, UnshuffledSearchTakesTheFirstJoinablePairInBoardOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Cell> expected;  // empty: no pair
  };
  // Without the 'a' at (5,1), the one at (1,1) has only the walled-in (3,3) as its equal, so no
  // pair is left to find.
  std::vector<std::string> walledOnly = kWalledRows;
  walledOnly[5] = "#a....#";
  const std::vector<Case> cases = {
      {"first tile, first partner", {"#####", "#a.a#", "#a..#", "#####"}, {{1, 1}, {1, 2}}},
      {"skips a partner no path reaches", kWalledRows, {{1, 1}, {5, 1}}},
      {"equal tiles that cannot be joined", walledOnly, {}},
      {"only different pictures", {"####", "#ab#", "####"}, {}},
      {"a single tile", {"####", "#a.#", "####"}, {}},
  };
  for (const Case& c : cases) {
    SpecialsBoard b(c.rows);
    std::vector<Cell> got;
    // The order within the pair counts too: the starting tile comes first, then its partner.
    for (Node* n : b.grid().GetCoupleCanMatch(false)) got.push_back(CellOf(n));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(MoveSearch, ShuffledSearchStartsAnywhereButTakesTheFirstPartnerInBoardOrder) {
  // Three equal tiles in a row: each joins both others (straight or over the ring).
  SpecialsBoard b({"#####", "#aaa#", "#####"});
  // Maps each possible starting tile to the partner it must get. Only the start is random: from
  // (3,1) both others can be reached, yet (1,1) is taken because it comes first on the board.
  const std::map<Cell, Cell> firstPartner = {{{1, 1}, {2, 1}}, {{2, 1}, {1, 1}}, {{3, 1}, {1, 1}}};
  std::set<Cell> starts;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    const std::vector<Node*> pair = b.grid().GetCoupleCanMatch(true);
    // Asserted, not just expected, because pair[0] and pair[1] are read next.
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(CellOf(pair[1]), firstPartner.at(CellOf(pair[0])));
    starts.insert(CellOf(pair[0]));
  }
  // Forty seeds have to bring up each of the three tiles as a start at least once.
  EXPECT_EQ(starts.size(), 3u) << "the random order never started at some tile";
}

TEST(MoveSearch, HelpShuffleDealsTheTilesAndTheirSpecialsOnly) {
  SpecialsBoard b({"#######", "#abXc_#", "#c_aXb#", "#######"});
  GameGridManager& g = b.grid();
  // The bombs sit on an 'a' and a 'c' and the hammer on another 'c', so the shuffles have two
  // kinds of special to carry along.
  b.At(1, 2)->SetBommb(true, 5.7f, 10, g.BombEndCallback());
  b.At(4, 2)->SetBommb(true, 0.4f, 10, g.BombEndCallback());
  b.At(1, 1)->SetHammer(true);
  // Taken once, before the first shuffle. The board is not rebuilt between seeds, so anything lost
  // or doubled in one shuffle would still show in the later ones.
  const auto before = b.Contents(false);
  const auto rows = b.Rows();
  std::set<std::vector<std::string>> seen;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Random::InitState(seed);
    g.ShuffleItem();
    EXPECT_EQ(b.Contents(false), before);
    std::vector<std::string> now = b.Rows();
    // Blocks, holes and the ring keep their places in this shuffle; just the tiles change theirs.
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == 'X' || rows[r][c] == '_' || rows[r][c] == '#') {
          EXPECT_EQ(now[r][c], rows[r][c]);
        }
    seen.insert(now);

    std::vector<Node*> bombs, hammers;
    std::multiset<float> bombTimes;
    // Rebuilds the special lists by walking the board. They are compared as vectors, so the
    // manager's own lists must hold the same nodes in the same order, with none left over from
    // before the shuffle.
    for (Node* n : g.listNode) {
      if (n->IsBomb) bombs.push_back(n), bombTimes.insert(n->bomItem->bomTimer->currentTime);
      if (n->IsHammer && n->type >= 0) hammers.push_back(n);
      // The visible bomb and hammer objects must agree with the flags on every node, including
      // nodes that lost their special in the deal.
      EXPECT_EQ(n->bomItem->sceneObject()->activeSelf(), n->IsBomb);
      EXPECT_EQ(n->hammerObject->activeSelf(), n->IsHammer);
    }
    EXPECT_EQ(g.listBombItem, bombs);
    EXPECT_EQ(g.listHammerItem, hammers);
    // 5.7 seconds left is dealt as 5, 0.4 as 1.
    EXPECT_EQ(bombTimes, (std::multiset<float>{1.0f, 5.0f}));
  }
  EXPECT_GT(seen.size(), 1u);
}

// Unlike the help shuffle above, this one deals the blocks together with the tiles, and only holes
// and the ring stay where they are.
TEST(MoveSearch, AutomaticReshuffleMovesBlocksAmongTheTiles) {
  SpecialsBoard b({"#######", "#abXc_#", "#c_aXb#", "#######"});
  const auto before = b.Contents(true);
  const auto rows = b.Rows();
  bool blockMoved = false;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random::InitState(seed);
    b.grid().TryShuffleItem();
    EXPECT_EQ(b.Contents(true), before);
    const auto now = b.Rows();
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        if (rows[r][c] == '_' || rows[r][c] == '#') {
          EXPECT_EQ(now[r][c], rows[r][c]);
        }
        // Compared with the starting rows, so one block on a cell that had none at first is
        // enough.
        if (now[r][c] == 'X' && rows[r][c] != 'X') blockMoved = true;
      }
  }
  EXPECT_TRUE(blockMoved);
}

TEST(MoveSearch, HintMarksAJoinablePairAndClearsOlderMarks) {
  {
    SpecialsBoard b({"######", "#a.ab#", "#b..c#", "######"});
    GameGridManager& g = b.grid();
    b.At(4, 1)->OnShowSuggest(true);  // 'c' has no partner: a stale mark
    Random::InitState(3);
    g.OnFindMove();
    const std::vector<Node*> marked = Suggested(g);
    // Exactly two marks means that the stale one on 'c' is gone as well as that a pair was marked.
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0]->type, marked[1]->type);
    EXPECT_TRUE(g.CheckMatch(marked[0], marked[1]));
  }
  // With no pair to show, the search must still clear the old mark.
  SpecialsBoard dead({"#####", "#ab.#", "#####"});
  dead.At(1, 1)->OnShowSuggest(true);
  dead.grid().OnFindMove();
  EXPECT_TRUE(Suggested(dead.grid()).empty());
}

TEST(MoveSearch, RemovePairHelpTakesEqualTilesEvenWithoutAPath) {
  std::vector<std::string> rows = kWalledRows;
  // The two 'a' tiles, at (1,1) and walled in at (3,3), cannot be joined, and the 'b' at (5,1) has
  // no equal.
  rows[5] = "#a...b#";
  SpecialsBoard b(rows);
  GameGridManager& g = b.grid();
  Node* walled = b.At(3, 3);
  // The bomb is there to show that removing a tile by help also takes away its flag and its
  // visible object.
  walled->SetBommb(true, 9, 9, g.BombEndCallback());
  Random::InitState(1);
  // A help that draws the lone 'b' first removes nothing; the 'a' pair goes at the latest after a few.
  for (int i = 0; i < 50 && walled->type >= 0; ++i) g.UseHelpDestroy();
  // Once the 'a' pair is gone only the lone 'b' can be drawn, and ten more helps must leave it in
  // place.
  for (int i = 0; i < 10; ++i) g.UseHelpDestroy();
  EXPECT_EQ(b.At(1, 1)->type, kNoTile);
  EXPECT_EQ(walled->type, kNoTile);
  EXPECT_FALSE(walled->IsBomb);
  EXPECT_FALSE(walled->bomItem->sceneObject()->activeSelf());
  EXPECT_EQ(b.At(5, 1)->type, 1) << "a tile without partner stays";
}

TEST(MoveSearch, HelpDispatch) {
  // An in-memory store keeps the saved background index out of the real settings. Use returns the
  // store it replaces, which is put back at the end.
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  SpecialsBoard b({"########", "#ab.cdc#", "#ba.dff#", "########"});
  GameGridManager& g = b.grid();
  auto* bgm = BackgroundManager::Instance();
  ASSERT_NE(bgm, nullptr);
  bgm->listSprite = {"bg0", "bg1", "bg2"};
  bgm->currentBGIndex = 1;
  const auto rows = b.Rows();

  // Item types that are no board help, and a value outside the enumeration, must change nothing:
  // no tiles, no marks, no background and no saved key.
  for (ITEM_TYPE t : {ITEM_TYPE::NONE, ITEM_TYPE::COIN, ITEM_TYPE::GEM, static_cast<ITEM_TYPE>(42)}) {
    g.OnHelp(t);
    EXPECT_EQ(b.Rows(), rows) << static_cast<int>(t);
    EXPECT_TRUE(Suggested(g).empty());
    EXPECT_EQ(bgm->currentBGIndex, 1);
    EXPECT_FALSE(Prefs::HasKey("currentBG"));
  }

  Random::InitState(5);
  g.OnHelp(ITEM_TYPE::HELP_FIND_MOVE);
  EXPECT_EQ(Suggested(g).size(), 2u);

  // With three pictures and index 1 showing, a different one must come up, and the index, the
  // saved value and the sprite shown must all agree.
  g.OnHelp(ITEM_TYPE::CHANGE_BACKGROUND);
  EXPECT_NE(bgm->currentBGIndex, 1);
  EXPECT_EQ(Prefs::GetInt("currentBG", -1), bgm->currentBGIndex);
  EXPECT_EQ(bgm->bg->sprite, bgm->listSprite[bgm->currentBGIndex]);

  bool changed = false;
  // One shuffle may happen to deal the same picture again, so up to five are allowed before the
  // board must look different.
  for (int i = 0; i < 5 && !changed; ++i) {
    g.OnHelp(ITEM_TYPE::HELP_SHUFFLING);
    changed = b.Rows() != rows;
  }
  EXPECT_TRUE(changed);

  const size_t tiles = g.GetListActiveItem().size();
  // Each letter on this board appears twice, so whichever tile is drawn has a partner and a single
  // help removes two tiles.
  g.OnHelp(ITEM_TYPE::HELP_REMOVE_ITEM);
  EXPECT_EQ(g.GetListActiveItem().size(), tiles - 2);
  Prefs::Use(std::move(previous));
}

TEST(MoveSearch, ChangeBackgroundWithOneOrNoPicture) {
  auto previous = Prefs::Use(std::make_unique<MemoryPrefs>());
  Scene scene;
  auto* bgm = scene.CreateObject("Background")->AddComponent<BackgroundManager>();
  bgm->bg = bgm->sceneObject()->AddComponent<Image>();
  bgm->bg->sprite = "authored";
  // With a single picture there is no other to change to, so index 0 is chosen and shown.
  bgm->listSprite = {"only"};
  bgm->ChangeBackground();
  EXPECT_EQ(bgm->currentBGIndex, 0);
  EXPECT_EQ(bgm->bg->sprite, "only");

  bgm->listSprite.clear();
  bgm->bg->sprite = "authored";
  // A saved index of 3 points at nothing in an empty list. It must be reset to 0, while the sprite
  // already shown is left alone.
  Prefs::SetInt("currentBG", 3);
  bgm->ChangeBackground();
  EXPECT_EQ(Prefs::GetInt("currentBG", -1), 0);
  EXPECT_EQ(bgm->bg->sprite, "authored");
  Prefs::Use(std::move(previous));
}

// Boards with no joinable pair now, but with one in some arrangement.
TEST(DeadBoard, AfterTheBoundAPairIsDealtOnPurpose) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"crossed pairs behind blocks", {"######", "#abXX#", "#XXba#", "######"}},
      // Blocks are dealt as well, so a tile walled in by them is no dead end.
      {"tile walled in by blocks", [] {
         std::vector<std::string> r = kWalledRows;
         r[5] = "#a....#";
         return r;
       }()},
      {"full board, one pair deep inside",
       {"########", "#bcdefg#", "#haijkl#", "#mnopaq#", "#rstuvw#", "########"}},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      // A new board for each seed, because after the first deal the old one is no longer dead.
      SpecialsBoard b(c.rows);
      GameGridManager& g = b.grid();
      ASSERT_TRUE(g.GetCoupleCanMatch(false).empty()) << c.name << ": the board must start dead";
      const auto before = b.Contents(true);
      Random::InitState(seed);
      g.maxRandomReshuffles = 0;  // straight to the deal
      EXPECT_EQ(g.FindMoveOrReshuffle(), GameGridManager::MoveSearchStep::Reshuffled) << c.name;
      // One deal must be enough for each seed; a purely random deal of the full board, where only
      // 'a' occurs twice, would often miss.
      EXPECT_FALSE(g.GetCoupleCanMatch(false).empty()) << c.name << " seed " << seed;
      EXPECT_EQ(b.Contents(true), before) << c.name;
      EXPECT_EQ(g.FindMoveOrReshuffle(), GameGridManager::MoveSearchStep::PairFound) << c.name;
    }
  }
}

TEST(DeadBoard, SettlingEndsWithinTheBoundWithAPair) {
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    SpecialsBoard b({"########", "#bcdefg#", "#haijkl#", "#mnopaq#", "#rstuvw#", "########"});
    GameGridManager& g = b.grid();
    Random::InitState(seed);
    int calls = 0;
    GameGridManager::MoveSearchStep step;
    while ((step = g.FindMoveOrReshuffle()) == GameGridManager::MoveSearchStep::Reshuffled) {
      ++calls;
      // At most maxRandomReshuffles random deals and then one made on purpose. The assertion also
      // ends the loop if no pair ever comes.
      ASSERT_LE(calls, g.maxRandomReshuffles + 1);
      b.Frames(1);
    }
    EXPECT_EQ(step, GameGridManager::MoveSearchStep::PairFound);
    // The two counters live differently: automaticReshuffles keeps its total, while
    // deadBoardReshuffles goes back to 0 once a pair is found, so that the next dead board gets
    // the full number of random tries.
    EXPECT_EQ(g.automaticReshuffles, calls) << "every deal is counted for the player's statistics";
    EXPECT_EQ(g.deadBoardReshuffles, 0) << "the next dead board starts a fresh count";
  }
}

TEST(DeadBoard, NoArrangementHoldsAPairGivesTheBoardBack) {
  // No picture is on two tiles (an odd leftover or a damaged save): no deal helps.
  SpecialsBoard b({"#######", "#abX.c#", "#######"});
  GameGridManager& g = b.grid();
  auto* clock = b.scene().CreateObject("LevelClock")->AddComponent<CooldownTimer>();
  // The clock needs one frame to subscribe; otherwise it would miss the pause event sent below.
  b.Frames(1);
  clock->SetCooldownTime(60, 60, nullptr);
  clock->StartCooldown();
  EventManager::SendSimpleEvent(Events::PauseTimer);  // as a match does
  // Input is locked and the clock is halted, so the checks at the end can show that the settling
  // undoes both.
  g.isLockInput = true;
  const auto rows = b.Rows();

  // Must exist before the call below, so that the warning is captured.
  LogCapture log;
  EXPECT_EQ(g.FindMoveOrReshuffle(), GameGridManager::MoveSearchStep::Hopeless);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "No pair can be joined in any arrangement of this board; stopped reshuffling"));
  // The settling hands such a board back to the player.
  g.StartRoutine(g.CheckMove());
  // Gives the CheckMove routine frames to run in. It has to stop at the hopeless board instead of
  // dealing again.
  b.Frames(2);
  EXPECT_FALSE(g.isLockInput);
  EXPECT_TRUE(clock->cooldown) << "the clocks run again";
  EXPECT_EQ(b.Rows(), rows) << "nothing is reshuffled in vain";
}
