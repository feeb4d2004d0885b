// The in-game display: best score, star bar, tile name, the coin flight and
// its pool, and the label counter.
#include <cmath>
#include <numbers>

#include "../board/BoardSceneFixture.h"
#include "engine/Log.h"
#include "engine/Visuals.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PoolObjectManager.h"

namespace {
// A board with one lone tile at column 2, row 2, so no match can start and the score moves only
// when a test calls CoinFly itself. The tests read the labels, the star bar and the coin pool
// through refs and step time in frames of 1/60 s.
class GamePlayUITest : public BoardSceneTest {
 protected:
  void SetUp() override {
    Frames(1);
    // A lone tile whose coins we fly.
    Restore({"#####", "#...#", "#.a.#", "#...#", "#####"});
    tile = At(2, 2);
  }
  StarProgress* Stars() { return refs.gamePlayUI->starProgress; }
  // Counts active coins, each adding 1 as a bool. A landed coin is switched off but stays in the
  // pool, so this can be lower than coin.size().
  int InFlight() {
    int n = 0;
    for (SceneObject* c : refs.coinPool->coin) n += c->activeSelf();
    return n;
  }
  // The fixed id 4 is both what the level label shows and the key the finished record is saved
  // under.
  LevelData Level(int s1, int s2, int s3) {
    LevelData d;
    d.levelID = 4;
    d.scoreFor1Star = s1;
    d.scoreFor2Star = s2;
    d.scoreFor3Star = s3;
    return d;
  }
  Node* tile = nullptr;
};
}  // namespace

TEST_F(GamePlayUITest, BestScoreComesFromTheFinishedRecord) {
  GamePlayUI* ui = refs.gamePlayUI;
  ui->InitUi(Level(10, 20, 30));
  EXPECT_EQ(ui->textHightScore->text, "Best: 0");
  EXPECT_EQ(ui->levelText->text, "Level: 4");
  FinishLevelData record(4, 250, 2);
  levels->SaveLevelFinishedData(4, record);
  // InitUi has to run again here: the best score is looked up when a level's display is set up,
  // and the record was saved after the first call.
  ui->InitUi(Level(10, 20, 30));
  EXPECT_EQ(ui->textHightScore->text, "Best: 250");
}

TEST_F(GamePlayUITest, StarBarPlacesStarsAndFills) {
  // The width must be set before InitUi, which places the stars from it. Positions count from the
  // middle of the bar: threshold / third threshold * 300 - 150, so 100 of 300 gives -50, 200 gives
  // 50 and 300 the right end, 150.
  Stars()->progressImg->sceneObject()->size = {300, 30};
  refs.gamePlayUI->InitUi(Level(100, 200, 300));
  refs.gamePlayUI->UpdateScore(0);
  EXPECT_EQ(refs.gamePlayUI->score->text, "Score: 0");
  EXPECT_FLOAT_EQ(Stars()->star1->sceneObject()->localPosition.x, -50);
  EXPECT_FLOAT_EQ(Stars()->star2->sceneObject()->localPosition.x, 50);
  EXPECT_FLOAT_EQ(Stars()->star3->sceneObject()->localPosition.x, 150);
  struct Case {
    int score;
    float fill;
    const char* s1;
    const char* s2;
    const char* s3;
  };
  // The fill is the score over the third threshold, capped at 1: 200 / 300 is two thirds and 450 /
  // 300 stays at 1. A score equal to a threshold earns its star, as 200 does for the second.
  for (const Case& c : {Case{0, 0, "star_off", "star_off", "star_off"}, Case{200, 2.0f / 3, "star_on", "star_on", "star_off"},
                        Case{450, 1, "star_on", "star_on", "star_on"}}) {
    SCOPED_TRACE(c.score);
    refs.gamePlayUI->UpdateScore(c.score);
    EXPECT_FLOAT_EQ(Stars()->progressImg->fillAmount(), c.fill);
    EXPECT_EQ(Stars()->star1->sprite, c.s1);
    EXPECT_EQ(Stars()->star2->sprite, c.s2);
    EXPECT_EQ(Stars()->star3->sprite, c.s3);
  }
  refs.gamePlayUI->UpdateScore(0);
  EXPECT_EQ(Stars()->star3->sprite, "star_on") << "only Init switches stars off";
  Stars()->Init(Level(100, 200, 300));
  EXPECT_EQ(Stars()->star3->sprite, "star_off");
}

