/*
 * Plays the bombs and hammers of small text boards on simulated frames. UseLevel supplies the
 * counts and times, InitHammer and InitBomb place them, and BombCooldown starts a bomb's clock. A
 * lost level is observed through the PauseTimer event. For strikes, GetDestroyByHamer chooses the
 * tiles, coDestroyByHammer turns them into holes, and OnDestroyByHammer swings a hammer at one
 * cell. Board rows are written top to bottom but numbered from 0 at the bottom string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "SpecialsBoard.h"
#include "engine/Random.h"
#include "engine/Visuals.h"
#include "game/flow/EventManager.h"

namespace {
using Cell = std::pair<int, int>;  // col, row
// The set merges duplicates, so comparing its size with the list's reveals a tile that was picked
// twice.
std::set<Cell> CellsOf(const std::vector<Node*>& nodes) {
  std::set<Cell> out;
  for (const Node* n : nodes) out.insert({n->col, n->row});
  return out;
}

// Counts the PauseTimer events, the one trace of a lost level on the board.
struct PauseCounter {
  int pauses = 0;
  void OnPause() { ++pauses; }
  // Counting starts at construction, so events sent while the board was being set up are not
  // included.
  PauseCounter() { EventManager::Connect(Events::PauseTimer, SimpleHandler::Bind(this, &PauseCounter::OnPause)); }
  // The handler holds a pointer to this counter and must be unhooked before the counter dies; an
  // equally bound handler identifies it.
  ~PauseCounter() { EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(this, &PauseCounter::OnPause)); }
};

// Replaces the grid's level data with a fresh asset of the same size that carries the given
// specials. Call it before InitHammer and InitBomb, which place what the level asks for.
void UseLevel(GameGridManager& g, int hammers, std::vector<int> bombTimers) {
  auto asset = std::make_shared<EditableData>();
  asset->width = g.mapData.width;
  asset->height = g.mapData.height;
  asset->numberHammer = hammers;
  asset->bombTimer = std::move(bombTimers);
  g.mapData = LevelData(asset);
}
}  // namespace

TEST(Specials, PlacingHammersThenBombs) {
  struct Case {
    const char* name;
    int hammers;
    std::vector<int> timers;
    size_t expectHammers, expectBombs;
  };
  // Each kind is placed in full or not at all. The board has four tiles, and the X takes no
  // special. With 2 hammers placed, 2 tiles stay free, too few for 3 bombs, so none is placed. 5
  // hammers exceed the 4 tiles, so none is placed and the single bomb still finds room.
  const std::vector<Case> cases = {
      {"both kinds", 1, {30, 20}, 1, 2},
      {"more bombs than free tiles: none", 2, {5, 5, 5}, 2, 0},
      {"more hammers than tiles: none", 5, {7}, 0, 1},
      {"a level without specials", 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SpecialsBoard b({"######", "#ab.b#", "#a.X.#", "######"});
    GameGridManager& g = b.grid();
    UseLevel(g, c.hammers, c.timers);
    // A fixed seed makes the random placement repeatable.
    Random::InitState(7);
    g.InitHammer();
    g.InitBomb();
    ASSERT_EQ(g.listHammerItem.size(), c.expectHammers) << c.name;
    ASSERT_EQ(g.listBombItem.size(), c.expectBombs) << c.name;
    for (size_t i = 0; i < g.listBombItem.size(); ++i) {
      Node* n = g.listBombItem[i];
      EXPECT_FALSE(n->IsHammer) << c.name << ": a tile carries one special";
      EXPECT_TRUE(n->bomItem->sceneObject()->activeSelf());
      EXPECT_EQ(n->BombTotalTime, c.timers[i]);
      EXPECT_EQ(n->bomItem->bomTimer->lbTime->text, std::to_string(c.timers[i]));
    }
    for (Node* n : g.listHammerItem) EXPECT_TRUE(n->hammerObject->activeSelf()) << c.name;
    // The bombs show their time but count only from the first match on.
    b.Frames(120);
    for (size_t i = 0; i < g.listBombItem.size(); ++i)
      EXPECT_EQ(g.listBombItem[i]->BombTimeLeft(), c.timers[i]) << c.name;
  }
}

TEST(Specials, ABombRunningOutLosesTheLevel) {
  SpecialsBoard b({"#####", "#ab.#", "#ba.#", "#####"});
  GameGridManager& g = b.grid();
  UseLevel(g, 0, {1});
  g.InitBomb();
  PauseCounter lost;
  // The clocks are started by hand here, since no match is played.
  for (Node* n : g.listBombItem) n->BombCooldown(true);
  // The checks straddle the bomb's one second: 55 frames are about 0.92 s, and 10 more make about
  // 1.08 s.
  b.Frames(55);
  EXPECT_EQ(lost.pauses, 0);
  b.Frames(10);
  EXPECT_EQ(lost.pauses, 1);
  b.Frames(60);
  EXPECT_EQ(lost.pauses, 1) << "a bomb ends the level once";
}

TEST(Specials, ABombClockCountsOnlyWhileItsMarkerShows) {
  struct Case {
    const char* name;
    std::function<void(GameGridManager&, Node*)> act;
    bool counts;
  };
  const std::vector<Case> cases = {
      {"a shown bomb", [](GameGridManager&, Node*) {}, true},
      {"defused in a match, then the clocks resume",
       [](GameGridManager&, Node* n) {
         // The order is that of a match: clocks pause, the bomb is defused, clocks resume. The
         // resume event must not restart the defused clock.
         EventManager::SendSimpleEvent(Events::PauseTimer);
         n->DisactiveBomb();
         EventManager::SendSimpleEvent(Events::ContinueTimer);
       },
       false},
      {"dealt away by a shuffle while running", [](GameGridManager&, Node* n) { n->SetBommb(false, 0, 0, nullptr); },
       false},
      {"the tile is gone (content hidden)",
       [](GameGridManager&, Node* n) {
         n->SetType(kNoTile);
         n->UpdateSprite();
       },
       false},
  };
  for (const Case& c : cases) {
    SpecialsBoard b({"#####", "#ab.#", "#ba.#", "#####"});
    GameGridManager& g = b.grid();
    Node* n = b.At(1, 2);
    int ends = 0;
    // The bomb has 0.5 s left of a total of 10, so the 60 frames below are ample for it to run out
    // if it counts.
    n->SetBommb(true, 0.5f, 10, [&](Node*) { ++ends; });
    n->BombCooldown(true);
    b.Frames(1);
    c.act(g, n);
    // Read after the act, so any change the act itself makes to the clock belongs to the baseline
    // and only later counting would show.
    const float left = n->bomItem->bomTimer->currentTime;
    b.Frames(60);
    EXPECT_EQ(ends, c.counts ? 1 : 0) << c.name;
    if (!c.counts) {
      EXPECT_FLOAT_EQ(n->bomItem->bomTimer->currentTime, left) << c.name;
    }
  }
}

TEST(Specials, AFrozenBombCountsAgainAfterExtraTime) {
  SpecialsBoard b({"#####", "#ab.#", "#ba.#", "#####"});
  Node* n = b.At(1, 2);
  n->SetBommb(true, 5, 5, nullptr);  // dealt onto a tile whose clock never ran
  b.Frames(60);
  EXPECT_EQ(n->BombTimeLeft(), 5);
  // Extra time also sets the clock running: 5 + 3 = 8 s, less half a second is 7.5, reported as 7
  // whole seconds. A clock still frozen would report 8.
  n->AddMoreTimeForBomb(3);
  b.Frames(30);
  EXPECT_EQ(n->BombTimeLeft(), 7);
  Node* plain = b.At(2, 2);
  // Extra time must not create a bomb: a tile without one keeps reporting -1.
  plain->AddMoreTimeForBomb(3);
  EXPECT_EQ(plain->BombTimeLeft(), -1);
}

TEST(Specials, HammerPicksFurtherPairs) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Cell> hammers;
    size_t expectStruck;
    std::set<Cell> exactly;  // when only one choice exists
  };
  // The matched pair is always the two 'a' tiles at (1,1) and (2,1).
  const std::vector<Case> cases = {
      {"no hammer", {"#######", "#bb...#", "#aa...#", "#######"}, {}, 0, {}},
      {"one pair left", {"#######", "#b..b.#", "#aa...#", "#######"}, {{1, 1}}, 2, {{1, 2}, {4, 2}}},
      {"only the matched pair left", {"#######", "#.....#", "#aa...#", "#######"}, {{2, 1}}, 0, {}},
      {"no two equal tiles left", {"#######", "#bcd..#", "#aa...#", "#######"}, {{1, 1}}, 0, {}},
      {"two hammers, two pairs", {"#######", "#bcbc.#", "#aa...#", "#######"}, {{1, 1}, {2, 1}}, 4,
       {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"two hammers, one pair", {"#######", "#b.b..#", "#aa...#", "#######"}, {{1, 1}, {2, 1}}, 2,
       {{1, 2}, {3, 2}}},
      {"two hammers, many pairs", {"#######", "#bbbbb#", "#aabbb#", "#######"}, {{1, 1}, {2, 1}}, 4, {}},
  };
  for (const Case& c : cases) {
    // The choice among equal pairs is random, so the rules are checked under several seeds.
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      SpecialsBoard b(c.rows);
      GameGridManager& g = b.grid();
      // Each hammer sits on a tile of the matched pair and is worth one further pair, so two
      // hammers strike at most four tiles.
      for (auto [col, row] : c.hammers) b.At(col, row)->SetHammer(true);
      Random::InitState(seed);
      const std::vector<Node*> struck = g.GetDestroyByHamer(b.At(1, 1), b.At(2, 1));
      ASSERT_EQ(struck.size(), c.expectStruck) << c.name;
      const std::set<Cell> cells = CellsOf(struck);
      EXPECT_EQ(cells.size(), struck.size()) << c.name << ": a tile is struck once";
      EXPECT_FALSE(cells.count({1, 1}) || cells.count({2, 1})) << c.name;
      // Struck tiles come in pairs next to each other in the list, at indices 0 and 1, then 2 and
      // 3, and each pair shares a picture.
      for (size_t i = 0; i + 1 < struck.size(); i += 2) EXPECT_EQ(struck[i]->type, struck[i + 1]->type) << c.name;
      if (!c.exactly.empty()) {
        EXPECT_EQ(cells, c.exactly) << c.name;
      }
    }
  }
}

TEST(Specials, StruckTilesBecomeHolesAtTheEndOfTheFrameAndVanishAtTheImpact) {
  SpecialsBoard b({"######", "#bcb.#", "#aa.c#", "######"});
  GameGridManager& g = b.grid();
  Node* struckBomb = b.At(1, 2);
  Node* struckHammer = b.At(3, 2);
  // The bomb would run out after 0.2 s, well within the 49 frames (about 0.8 s) played below, so
  // the absence of a pause at the end proves it was defused.
  struckBomb->SetBommb(true, 0.2f, 10, g.BombEndCallback());
  struckBomb->BombCooldown(true);
  struckHammer->SetHammer(true);
  PauseCounter lost;
  SceneObject* cells = struckBomb->sceneObject()->parent();
  // Striking hammers are added beside the cells, so the old child count is also the index of the
  // first new one.
  const size_t before = cells->ChildCount();

  g.StartRoutine(g.coDestroyByHammer({struckBomb, struckHammer}));
  EXPECT_EQ(struckBomb->type, 1) << "nothing happens before the end of the frame";
  b.Frames(1);
  for (Node* n : {struckBomb, struckHammer}) {
    EXPECT_EQ(n->type, kNoTile);
    EXPECT_TRUE(n->nodeParent->activeSelf()) << "the picture stays until the hammer lands";
  }
  EXPECT_FALSE(struckBomb->IsBomb);
  EXPECT_TRUE(struckHammer->IsHammer) << "the hole keeps its hammer flag";
  ASSERT_EQ(cells->ChildCount(), before + 2) << "one striking hammer per tile, none from the struck hammer";
  SceneObject* hammer = cells->Child(before);
  EXPECT_EQ(hammer->localPosition.x, struckBomb->sceneObject()->localPosition.x);
  EXPECT_EQ(hammer->localPosition.y, struckBomb->sceneObject()->localPosition.y);

  b.Frames(18);  // 0.3 s: past the impact
  for (Node* n : {struckBomb, struckHammer}) EXPECT_FALSE(n->nodeParent->activeSelf());
  EXPECT_TRUE(hammer->Find("HitEffect")->activeSelf());
  b.Frames(30);
  EXPECT_EQ(cells->ChildCount(), before) << "the hammers are gone after the strike";
  EXPECT_EQ(lost.pauses, 0) << "a struck bomb is defused";
}

// The swing starts with the hammer's first frame: the hit lands at its
// impact time and the hammer is gone at its end time, both counted from that
// start.
TEST(Specials, TheStrikingHammerHitsAtItsImpactAndIsGoneAtItsEnd) {
  SpecialsBoard b({"#####", "#ab.#", "#####"});
  Node* n = b.At(1, 1);
  SceneObject* cells = n->sceneObject()->parent();
  const size_t before = cells->ChildCount();
  n->OnDestroyByHammer();
  ASSERT_EQ(cells->ChildCount(), before + 1);
  SceneObject* hammer = cells->Child(before);
  const HammerAnimation* anim = hammer->GetComponent<HammerAnimation>();
  ASSERT_NE(anim, nullptr);
  // The times are copied out because the component is destroyed with its hammer before the final
  // checks read them.
  const float impact = anim->impactTime, end = anim->endTime;
  SceneObject* effect = hammer->Find("HitEffect");
  // The token expires with the hammer, which lets the loop notice its end without touching a dead
  // object.
  const std::weak_ptr<void> alive = hammer->LifeToken();

  const float frame = 1.0f / 60.0f;
  b.Frames(1);
  // Taken after one frame, because the swing starts with the hammer's first frame and not with the
  // call.
  const double start = b.scene().Time();
  double hitAt = -1, goneAt = -1;
  // The cap of 120 frames ends the loop if the hammer never goes; goneAt then stays -1 and the
  // check fails.
  for (int i = 0; i < 120 && goneAt < 0; ++i) {
    b.Frames(1);
    // Expiry is tested first because the effect is the hammer's child and dies with it, so its
    // pointer may be read only while the hammer lives.
    if (alive.expired())
      goneAt = b.scene().Time();
    else if (hitAt < 0 && effect->activeSelf())
      hitAt = b.scene().Time();
  }
  // Half a frame of tolerance, about 0.008 s, leaves no room for being a whole frame early or
  // late.
  EXPECT_NEAR(hitAt - start, impact, frame / 2);
  EXPECT_NEAR(goneAt - start, end, frame / 2) << "the hammer goes at its end time, not later";
}

TEST(Specials, AHammerOutlivingItsBoardDoesNotTouchTheOldCell) {
  auto b = std::make_unique<SpecialsBoard>(std::vector<std::string>{"#####", "#ab.#", "#####"});
  Node* n = b->At(1, 1);
  // Fetched while the cell still exists, since the check at the end can no longer go through it.
  SceneObject* cells = n->sceneObject()->parent();
  n->OnDestroyByHammer();
  // The next board is built during the swing: the cell goes, the hammer stays.
  Destroy(n->sceneObject());
  b->Frames(60);
  // listNode still counts the destroyed cell, so one child fewer means that both the cell and the
  // hammer are gone. A leftover hammer would bring the number back up to the full size.
  EXPECT_EQ(cells->ChildCount(), b->grid().listNode.size() - 1);
}
