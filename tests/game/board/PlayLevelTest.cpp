// Playing boards through taps on simulated frames: the lock, the slide, the
// points, the settling with gravity, the clocks, bombs and hammers.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "BoardSceneFixture.h"
#include "engine/Visuals.h"
#include "game/board/BombHammer.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

namespace {
class PlayLevelTest : public BoardSceneTest {
 protected:
  // A saved level in progress with a full one-minute clock.
  static SaveableMap Level(const std::vector<std::string>& rows, GravityDirection gravity = GravityDirection::None) {
    SaveableMap map = MapFromRows(rows, gravity);
    map.time = 60;
    map.maxTime = 60;
    return map;
  }
  static NodeSaveable& Cell(SaveableMap& map, int c, int r) {
    for (NodeSaveable& n : *map.listNode)
      if (n.col == c && n.row == r) return n;
    throw std::out_of_range("no such cell");
  }
  static void SetBomb(SaveableMap& map, int c, int r, int left, int total) {
    Cell(map, c, r).bombTime = left;
    Cell(map, c, r).bombTotalTime = total;
  }
  static void SetHammer(SaveableMap& map, int c, int r) { Cell(map, c, r).isHammer = true; }
  float LevelClock() { return refs.levelClock->currentTime; }
  bool LevelClockRuns() { return refs.levelClock->cooldown; }
  // Frames until the pair vanishes, counted from the tap.
  int FramesUntilGone(int c, int r, int limit = 120) {
    for (int f = 1; f <= limit; ++f) {
      Frames(1);
      if (!Shows(c, r)) return f;
    }
    return -1;
  }
  int HitEffects() {
    int n = 0;
    for (size_t i = 0; i < refs.gridParent->ChildCount(); ++i) n += refs.gridParent->Child(i)->name == "HitEffect";
    return n;
  }
};
}  // namespace

TEST_F(PlayLevelTest, PlaysASmallLevelToTheEnd) {
  Restore({"######",
           "#bc.e#",
           "#aa.d#",
           "#bcde#",
           "######"},
          GravityDirection::Down, 60);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(LevelClock(), 60) << "the clock waits for the first match";

  // 1: two adjacent tiles, straight: 0.2 s, 2 points, then gravity.
  Tap(1, 2);
  Tap(2, 2);
  EXPECT_TRUE(grid->isLockInput);
  EXPECT_FALSE(LevelClockRuns()) << "started by the first match and paused at once";
  Tap(1, 1);  // locked: dropped
  EXPECT_FALSE(At(1, 1)->selectedObj->activeSelf());
  Frames(11);
  EXPECT_TRUE(Shows(2, 2));
  Frames(1);
  EXPECT_EQ(grid->score, 2);
  EXPECT_EQ(HitEffects(), 1);
  // Gravity moved the tiles above the holes down at once; they glide 0.2 s.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"######", "#__.e#", "#bc.d#", "#bcde#", "######"}));
  Frames(11);
  EXPECT_TRUE(grid->isLockInput) << "settling waits for the glide";
  Frames(1);
  EXPECT_FALSE(grid->isLockInput);
  EXPECT_TRUE(LevelClockRuns());
  EXPECT_FLOAT_EQ(LevelClock(), 60) << "no time passes while the move plays out";
  Seconds(1);
  EXPECT_NEAR(LevelClock(), 59, 1e-3);

  // 2: vertical neighbours after the fall; nothing left to fall: one frame of settling.
  Tap(1, 1);
  Tap(1, 2);
  EXPECT_EQ(FramesUntilGone(1, 2), 12);
  EXPECT_EQ(grid->score, 4);
  EXPECT_TRUE(grid->isLockInput);
  Frames(1);
  EXPECT_FALSE(grid->isLockInput);

  // 3: one turn around the empty cell: 0.3 s and 3 points; 4 tiles remain, so
  // the e above the hole at (4, 2) does not fall.
  Tap(3, 1);
  Tap(4, 2);
  EXPECT_EQ(FramesUntilGone(4, 2), 18);
  EXPECT_EQ(grid->score, 7);
  Frames(1);
  EXPECT_FALSE(grid->isLockInput);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"######", "#__.e#", "#_c._#", "#_c_e#", "######"}));

  // 4 and 5: the last pairs; the last one wins and keeps the board locked.
  Tap(2, 1);
  Tap(2, 2);
  Frames(13);
  Tap(4, 1);
  Tap(4, 3);
  EXPECT_EQ(FramesUntilGone(4, 3), 12);
  EXPECT_EQ(grid->score, 12) << "the e pair covers three cells";
  EXPECT_TRUE(grid->IsFinished());
  Seconds(2);
  EXPECT_TRUE(grid->isLockInput);
  EXPECT_FALSE(LevelClockRuns());
  EXPECT_FALSE(game->GameStated);
  EXPECT_EQ(refs.gamePlayUI->score->text, "Score: 12") << "refreshed as the coins land";
  EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), "connect"), 5);
  EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), "fairy"), 5);
}

