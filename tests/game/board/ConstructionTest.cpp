// Building boards: layout, dealing in pairs, restoring a saved board, and
// the random pickers.
#include <map>
#include <set>

#include "BoardSceneFixture.h"
#include "engine/Log.h"
#include "engine/Visuals.h"
#include "game/board/BombHammer.h"
#include "game/ui/GamePlayUI.h"

namespace {
// An asset from text rows: '#' ring, '.' EMPTY, 'X' BLOCK, 'o' NORMAL.
std::shared_ptr<EditableData> Asset(const std::vector<std::string>& rows, int difficult = 0) {
  auto d = std::make_shared<EditableData>();
  d->difficult = difficult;
  d->time = 90;
  d->height = static_cast<int>(rows.size());
  d->width = static_cast<int>(rows[0].size());
  d->serializableNodes = std::make_shared<std::vector<SaveableNode>>();
  // Columns outside, rows inside: the same order in which the tests expect the cells in listNode.
  for (int c = 0; c < d->width; ++c)
    for (int r = 0; r < d->height; ++r) {
      // The text has its top row first while row 0 is at the bottom, so with 4 strings r = 0 reads
      // rows[3].
      const char ch = rows[d->height - 1 - r][c];
      // Takes row before column, the reverse of GetNode(c, r). An 'o' keeps the kind the
      // constructor gives it.
      SaveableNode n(r, c, 0, ch == '#');
      if (ch == '.') n.nodeType = NODE_TYPE::EMPTY;
      if (ch == 'X') n.nodeType = NODE_TYPE::BLOCK;
      d->serializableNodes->push_back(n);
    }
  d->LevelID(3);
  return d;
}

// Both sizes must be at least 2, as w - 2 is the length of the inner run. Ring(4, 3) gives "####",
// "#oo#", "####", which is two tiles.
std::vector<std::string> Ring(int w, int h) {
  std::vector<std::string> rows(h, "#" + std::string(w - 2, 'o') + "#");
  rows.front() = rows.back() = std::string(w, '#');
  return rows;
}
}  // namespace

using ConstructionTest = BoardSceneTest;