// Thresholds close together keep their stars a star's width apart, on the bar.
TEST_F(GamePlayUITest, StarsOfCloseThresholdsDoNotCoverEachOther) {
  Stars()->progressImg->sceneObject()->size = {300, 30};
  const float w = Stars()->star3->sceneObject()->size.x;
  // A star without width would make the spacing checks below pass for stars on one spot. Two
  // widths must fit in 300, or three stars could not stand side by side between -150 and 150.
  ASSERT_GT(w, 0);
  ASSERT_LT(2 * w, 300);
  // By proportion alone, 280, 295 and 300 would land at 130, 145 and 150, and three thresholds of
  // 300 all at 150. The third star keeps the right end, so the room comes from moving the other
  // two left.
  for (const LevelData& d : {Level(280, 295, 300), Level(299, 299, 300), Level(300, 300, 300)}) {
    Stars()->Init(d);
    const float x1 = Stars()->star1->sceneObject()->localPosition.x, x2 = Stars()->star2->sceneObject()->localPosition.x,
                x3 = Stars()->star3->sceneObject()->localPosition.x;
    EXPECT_FLOAT_EQ(x3, 150);
    EXPECT_GE(x3 - x2, w - 1e-3f) << d.scoreFor2Star;
    EXPECT_GE(x2 - x1, w - 1e-3f) << d.scoreFor1Star;
    EXPECT_GE(x1, -150) << d.scoreFor1Star;
  }
}

TEST_F(GamePlayUITest, TileNameNeedsATileWithAPicture) {
  Text* name = refs.gamePlayUI->selectedName;
  refs.gamePlayUI->UpdateBlossomName(tile);
  // A real name goes in first, so the two calls that follow prove that a null tile and a cell
  // without a picture leave the label alone.
  EXPECT_EQ(name->text, "Cherries");
  refs.gamePlayUI->UpdateBlossomName(nullptr);
  EXPECT_EQ(name->text, "Cherries");
  refs.gamePlayUI->UpdateBlossomName(At(1, 1));  // empty cell: no picture record
  EXPECT_EQ(name->text, "Cherries");
}

TEST_F(GamePlayUITest, EveryNewBoardStartsTheNameLineOverAtItsPrompt) {
  Text* name = refs.gamePlayUI->selectedName;
  const std::string prompt = refs.gamePlayUI->namePrompt;
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(name->text, prompt);
  // A tapped tile names its picture; the next board (another level, or the
  // same one again) starts without a name.
  for (int board = 0; board < 2; ++board) {
    SCOPED_TRACE(board);
    tile->OnClick();
    ASSERT_EQ(name->text, "Cherries");
    Restore({"#####", "#...#", "#.a.#", "#...#", "#####"});
    // Restore has set up another board, so the tile is fetched again; the next round must click
    // the node now in play.
    tile = At(2, 2);
    EXPECT_EQ(name->text, prompt);
  }
}