TEST_F(PlayLevelTest, SlideTakesPointTwoStraightAndPointOneFivePerLeg) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int c1, r1, c2, r2;
    int frames;  // at 60 per second
    int points;
  };
  const Case cases[] = {
      {"adjacent", {"######", "#....#", "#.aa.#", "#....#", "######"}, 2, 2, 3, 2, 12, 2},
      {"one turn over a 3 x 3 square", {"######", "#b.a.#", "#bb..#", "#a...#", "######"}, 1, 1, 3, 3, 18, 5},
      {"two turns under a tile", {"######", "#bbbb#", "#ab.a#", "#....#", "######"}, 1, 2, 4, 2, 27, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore(c.rows);
    const int before = grid->score;
    Tap(c.c1, c.r1);
    Tap(c.c2, c.r2);
    Frames(c.frames - 1);
    ASSERT_TRUE(Shows(c.c2, c.r2));
    // A frame before the end the moving tile is all but on the second one.
    const Vector3 last = At(c.c1, c.r1)->sceneObject()->localPosition - At(c.c2, c.r2)->mapPos;
    EXPECT_LT(std::hypot(last.x, last.y), grid->nodeW / 2);
    EXPECT_EQ(FramesUntilGone(c.c2, c.r2), 1);
    EXPECT_FALSE(Shows(c.c1, c.r1));
    EXPECT_EQ(grid->score - before, c.points);
    // Then the emptied cell is back at its own place.
    EXPECT_EQ(At(c.c1, c.r1)->mapPos, Vector3(grid->CellPosition(c.c1, c.r1)));
    EXPECT_EQ(At(c.c1, c.r1)->sceneObject()->localPosition, At(c.c1, c.r1)->mapPos);
  }
}

TEST_F(PlayLevelTest, SelectionMovesAndOnlyAFailedPairSounds) {
  // The two a tiles cannot be joined within two turns (the c pair at the
  // bottom right is the board's move).
  Restore({"######",
           "#bcda#",
           "#cbeb#",
           "#adcc#",
           "######"});
  auto selected = [&](int c, int r) { return At(c, r)->selectedObj->activeSelf(); };
  Tap(1, 1);
  EXPECT_TRUE(selected(1, 1));
  EXPECT_EQ(refs.gamePlayUI->selectedName->text, "Cherries");
  Tap(1, 1);
  EXPECT_TRUE(selected(1, 1)) << "a second tap does not deselect";
  Tap(1, 3);
  EXPECT_FALSE(selected(1, 1));
  EXPECT_TRUE(selected(1, 3));
  EXPECT_EQ(refs.gamePlayUI->selectedName->text, "Lemon");
  EXPECT_TRUE(Sounds().empty()) << "another picture moves the selection silently";
  Tap(4, 3);
  Tap(1, 1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"connect_fail"});
  EXPECT_FALSE(selected(4, 3));
  EXPECT_TRUE(selected(1, 1));
  EXPECT_EQ(grid->node1Selected, At(1, 1));
  EXPECT_FALSE(grid->isLockInput);
  EXPECT_EQ(grid->matchCount, 0);
}

TEST_F(PlayLevelTest, ABombCountsFromTheFirstMatchAndEndsTheLevel) {
  SaveableMap map = Level({"######", "#....#", "#aabb#", "#....#", "######"});
  SetBomb(map, 4, 2, 3, 10);
  Restore(map);
  Node* bomb = At(4, 2);
  ASSERT_TRUE(bomb->IsBomb);
  Seconds(5);
  EXPECT_EQ(bomb->BombTimeLeft(), 3) << "no bomb counts before the first match";

  Tap(1, 2);
  Tap(2, 2);
  Frames(13);  // the slide and one frame of settling, clocks paused
  ASSERT_FALSE(grid->isLockInput);
  const int pauses = Pauses();
  EXPECT_FLOAT_EQ(bomb->bomItem->bomTimer->currentTime, 3);
  EXPECT_TRUE(game->GameStated);
  Seconds(2.9f);
  EXPECT_EQ(Pauses(), pauses);
  Seconds(0.2f);
  EXPECT_EQ(Pauses(), pauses + 1);
  EXPECT_FALSE(game->GameStated) << "the bomb ran out: the level is lost";
  EXPECT_FALSE(LevelClockRuns()) << "the loss halts the level clock";
  EXPECT_NEAR(LevelClock(), 57, 0.05);
}