TEST_F(ConstructionTest, LaysTheGridOutInTheArea) {
  struct Case {
    const char* what;
    Vector2 area;
    Vector3 areaPos;
    int w, h;
    float scale;
    Vector2 root;
    Vector2 firstCell;
  };
  // An unscaled cell is 100 units, and only the interior must fit the area: 8 x 10 cells have a
  // 600 x 800 interior, so the scale is 1. A 4 x 4 board in 1000 x 1000 could grow 5 times but
  // stops at 1.6. The root is the area's position less half the full grid, ring included: 4 x 160
  // / 2 = 320. The first cell's centre lies half a cell further in, at -320 + 80 = -240.
  const Case cases[] = {
      {"interior fits exactly", {600, 800}, {}, 8, 10, 1.0f, {-400, -500}, {-350, -450}},
      {"the narrower axis decides", {600, 1600}, {}, 8, 10, 1.0f, {-400, -500}, {-350, -450}},
      {"capped at 1.6", {1000, 1000}, {}, 4, 4, 1.6f, {-320, -320}, {-240, -240}},
      {"centred on the area's own position", {600, 800}, {50, 20, 0}, 8, 10, 1.0f, {-350, -480}, {-300, -430}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Size and position have to be set before InitMap, which lays the cells out from them.
    refs.gridParent->size = c.area;
    refs.gridParent->localPosition = c.areaPos;
    grid->InitMap(Asset(Ring(c.w, c.h)));
    EXPECT_FLOAT_EQ(grid->nodeScale, c.scale);
    EXPECT_FLOAT_EQ(grid->nodeW, 100 * c.scale);
    EXPECT_FLOAT_EQ(grid->nodeH, 100 * c.scale);
    EXPECT_FLOAT_EQ(grid->rootPos.x, c.root.x);
    EXPECT_FLOAT_EQ(grid->rootPos.y, c.root.y);
    ASSERT_EQ(grid->listNode.size(), static_cast<size_t>(c.w * c.h));
    Node* first = grid->listNode.front();
    EXPECT_FLOAT_EQ(first->sceneObject()->localPosition.x, c.firstCell.x);
    EXPECT_FLOAT_EQ(first->sceneObject()->localPosition.y, c.firstCell.y);
    EXPECT_EQ(first->mapPos, first->sceneObject()->localPosition);
    EXPECT_EQ(first->sceneObject()->localScale, Vector3(c.scale, c.scale, 0));
    // Column by column, rows upwards; named by row and column.
    for (size_t i = 0; i < grid->listNode.size(); ++i) {
      Node* n = grid->listNode[i];
      // Position i is column times height plus row: on a board 10 high, cell 13 is column 1, row
      // 3.
      ASSERT_EQ(n->col, static_cast<int>(i) / c.h);
      ASSERT_EQ(n->row, static_cast<int>(i) % c.h);
      ASSERT_EQ(n->sceneObject()->parent(), refs.gridParent);
    }
    Node* last = grid->listNode.back();
    EXPECT_EQ(last->sceneObject()->name, "Node: R" + std::to_string(c.h - 1) + "-C" + std::to_string(c.w - 1));
    // The centre of the last column: on the 8-wide board at scale 1, -400 + 7.5 x 100 = 350.
    EXPECT_FLOAT_EQ(last->mapPos.x, c.root.x + (c.w - 0.5f) * 100 * c.scale);
  }
}

TEST_F(ConstructionTest, RebuildingDestroysTheOldCellsAtOnce) {
  grid->InitMap(Asset(Ring(6, 5)));
  Frames(1);
  // Weak tokens can tell whether a cell's object is gone; the old Node pointers could not be
  // touched after the rebuild. No frame runs before the check, so destruction put off to the next
  // tick would fail it.
  std::vector<std::weak_ptr<void>> old;
  for (Node* n : grid->listNode) old.push_back(n->sceneObject()->LifeToken());
  grid->InitMap(Asset(Ring(4, 4)));
  for (auto& token : old) EXPECT_TRUE(token.expired());
  EXPECT_EQ(refs.gridParent->ChildCount(), 16u);
  EXPECT_EQ(grid->GetNode(3, 3), grid->listNode.back());
  // This cell existed on the 6 x 5 board, so an index left over from it would still answer here.
  EXPECT_EQ(grid->GetNode(4, 0), nullptr);
  EXPECT_EQ(grid->node1Selected, nullptr);
}

TEST_F(ConstructionTest, DealsPicturesInPairs) {
  const std::vector<std::string> rows = {"########", "#oooXoo#", "#o..ooo#", "#oo..oo#", "#oXoooo#", "########"};
  int normal = 0;
  for (const auto& row : rows) normal += static_cast<int>(std::count(row.begin(), row.end(), 'o'));
  // Guards the test's own data: the rows hold 18 tiles, nine pairs. With an odd number one tile
  // would stay empty and the type checks below would fail.
  ASSERT_EQ(normal % 2, 0);
  // Gathered over all seeds, since a single board of nine pairs may well miss one of the five
  // pictures.
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random::InitState(seed);
    grid->InitMap(Asset(rows, 0));
    EXPECT_EQ(grid->mapData.difficult, 5) << "0 means five pictures";
    std::map<int, int> count;
    for (Node* n : grid->listNode) {
      const char ch = rows[rows.size() - 1 - n->row][n->col];
      if (ch == '#' || ch == '.') {
        EXPECT_EQ(n->type, -1);
      }
      if (ch == 'X') {
        EXPECT_EQ(n->type, 999);
      }
      if (ch == 'o') {
        EXPECT_GE(n->type, 0);
        EXPECT_LT(n->type, 5);
        ++count[n->type];
        seen.insert(n->type);
      }
    }
    // Even, not exactly two: a picture may be dealt to several pairs, giving 4 or 6 tiles.
    for (auto [picture, k] : count) EXPECT_EQ(k % 2, 0) << "picture " << picture << " seed " << seed;
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ConstructionTest, TwoTilesGetOnePictureAndAnOddTileStaysEmpty) {
  grid->InitMap(Asset({"####", "#o.#", "#.o#", "####"}, 8));
  // Two tiles make one pair, so they match although eight pictures were available.
  EXPECT_EQ(grid->GetNode(1, 2)->type, grid->GetNode(2, 1)->type);
  EXPECT_EQ(grid->mapData.difficult, 8);

  // Created after the first board, so it counts the warnings of the second alone: three tiles make
  // one pair, and the third stays empty with one warning.
  LogCapture log;
  grid->InitMap(Asset({"#####", "#ooo#", "#####"}, 3));
  EXPECT_EQ(grid->GetListActiveItem().size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(ConstructionTest, NewBoardPlacesSpecialsAndSetsTheClockStopped) {
  auto asset = Asset(Ring(6, 6));
  asset->numberHammer = 2;
  // One bomb for each entry, in order, so the first bomb starts with 15 seconds.
  asset->bombTimer = {15, 25};
  grid->InitMap(asset);
  Frames(1);
  EXPECT_EQ(grid->listHammerItem.size(), 2u);
  ASSERT_EQ(grid->listBombItem.size(), 2u);
  // The two kinds of special must not share a cell.
  for (Node* n : grid->listBombItem) EXPECT_FALSE(n->IsHammer);
  EXPECT_EQ(grid->listBombItem[0]->BombTimeLeft(), 15);
  EXPECT_FLOAT_EQ(refs.levelClock->currentTime, 90);
  EXPECT_FLOAT_EQ(refs.levelClock->totalTime, 90);
  // Two seconds pass and the clock still reads 90: loading a board sets the clock but does not
  // start it.
  Seconds(2);
  EXPECT_FALSE(refs.levelClock->cooldown);
  EXPECT_FLOAT_EQ(refs.levelClock->currentTime, 90);
  EXPECT_EQ(refs.gamePlayUI->levelText->text, "Level: 3");
  EXPECT_EQ(refs.gamePlayUI->score->text, "Score: 0");
  EXPECT_EQ(grid->score, 0);
  EXPECT_FALSE(grid->isLockInput);
}

// Four tiles of two pictures in a 2 x 2 block: dealt with both pairs on the
// diagonals, no pair joins, and nothing but the first match would ever
// reshuffle. A board just built, dealt or restored, offers a move at once.
TEST_F(ConstructionTest, ANewBoardAlwaysOffersAMove) {
  const std::vector<std::string> block = {"######", "#oo..#", "#oo..#", "######"};
  int reshuffled = 0;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    Random::InitState(seed);
    grid->InitMap(Asset(block, 2));
    EXPECT_FALSE(grid->GetCoupleCanMatch(false).empty()) << "dealt, seed " << seed;
    // Adds at most one for each seed, however many reshuffles that board took.
    reshuffled += grid->automaticReshuffles > 0;
  }
  EXPECT_GT(reshuffled, 0) << "some seeds deal the diagonals, or this shows nothing";

  // The bad deal written out. From the 'a' at (1, 1) to the one at (2, 2), a way round such as (1,
  // 0), (3, 0), (3, 2) takes three turns, one more than the longest joined path.
  SaveableMap diagonals = MapFromRows({"######", "#ba..#", "#ab..#", "######"});
  diagonals.levelID = 3;
  diagonals.time = diagonals.maxTime = 60;
  grid->InitMap(diagonals);
  EXPECT_FALSE(grid->GetCoupleCanMatch(false).empty()) << "restored";
  EXPECT_GT(grid->automaticReshuffles, 0);
  // Leaves time for a reshuffle to finish; the input must be free again afterwards.
  Seconds(1);
  EXPECT_FALSE(grid->isLockInput);
  EXPECT_FALSE(refs.levelClock->cooldown) << "the clock still waits for the first match";
}

TEST_F(ConstructionTest, RestoresASavedBoardAsItWas) {
  // Gravity is set and there are gaps in the rows, so the comparison below also shows that
  // restoring does not make tiles slide. The '_' is a removed tile, which unlike '.' keeps its
  // NORMAL kind.
  SaveableMap map = MapFromRows({"######", "#ab.X#", "#_cab#", "######"}, GravityDirection::Left);
  map.time = 42;
  map.maxTime = 120;
  map.score = 17;
  map.difficult = 4;
  for (NodeSaveable& n : *map.listNode) {
    if (n.col == 2 && n.row == 1) {
      // Only the times are set, 7 seconds left of 30, and the cell must come back as a bomb.
      n.bombTime = 7;
      n.bombTotalTime = 30;
    }
    if (n.col == 4 && n.row == 1) n.isHammer = true;
  }
  grid->InitMap(map);
  Frames(1);
  EXPECT_EQ(RowsFromBoard(*grid), (std::vector<std::string>{"######", "#ab.X#", "#_cab#", "######"}));
  EXPECT_EQ(grid->score, 17);
  EXPECT_EQ(refs.gamePlayUI->score->text, "Score: 17");
  EXPECT_FLOAT_EQ(refs.levelClock->currentTime, 42);
  EXPECT_FLOAT_EQ(refs.levelClock->totalTime, 120);
  EXPECT_FALSE(refs.levelClock->cooldown);

  Node* bomb = grid->GetNode(2, 1);
  EXPECT_TRUE(bomb->IsBomb);
  EXPECT_EQ(bomb->BombTimeLeft(), 7);
  EXPECT_EQ(bomb->BombTotalTime, 30);
  // Compares whole lists, so a second cell wrongly taken for a bomb would fail too.
  EXPECT_EQ(grid->listBombItem, std::vector<Node*>{bomb});
  EXPECT_EQ(grid->listHammerItem, std::vector<Node*>{grid->GetNode(4, 1)});
  EXPECT_TRUE(grid->GetNode(4, 1)->IsHammer);
  // The saved value wins over the kind's default: a removed tile stays removed.
  EXPECT_EQ(grid->GetNode(1, 1)->nodeType, NODE_TYPE::NORMAL);
  EXPECT_EQ(grid->GetNode(1, 1)->type, -1);
  // A removed tile keeps its cell in the grid; only its visible part is switched off.
  EXPECT_FALSE(grid->GetNode(1, 1)->nodeParent->activeSelf());
  EXPECT_TRUE(grid->GetNode(4, 2)->blockGroup->activeSelf());
  EXPECT_EQ(grid->GetNode(1, 2)->imgItem->sprite, "emoji:1F352");
}

TEST_F(ConstructionTest, RandomPickTakesDistinctCellsOrNone) {
  grid->InitMap(Asset(Ring(6, 4)));
  const std::vector<Node*> all = grid->GetListActiveItem();
  const std::vector<Node*> two(all.begin(), all.begin() + 2);
  // The pick is all or nothing: three from a pool of two gives none, not two. The same holds when
  // exclusions shrink the pool, as two lines below, where only one tile is left for a request of
  // two.
  EXPECT_TRUE(grid->GetRandomItem(3, two, {}).empty());
  EXPECT_TRUE(grid->GetRandomItem(0, two, {}).empty());
  EXPECT_TRUE(grid->GetRandomItem(2, all, std::vector<Node*>(all.begin() + 1, all.end())).empty());
  std::set<std::vector<Node*>> orders;
  // If both orders are equally likely, 40 draws miss one of them about once in 2^39 runs.
  for (int i = 0; i < 40; ++i) {
    const auto pick = grid->GetRandomItem(2, two, {});
    ASSERT_EQ(pick.size(), 2u);
    EXPECT_NE(pick[0], pick[1]);
    orders.insert(pick);
  }
  EXPECT_EQ(orders.size(), 2u) << "both orders turn up";
  // The board has 4 x 2 = 8 tiles and two are excluded, so five are drawn from six.
  const auto pick = grid->GetRandomItem(5, all, two);
  ASSERT_EQ(pick.size(), 5u);
  for (Node* n : pick) EXPECT_EQ(std::count(two.begin(), two.end(), n), 0);
  EXPECT_EQ(std::set<Node*>(pick.begin(), pick.end()).size(), 5u);
}

TEST_F(ConstructionTest, RandomPairIsOfOnePictureOrNone) {
  grid->InitMap(MapFromRows({"######", "#abcd#", "######"}));
  // Four tiles with four different pictures hold no pair, so the answer is empty even with nothing
  // excluded.
  EXPECT_TRUE(grid->GetCoupleItem({}).empty());
  grid->InitMap(MapFromRows({"######", "#abca#", "#deXd#", "######"}));
  Node* a1 = grid->GetNode(1, 2);
  Node* a2 = grid->GetNode(4, 2);
  for (int i = 0; i < 20; ++i) {
    // With a1 out, the other 'a' has no partner. The draw may start on it, or on b, c or e, and
    // come back empty, so an empty answer is accepted here.
    const auto pair = grid->GetCoupleItem({a1});
    // Only the d pair can be complete without a1; draws of an unpaired first
    // tile give nothing.
    if (!pair.empty()) {
      ASSERT_EQ(pair.size(), 2u);
      EXPECT_EQ(pair[0]->type, pair[1]->type);
      EXPECT_NE(pair[0]->type, a1->type);
    }
  }
  // With everything else excluded, the one pair left is always the answer.
  std::vector<Node*> others;
  // Leaves just the two 'a' tiles to draw from. They may come in either order, so the check
  // compares sets.
  for (Node* n : grid->GetListActiveItem())
    if (n != a1 && n != a2) others.push_back(n);
  for (int i = 0; i < 10; ++i) {
    const auto pair = grid->GetCoupleItem(others);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(std::set<Node*>(pair.begin(), pair.end()), (std::set<Node*>{a1, a2}));
  }
}

// A level that names picture themes deals the first `difficult` pictures of
// them, with the same draws as a level dealing from the start of the table:
// every tile shows the themed picture at the place of the plain one.
TEST_F(ConstructionTest, AThemedLevelDealsItsThemesPicturesWithTheSameDraws) {
  // A reference, so the themes set here reach the table the grid deals from and not a copy.
  NodeRender& table = refs.sprites->nodeRender;
  table.themes = {{"Sea", {2, 13, 17, 35}}, {"Party", {31, 43, 47}}};
  const std::vector<std::string> rows = Ring(8, 8);
  const struct {
    const char* what;
    std::vector<std::string> themes;
    int difficult;
    std::vector<int> dealt;  // the picture each plain value v becomes
    size_t warnings;
  } cases[] = {
      {"one theme", {"Party"}, 3, {31, 43, 47}, 0},
      {"two themes, in the order named", {"Party", "Sea"}, 5, {31, 43, 47, 2, 13}, 0},
      {"a theme named twice counts once", {"Sea", "Sea", "Party"}, 5, {2, 13, 17, 35, 31}, 0},
      {"too few pictures: the start of the table", {"Party"}, 4, {0, 1, 2, 3}, 1},
      {"an unknown theme: the start of the table", {"Party", "Moon"}, 3, {0, 1, 2}, 1},
      {"no themes: the start of the table", {}, 4, {0, 1, 2, 3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same seed is set before both builds. One extra draw on the themed path would shift the
    // later ones and break the cell by cell comparison.
    Random::InitState(77);
    grid->InitMap(Asset(rows, c.difficult));
    std::vector<int> plain;
    // Types are copied out now, because the second InitMap destroys these cells.
    for (Node* n : grid->listNode) plain.push_back(n->type);
    auto themed = Asset(rows, c.difficult);
    themed->pictureThemes = c.themes;
    LogCapture log;
    Random::InitState(77);
    grid->InitMap(themed);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    std::set<int> seen;
    for (size_t i = 0; i < grid->listNode.size(); ++i) {
      const int v = plain[i];
      const int t = grid->listNode[i]->type;
      if (v < 0) {
        EXPECT_EQ(t, v);
        continue;
      }
      ASSERT_LT(v, c.difficult);
      EXPECT_EQ(t, c.dealt[static_cast<size_t>(v)]) << "cell " << i;
      // Compares addresses: a cell points at the entry inside the table, so listRenderData must
      // not be resized while a board uses it.
      EXPECT_EQ(grid->listNode[i]->spriteData, &table.listRenderData[static_cast<size_t>(t)]);
      seen.insert(t);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.difficult)) << "36 tiles show every one of a few pictures";
  }
}