// Seven points fly as five coins leaving at frames 0, 6, 12, 18 and 24. Each flies for 60 frames,
// so they land at frames 60 to 84.
TEST_F(GamePlayUITest, CoinsFlyToTheTargetWithASineEaseIn) {
  const int before = grid->score;
  tile->CoinFly(7, refs.coinTarget);
  EXPECT_EQ(grid->score, before + 7) << "the points count at once";
  // Taken after CoinFly has raised grid->score: the label lags behind the score until the first
  // coin lands.
  const std::string label = refs.gamePlayUI->score->text;
  EXPECT_EQ(InFlight(), 1);
  SceneObject* first = refs.coinPool->coin[0];
  const Vector3 from = tile->sceneObject()->position();
  const Vector3 to = refs.coinTarget->position();
  EXPECT_EQ(first->parent(), refs.coinTarget);
  EXPECT_EQ(first->position(), from);

  Frames(30);  // half way in time, 1 - cos(pi / 4) of the way
  // About 0.293: a linear flight would be at 0.5 by now.
  const float expected = 1 - std::cos(std::numbers::pi_v<float> / 4);
  EXPECT_NEAR((first->position() - from).Length() / (to - from).Length(), expected, 1e-3);
  EXPECT_EQ(InFlight(), 5) << "five coins at most, one every 0.1 s";
  EXPECT_EQ(refs.coinPool->coin.size(), 5u);
  EXPECT_EQ(refs.gamePlayUI->score->text, label);

  Frames(29);
  EXPECT_EQ(refs.gamePlayUI->score->text, label) << "nothing lands before 1.0 s";
  Frames(1);
  EXPECT_EQ(refs.gamePlayUI->score->text, "Score: " + std::to_string(before + 7));
  EXPECT_FALSE(first->activeSelf()) << "a landed coin is idle again";
  // Frame 84, when the fifth coin, sent off at frame 24, arrives.
  Frames(24);
  EXPECT_EQ(InFlight(), 0);
}

TEST_F(GamePlayUITest, ZeroPointsLogAndFlyOneCoin) {
  LogCapture log;
  const int before = grid->score;
  tile->CoinFly(0, refs.coinTarget);
  EXPECT_TRUE(log.Has(LogLevel::Error, "error coin = 0"));
  EXPECT_EQ(grid->score, before + 1);
  // Half a second would be enough for five launches, so a pool of one coin shows that zero points
  // are handled as a single point with a single coin.
  Frames(30);
  EXPECT_EQ(refs.coinPool->coin.size(), 1u);
}

TEST_F(GamePlayUITest, PoolReusesIdleCoinsAndGrowsOnlyForCoinsInFlight) {
  tile->CoinFly(3, refs.coinTarget);
  // The first three leave by frame 12 and land from frame 60 on. The second three leave at frames
  // 30, 36 and 42, while no earlier coin is idle, so the pool has to grow to six.
  Frames(30);
  tile->CoinFly(3, refs.coinTarget);  // the first three are still in flight
  Frames(20);
  EXPECT_EQ(refs.coinPool->coin.size(), 6u);
  Seconds(2);
  EXPECT_EQ(InFlight(), 0);
  tile->CoinFly(5, refs.coinTarget);
  Frames(30);
  EXPECT_EQ(InFlight(), 5);
  EXPECT_EQ(refs.coinPool->coin.size(), 6u) << "idle coins are reused";
}

TEST_F(GamePlayUITest, LabelCountsUpWithinTheDuration) {
  SceneObject* o = scene.CreateObject("Counter");
  auto* counter = o->AddComponent<AnimateTextTowardsValue>();
  counter->textValue = o->AddComponent<Text>();
  RoutineHandle h = counter->AnimateCoinsTowardsValue(10, 130, 1.0f);
  int last = 10;
  for (int f = 0; f < 60 && !h->finished; ++f) {
    Frames(1);
    const int shown = std::stoi(counter->textValue->text);
    // Going from 10 to 130 in 60 frames is about two a frame, enough for a new whole number each
    // time. Once 130 is shown there is nothing left to rise to.
    if (last < 130) {
      EXPECT_GT(shown, last) << "rises every frame until it arrives";
    }
    last = shown;
  }
  Frames(1);
  EXPECT_TRUE(h->finished);
  EXPECT_EQ(counter->textValue->text, "130");

  counter->AnimateCoinsTowardsValue(50, 20, 1.0f);
  EXPECT_EQ(counter->textValue->text, "20") << "a count downward shows the target at once";
}