TEST_F(PlayLevelTest, MatchingTheBombTileDefusesIt) {
  SaveableMap map = Level({"######", "#....#", "#aabb#", "#....#", "######"});
  SetBomb(map, 4, 2, 1, 1);
  Restore(map);
  Tap(3, 2);
  Tap(4, 2);
  const int pauses = Pauses();
  Seconds(3);
  EXPECT_FALSE(At(4, 2)->IsBomb);
  EXPECT_FALSE(grid->isLockInput);
  EXPECT_TRUE(game->GameStated);
  EXPECT_EQ(Pauses(), pauses) << "no loss";
}

TEST_F(PlayLevelTest, AHammerStrikesAFurtherPair) {
  SaveableMap map = Level({"######", "#cc..#", "#aa..#", "#bb..#", "######"});
  SetHammer(map, 1, 2);
  Restore(map);
  Tap(1, 2);
  Tap(2, 2);
  Frames(1);  // the strike lands at the end of the tap's first frame
  const auto left = grid->GetListActiveItem();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->type, left[1]->type) << "the hammer took a pair of one picture";
  Frames(30);
  ASSERT_FALSE(grid->isLockInput);
  // The remaining pair sits in row 1 or row 3, side by side.
  const int pauses = Pauses();
  Tap(left[0]->col, left[0]->row);
  Tap(left[1]->col, left[1]->row);
  Seconds(1);
  EXPECT_TRUE(grid->IsFinished());
  EXPECT_FALSE(game->GameStated);
  EXPECT_EQ(Pauses(), pauses + 2) << "the match and the win";
}

// The strike empties the board, but the win waits until every point of the
// move has counted: the pair's at the end of its slide, each struck tile's
// when its hammer lands. It is taken once, with all of them.
TEST_F(PlayLevelTest, AStrikeThatClearsTheBoardWinsOnceWithEveryPoint) {
  SaveableMap map = Level({"######", "#....#", "#aa..#", "#bb..#", "######"});
  SetHammer(map, 2, 2);
  map.levelID = 1;
  map.scoreFor1Star = 2;
  map.scoreFor2Star = 3;
  map.scoreFor3Star = 4;
  Restore(map);
  Tap(1, 2);
  Tap(2, 2);
  EXPECT_EQ(Pauses(), 1);
  Frames(1);
  EXPECT_TRUE(grid->IsFinished()) << "the struck tiles are holes at the end of the tap's frame";
  Seconds(3);
  EXPECT_EQ(Pauses(), 2) << "one win";
  EXPECT_TRUE(grid->isLockInput);
  EXPECT_EQ(grid->score, 4) << "2 for the pair, 1 for each struck tile";

  const ScreenParams* win = nullptr;
  for (const auto& opened : ui->listOpened)
    if (opened.screen == ui->winPopup && opened.param) {
      EXPECT_EQ(win, nullptr) << "the win screen opens once";
      win = &*opened.param;
    }
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(*win->Get<int>(WinScreen::keyScore), 4);
  EXPECT_EQ(*win->Get<int>(WinScreen::keyStar), 3);
  EXPECT_EQ(*win->Get<int>(WinScreen::keyCoin), map.coin3Star);
  const auto record = levels->LoadLevelFinishedData(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->bestScore, 4);
  EXPECT_EQ(record->star, 3);
}

// Without a swing to wait for, a strike lands at once and still wins.
TEST_F(PlayLevelTest, AStrikeWithoutAHammerTemplateStillCountsAndWins) {
  SaveableMap map = Level({"######", "#....#", "#aa..#", "#bb..#", "######"});
  SetHammer(map, 2, 2);
  Restore(map);
  for (Node* n : grid->listNode) n->hammerTemplate = nullptr;
  Tap(1, 2);
  Tap(2, 2);
  Seconds(3);
  EXPECT_EQ(grid->score, 4);
  EXPECT_EQ(Pauses(), 2) << "the match and the win";
}

// A new board built while a move is still under way (a replay pressed during
// the slide, a strike or the settling) ends the old move: nothing of it runs
// on the new board's cells.
TEST_F(PlayLevelTest, ANewBoardMidMoveEndsTheOldMove) {
  for (int midFrame : {0, 5, 14, 30}) {
    SCOPED_TRACE(midFrame);
    SaveableMap map = Level({"######", "#cc..#", "#aa..#", "#bb.d#", "######"}, GravityDirection::Down);
    SetHammer(map, 1, 2);
    Restore(map);
    Tap(1, 2);
    Tap(2, 2);
    Frames(midFrame);
    Restore({"######", "#ab..#", "#ba..#", "#cc..#", "######"}, GravityDirection::Down, 45);
    const auto before = Rows();
    const int pauses = Pauses();
    Frames(90);
    EXPECT_EQ(Rows(), before) << "no slide, strike or gravity of the old move";
    EXPECT_EQ(Pauses(), pauses);
    EXPECT_FALSE(grid->isLockInput);
    EXPECT_FALSE(LevelClockRuns()) << "the new clock waits for its first match";
    EXPECT_FLOAT_EQ(LevelClock(), 45);
  }
}
