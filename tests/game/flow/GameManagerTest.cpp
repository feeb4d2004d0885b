// The game controller: start and resume, advancing the current level,
// replays, the win screen's delay, the application hooks, rating.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "content/GameSceneFixture.h"
#include "content/HeadlessBoard.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/ScreenBase.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

namespace {

class GameManagerTest : public GameSceneTest {};

TEST_F(GameManagerTest, RestartResumesTheSavedBoardScoreAndClock) {
  // The second argument forces a reset. With false, a stored board for this level is resumed if
  // there is one.
  game().InitLevel(1, false);
  PlayOneMatch();
  ASSERT_TRUE(game().GameStated);
  Tick(3);
  const std::vector<std::string> rows = RowsFromBoard(grid());
  const int score = grid().score;
  // Taken in whole seconds, because that is the precision the resumed clock is compared at below;
  // any fraction is not carried over the restart.
  const int secondsLeft = clock().GetCurrentTimeInt();
  // These guards keep the test honest: with a score of 0 or a full clock, a level started afresh
  // could pass for a resumed one.
  ASSERT_GT(score, 0);
  ASSERT_LT(secondsLeft, 120);

  game_->scene->AppPause(true);  // sent to the background, then killed
  // Replaces the game but not the preference store, so whatever comes back was read from storage.
  Build();
  ASSERT_FALSE(game().IsInGamePlay);
  game().InitLevel(levels().GetCurrentLevel(), false);

  EXPECT_EQ(RowsFromBoard(grid()), rows);
  EXPECT_EQ(grid().score, score);
  EXPECT_FLOAT_EQ(clock().currentTime, static_cast<float>(secondsLeft));
  EXPECT_FALSE(clock().cooldown) << "the clock waits for the first match again";
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_FALSE(game().GameStated);
}

// Killed mid-level without a pause or a quit: the board as it last settled,
// with its score and clock, is what a restart resumes. Nothing is stored mid-
// move, nor during a replay.
TEST_F(GameManagerTest, EverySettledMoveIsStoredSoAKillLosesNothing) {
  game().InitLevel(1, false);
  // Asks the board for a pair that can be matched instead of naming cells, so the test does not
  // depend on how the level was dealt.
  std::vector<Node*> pair = grid().GetCoupleCanMatch(false);
  ASSERT_EQ(pair.size(), 2u);
  pair[0]->OnClick();
  pair[1]->OnClick();
  ASSERT_TRUE(grid().isLockInput);
  // Advances one frame at a time to check the store at each step of the move. Nothing was saved
  // before this first move, so any record seen here would have been written too early.
  while (grid().isLockInput) {
    EXPECT_FALSE(levels().LoadLevelData()) << "nothing is stored mid-move";
    Tick(1.0f / 60);
  }
  const std::vector<std::string> rows = RowsFromBoard(grid());
  const int score = grid().score;
  // Read in the first unlocked frame. The clock then runs three more seconds, so the resumed value
  // must match this reading and not the time of the kill.
  const int clockAtSettle = clock().GetCurrentTimeInt();
  ASSERT_GT(score, 0);
  Tick(3);  // the clock runs on; no further move

  Build();  // killed: no pause, no quit
  game().InitLevel(levels().GetCurrentLevel(), false);
  EXPECT_EQ(RowsFromBoard(grid()), rows);
  EXPECT_EQ(grid().score, score);
  EXPECT_FLOAT_EQ(clock().currentTime, static_cast<float>(clockAtSettle));

  // A replay's moves never overwrite the level in progress.
  const std::string stored = Prefs::GetString("CURRENT_LEVEL_DATA11111");
  // Raising the current level to 3 turns the following start of level 2 into a replay.
  levels().SaveCurrentLevel(3);
  game().InitLevel(2, false);
  PlayOneMatch();
  EXPECT_EQ(Prefs::GetString("CURRENT_LEVEL_DATA11111"), stored);
}

TEST_F(GameManagerTest, QuitSavesOnlyDuringALevel) {
  game_->scene->AppQuit();
  EXPECT_FALSE(levels().LoadLevelData()) << "nothing is in play yet";
  game().InitLevel(1, false);
  // False means the application is coming back, true that it is leaving; only leaving stores the
  // level.
  game_->scene->AppPause(false);
  EXPECT_FALSE(levels().LoadLevelData()) << "returning to the foreground saves nothing";
  game_->scene->AppQuit();
  auto saved = levels().LoadLevelData();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->levelID, 1);
}

TEST_F(GameManagerTest, ForcedResetBuildsFromTheAssetAndKeepsTheStoredLevel) {
  game().InitLevel(1, false);
  PlayOneMatch();
  game().SaveCurrentLevel();
  const std::string stored = Prefs::GetString("CURRENT_LEVEL_DATA11111");
  // Without the forced reset this call would resume the record saved just above, with one pair
  // already gone.
  game().InitLevel(1, true);
  EXPECT_EQ(grid().score, 0);
  // Four items is the full level 1 board; a resumed one would hold two after the match played
  // above.
  EXPECT_EQ(grid().GetListActiveItem().size(), 4u);
  EXPECT_EQ(Prefs::GetString("CURRENT_LEVEL_DATA11111"), stored);
}

TEST_F(GameManagerTest, AStoredLevelOfAnotherLevelIsNotResumed) {
  game().InitLevel(1, false);
  PlayOneMatch();
  game().SaveCurrentLevel();
  // Moves the player on to level 2 while the stored record still carries level 1's id, which is
  // the mismatch under test.
  levels().SaveCurrentLevel(2);
  game().InitLevel(2, false);
  EXPECT_EQ(grid().mapData.levelID, 2);
  EXPECT_EQ(grid().GetListActiveItem().size(), 4u);
}

TEST_F(GameManagerTest, AnUnusableStoredBoardStartsTheLevelAfresh) {
  SaveableMap broken;  // a level 1 record whose grid has no cells
  // The id matches the level started below, so the record can be refused only for its missing
  // cells and not for belonging to another level.
  broken.levelID = 1;
  broken.listNode = std::make_shared<std::vector<NodeSaveable>>();
  Prefs::SetString("CURRENT_LEVEL_DATA11111", ToJson(broken));
  // Opened after the broken record is written and before the level starts, so it catches the
  // warning from reading the record back.
  LogCapture log;
  game().InitLevel(1, false);
  EXPECT_EQ(grid().GetListActiveItem().size(), 4u);
  EXPECT_EQ(grid().listNode.size(), 24u);
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "The saved level in progress under \"CURRENT_LEVEL_DATA11111\" is unusable (grid position "
                      "col 0, row 0 has no cell); there is no level in progress"));
}

TEST_F(GameManagerTest, WinAdvancesTheCurrentLevelAndOpensTheWinScreenLater) {
  game().InitLevel(1, false);
  PlayOneMatch();
  game().SaveCurrentLevel();
  // Level 1 holds two pairs, so the second match wins it. The win raises the stored current level,
  // removes the board in progress and ends play, while the game's own currentLevel still reads 1.
  PlayOneMatch();  // the last pair
  EXPECT_EQ(levels().GetCurrentLevel(), 2);
  EXPECT_FALSE(levels().LoadLevelData());
  EXPECT_FALSE(game().IsInGamePlay);
  EXPECT_EQ(game().currentLevel, 1);
  ASSERT_FALSE(ui().listOpened.empty());
  EXPECT_EQ(ui().listOpened.back().screen, ui().winPopup);
}

// Each write of a win, as a kill right after it would leave the store: never
// on the won level with its board gone (the win and the level's progress lost).
class WriteLog : public MemoryPrefs {
 public:
  // What a restart would find after one write: the current level, and whether a board in progress
  // exists.
  struct State {
    int current;
    bool board;
  };
  std::vector<State> after;
  // Each override applies the write first and notes the state afterwards, so an entry shows the
  // store with that write included. Swapping the two would record the state before it.
  void SetInt(const std::string& k, int v) override { MemoryPrefs::SetInt(k, v), Note(); }
  void SetString(const std::string& k, const std::string& v) override { MemoryPrefs::SetString(k, v), Note(); }
  void DeleteKey(const std::string& k) override { MemoryPrefs::DeleteKey(k), Note(); }

 private:
  void Note() {
    // Reads both keys back through the store itself. A missing current level counts as 1, the
    // level of a fresh install. Reads are not logged, so this does not call itself.
    after.push_back({GetInt(LevelManager::KEY_CURRENT_LEVEL, 1), HasKey(LevelManager::KEY_CURRENT_LEVEL_DATA)});
  }
};

TEST_F(GameManagerTest, AKillAtAnyWriteOfAWinKeepsTheWinOrTheBoard) {
  auto owned = std::make_unique<WriteLog>();
  // Ownership moves into Prefs on the next line; this plain pointer is valid only until the
  // previous store is put back at the end.
  WriteLog* log = owned.get();
  std::unique_ptr<PrefsStore> before = Prefs::Use(std::move(owned));
  // Rebuilt after the swap so that the game starts from the logging store and not from values read
  // out of the old one.
  Build();
  game().InitLevel(1, false);
  PlayOneMatch();
  ASSERT_TRUE(levels().LoadLevelData()) << "a settled move stores the board";
  // Drops the writes of start-up and of the first match, leaving only those made by the win.
  log->after.clear();
  PlayOneMatch();  // the last pair
  ASSERT_EQ(levels().GetCurrentLevel(), 2);
  ASSERT_FALSE(log->after.empty());
  // The order of writes decides this. Raising the level first gives {2, board}, then {2, no
  // board}, and both pass. Deleting the board first would give {1, no board}, where a restart has
  // neither the win nor the progress.
  for (size_t i = 0; i < log->after.size(); ++i)
    EXPECT_TRUE(log->after[i].current == 2 || log->after[i].board)
        << "killed after write " << i << ": back on level 1 with no board";
  // The game is destroyed while the logging store is still in place, so nothing it does on the way
  // out can reach the restored one.
  game_.reset();
  Prefs::Use(std::move(before));
}

// The first win of level 1 of three: the win screen's Next starts level 2
// (the new current level), not level 1 again.
TEST_F(GameManagerTest, NextAfterTheFirstWinOfLevelOneStartsLevelTwo) {
  // Next can lead to level 2 only if the catalogue goes beyond level 1, so the count is a
  // precondition here.
  ASSERT_EQ(levels().LevelCount(), 3);
  game().InitLevel(1, false);
  PlayOneMatch();
  PlayOneMatch();  // the last pair
  // Just past the one and a half seconds the win screen waits before it opens.
  Tick(1.6f);
  ASSERT_TRUE(ui().winPopup->sceneObject()->activeSelf());
  auto* win = static_cast<WinScreen*>(ui().winPopup);
  ASSERT_NE(win->nextButton, nullptr);
  Button* next = win->nextButton->GetComponent<Button>();
  ASSERT_NE(next, nullptr);
  next->Click();
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(game().PlayingLevel, 2);
  // Level 2 is now the current level, so playing it is progress; restarting level 1 at this point
  // would have been a replay.
  EXPECT_FALSE(game().isReplayLevel);
  EXPECT_EQ(grid().mapData.levelID, 2);
  EXPECT_FALSE(ui().winPopup->sceneObject()->activeSelf());
}

TEST_F(GameManagerTest, WinScreenOpensOneAndAHalfSecondsAfterTheWin) {
  game().InitLevel(1, false);
  // Empties the board and asks for the finish check directly. No move animation takes up time, so
  // the ticks below measure the delay alone: still closed at 1.4 seconds, open at 1.6.
  ClearBoard();
  grid().CheckFinishLevel();
  Tick(1.4f);
  ASSERT_NE(LastOpened(), nullptr);
  EXPECT_EQ(LastOpened()->screen, ui().homeScreen) << "only the start-up's home screen yet";
  Tick(0.2f);
  ASSERT_NE(LastOpened(), nullptr);
  EXPECT_EQ(LastOpened()->screen, ui().winPopup);
  EXPECT_TRUE(ui().winPopup->sceneObject()->activeSelf());
}

TEST_F(GameManagerTest, ReplayWinLeavesCurrentLevelAndStoredLevelAlone) {
  // With level 3 current, levels 1 and 2 below count as replays. A half-played level 3 is stored
  // first, so there is something a replay could spoil.
  levels().SaveCurrentLevel(3);
  game().InitLevel(3, false);
  PlayOneMatch();
  game().SaveCurrentLevel();
  const std::string stored = Prefs::GetString("CURRENT_LEVEL_DATA11111");

  game().InitLevel(1, false);
  EXPECT_TRUE(game().isReplayLevel);
  game().SaveCurrentLevel();
  EXPECT_EQ(Prefs::GetString("CURRENT_LEVEL_DATA11111"), stored) << "a replay never overwrites it";
  ClearBoard();
  grid().CheckFinishLevel();
  EXPECT_EQ(levels().GetCurrentLevel(), 3);
  EXPECT_EQ(Prefs::GetString("CURRENT_LEVEL_DATA11111"), stored);

  game().InitLevel(2, false);
  // Ends the replay as a loss, the other way a level can finish, and checks that the stored level
  // 3 survives that too.
  grid().OnGameOver();
  EXPECT_EQ(Prefs::GetString("CURRENT_LEVEL_DATA11111"), stored) << "nor does a lost replay";
}

TEST_F(GameManagerTest, WinningTheLastLevelKeepsItCurrent) {
  // Level 3 is the last of the small catalogue, so there is no level 4 for the win to move on to.
  levels().SaveCurrentLevel(3);
  game().InitLevel(3, false);
  ClearBoard();
  grid().CheckFinishLevel();
  EXPECT_EQ(levels().GetCurrentLevel(), 3);
}

TEST_F(GameManagerTest, ALevelOutsideTheCatalogueIsNotStarted) {
  LogCapture log;
  game().InitLevel(9, false);
  EXPECT_FALSE(game().IsInGamePlay);
  EXPECT_TRUE(log.Has(LogLevel::Error, "InitLevel: level 9 is not in the catalogue"));
}

// Level 2's file could not be read: it keeps its place, so level 3 is still
// level 3 with its own board and records; starting level 2 logs one error
// and leaves the player where they were.
TEST_F(GameManagerTest, AnUnavailableLevelKeepsItsNumberAndIsNotStarted) {
  auto catalogue = SmallCatalogue();
  // The catalogue is indexed from 0, so slot 1 is level 2. A null entry keeps the slot occupied;
  // erasing it would shift level 3 down into number 2.
  catalogue[1] = nullptr;
  // A start time of its own marks level 3's data, so the clock check further down can tell which
  // level was really loaded.
  catalogue[2]->time = 77;
  // Assigning alone would build the new game while the old one still exists; resetting first keeps
  // the two from overlapping.
  game_.reset();
  game_ = BuildGameScene(std::move(catalogue));
  EXPECT_TRUE(levels().IsLevelAvailable(1));
  EXPECT_FALSE(levels().IsLevelAvailable(2));
  EXPECT_TRUE(levels().IsLevelAvailable(3));
  EXPECT_FALSE(levels().IsLevelAvailable(4));
  EXPECT_EQ(levels().GetLevelData(3)->LevelID(), 3);

  game().InitLevel(1, false);
  PlayOneMatch();
  PlayOneMatch();
  EXPECT_EQ(levels().GetCurrentLevel(), 2) << "the next level follows in its place";
  // Lets the delayed win screen open before the board is recorded, so the comparison afterwards
  // concerns only the refused start.
  Tick(2);
  const auto rows = RowsFromBoard(grid());
  // Started here so that the count of one line covers the refused start and nothing logged by the
  // win.
  LogCapture log;
  game().InitLevel(2, false);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Has(LogLevel::Error, "InitLevel: level 2 is unavailable (its level file could not be read)"));
  EXPECT_FALSE(game().IsInGamePlay);
  EXPECT_EQ(game().PlayingLevel, 1);
  EXPECT_EQ(RowsFromBoard(grid()), rows) << "the board stays as it was";

  game().InitLevel(3, false);
  EXPECT_EQ(grid().mapData.levelID, 3);
  EXPECT_FLOAT_EQ(clock().currentTime, 77) << "level 3 plays its own board";
  PlayOneMatch();
  PlayOneMatch();
  EXPECT_TRUE(levels().LoadLevelFinishedData(3)) << "its result is stored under its own number";
  EXPECT_FALSE(levels().LoadLevelFinishedData(2));
}

TEST_F(GameManagerTest, ShopBeforeTheFirstMatchOnlyHidesTheBannerOnClose) {
  game().InitLevel(1, false);
  game().ShowShopInGame();
  EXPECT_TRUE(game_->ads->isCallShowBanner);
  const auto* shop = LastOpened();
  ASSERT_TRUE(shop && shop->screen == ui().shopScreen && shop->param);
  // The lookup needs both the key and the exact stored type. The test then calls the callback
  // itself, as the shop would on closing.
  const auto* close = shop->param->Get<std::function<void()>>("close_callback");
  ASSERT_TRUE(close && *close);
  (*close)();
  EXPECT_FALSE(game_->ads->isCallShowBanner);
  // No match has been made, so closing the shop has no running clock to resume and must not start
  // one.
  EXPECT_FALSE(clock().cooldown);
  EXPECT_FALSE(clock().pauseByEvent);
}

TEST_F(GameManagerTest, ShopDuringARunningLevelPausesAndResumesTheClock) {
  game().InitLevel(1, false);
  PlayOneMatch();
  // The first match sets the clock going, which is the difference from the case before: here
  // closing the shop has to restart it.
  ASSERT_TRUE(clock().cooldown);
  game().ShowShopInGame();
  EXPECT_FALSE(clock().cooldown);
  (*LastOpened()->param->Get<std::function<void()>>("close_callback"))();
  EXPECT_TRUE(clock().cooldown);
  EXPECT_FALSE(game_->ads->isCallShowBanner);
}

TEST_F(GameManagerTest, PauseOpensThePauseScreenOnlyDuringALevel) {
  game().OnPause();
  // Null shows that pausing outside a level opened nothing, and that the start-up home screen has
  // not been opened by this point either.
  EXPECT_EQ(LastOpened(), nullptr);
  game().InitLevel(1, false);
  PlayOneMatch();
  game().OnPause();
  EXPECT_EQ(LastOpened()->screen, ui().pausePopup);
  EXPECT_FALSE(clock().cooldown);
  game().Continue();
  EXPECT_TRUE(clock().cooldown);
}

// However the last level ended, the next board's clock waits for its first
// match: pausing and continuing before it must not start the clock.
TEST_F(GameManagerTest, PauseAndContinueBeforeTheFirstMatchKeepTheNextClockStopped) {
  struct Case {
    const char* name;
    // Each case leaves the clock in a different state before the next board starts: stopped by a
    // win, halted by a loss, or paused by the pause screen.
    std::function<void()> endLevel;  // ends level 1 and starts the next board
  };
  const Case cases[] = {
      {"after a win",
       [this] {
         PlayOneMatch();
         PlayOneMatch();  // the last pair
         game().InitLevel(levels().GetCurrentLevel(), false);
       }},
      {"after a bomb loss, by replay",
       [this] {
         PlayOneMatch();
         grid().OnBombEndtime(nullptr);  // the loss halts the running clock
         game().InitLevel(game().PlayingLevel, true);
       }},
      {"after a replay from the pause screen",
       [this] {
         PlayOneMatch();
         game().OnPause();
         game().InitLevel(game().PlayingLevel, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case keeps the level reached by an earlier win from deciding what the
    // next case plays. It must be in place before Build, which starts the game from it.
    Prefs::Use(std::make_unique<MemoryPrefs>());
    // The same seed for every case, so they differ only in how the first level ends.
    Random::InitState(7);
    Build();
    game().InitLevel(1, false);
    c.endLevel();
    ASSERT_TRUE(game().IsInGamePlay);
    ASSERT_FALSE(game().GameStated);
    game().OnPause();
    game().Continue();
    EXPECT_FALSE(clock().cooldown);
    const float left = clock().currentTime;
    // The flag alone could mislead, so a full second is run as well to show that the time left
    // does not move.
    Tick(1);
    EXPECT_FLOAT_EQ(clock().currentTime, left);
  }
}

TEST_F(GameManagerTest, PauseOrShopOpenedDuringAMoveKeepsTheClockHaltedUntilClosed) {
  struct Case {
    const char* what;
    std::function<void()> open, close;
  };
  const Case cases[] = {
      {"pause screen", [&] { game().OnPause(); }, [&] { game().Continue(); }},
      {"shop", [&] { game().ShowShopInGame(); },
       [&] { (*LastOpened()->param->Get<std::function<void()>>("close_callback"))(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A forced reset gives the second case a full board again instead of the one the first case
    // has already played on.
    game().InitLevel(1, true);
    Tick(0.1f);
    std::vector<Node*> pair = grid().GetCoupleCanMatch(false);
    ASSERT_EQ(pair.size(), 2u);
    pair[0]->OnClick();
    pair[1]->OnClick();
    ASSERT_TRUE(grid().isLockInput);
    Tick(0.05f);  // the pair is still sliding
    c.open();
    const float left = clock().currentTime;
    // Long enough for the slide to end behind the open screen. The settled match would normally
    // start the clock, and the open screen must hold that back.
    Tick(2);
    EXPECT_FALSE(grid().isLockInput) << "the move settled behind the screen";
    EXPECT_FALSE(clock().cooldown) << "no time runs while the screen is open";
    EXPECT_FLOAT_EQ(clock().currentTime, left);
    c.close();
    // Closing releases the clock, and it runs at once because the match made behind the screen
    // counts as the level's first.
    EXPECT_TRUE(clock().cooldown);
  }
}

// Runs with a chosen environment and restores it.
class ScopedEnv {
 public:
  // A null value removes the variable for the guard's lifetime. The old value is read before the
  // change and copied into a string, since the pointer from getenv may not survive setenv.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Restores the old value, or removes the variable if it was not set before. Locals are destroyed
  // in reverse order, so nested guards for one variable unwind correctly.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the callers pass string
  // literals.
  const char* name_;
  // Empty means the variable was unset, which is different from being set to an empty string.
  std::optional<std::string> old_;
};

// A phone opens the store's own address; a desktop, which has nothing for
// it, the store page on the web; where neither opens, a message says so.
TEST_F(GameManagerTest, RateGameOpensTheStoreAddressOnAPhoneAndTheWebPageElsewhere) {
  // With neither display variable set, a desktop has no way to open a page, which is what brings
  // up the message in the desktop case.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  const std::string store = "market://details?id=" + Platform::PackageIdentifier();
  ASSERT_FALSE(game().storeWebLink.empty());
  struct Case {
    int platform;
    std::string opened;
    bool message;
  };
  for (const Case& c : {Case{Platform::kAndroidPlatform, store, false},
                        Case{Platform::kDesktopPlatform, game().storeWebLink, true}}) {
    SCOPED_TRACE(c.platform);
    Build();
    Platform::SetRunningPlatform(c.platform);
    LogCapture log;
    game().RateGame();
    // The platform setting is process-wide, so it is put back as soon as the call under test
    // returns.
    Platform::SetRunningPlatform(Platform::kDesktopPlatform);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Open URL: " + c.opened));
    // Works both ways: the phone must try the store address, and the desktop must not try it at
    // all, even before falling back to the web page.
    EXPECT_EQ(log.Has(LogLevel::Info, "Open URL: " + store), c.opened == store);
    ConfirmPopup* popup = game_->ui->confirmPopup;
    EXPECT_EQ(popup->sceneObject()->activeSelf(), c.message);
    if (c.message) {
      EXPECT_EQ(popup->textConfirm->text, "The store page cannot be opened here.");
    }
  }
}

TEST(PlatformTest, ADesktopOpensOnlyWebAndFileAddresses) {
  ScopedEnv display("DISPLAY", ":99"), path("PATH", "/usr/bin:/bin");
  // Whether a web address can be opened depends on the machine running the test, so the expected
  // answer is worked out from the same two directories that PATH is limited to.
  const bool opener = access("/usr/bin/xdg-open", X_OK) == 0 || access("/bin/xdg-open", X_OK) == 0;
  struct Case {
    const char* url;
    int platform;
    bool can;
  };
  // Covers the scheme in either letter case, and text with no scheme or an empty one. On the two
  // phone platforms the store address is accepted whatever the desktop opener says.
  for (const Case& c : {Case{"market://details?id=x", Platform::kDesktopPlatform, false},
                        Case{"MARKET://details?id=x", Platform::kDesktopPlatform, false},
                        Case{"https://pathpair.example/store", Platform::kDesktopPlatform, opener},
                        Case{"HTTP://pathpair.example/", Platform::kDesktopPlatform, opener},
                        Case{"no address", Platform::kDesktopPlatform, false},
                        Case{":x", Platform::kDesktopPlatform, false},
                        Case{"market://details?id=x", Platform::kAndroidPlatform, true},
                        Case{"market://details?id=x", Platform::kIOSPlatform, true}}) {
    SCOPED_TRACE(c.url);
    Platform::SetRunningPlatform(c.platform);
    EXPECT_EQ(Platform::CanOpenURL(c.url), c.can);
  }
  Platform::SetRunningPlatform(Platform::kDesktopPlatform);
  ScopedEnv none("DISPLAY", nullptr);
  EXPECT_FALSE(Platform::CanOpenURL("https://pathpair.example/store")) << "no desktop, no opener";
}

TEST(PlatformTest, OpenURLPassesTheAddressAsOneArgumentWithoutAShell) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("pp_open_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path argsFile = dir / "args", marker = dir / "injected";
  {
    // The inner scope closes the script before it is run; Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream opener(dir / "xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << argsFile.string() << ".tmp'\nmv '"
           << argsFile.string() << ".tmp' '" << argsFile.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // The test directory comes first so that its xdg-open is the one found; the system directories
  // stay because the script needs mv.
  ScopedEnv display("DISPLAY", ":99"), path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());
  // Holds a semicolon, quotes and a command substitution. A shell would split this text and create
  // the marker file; passed directly, it arrives as one unchanged argument.
  const std::string url = "market://details?id=x; touch '" + marker.string() + "' $(id)";
  EXPECT_TRUE(Platform::OpenURL(url));
  // The opener is a separate process, so its result is polled for, up to 500 times 10 ms, about
  // five seconds. If it never appears, the reads below yield empty strings and the checks fail.
  for (int i = 0; i < 500 && !fs::exists(argsFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(argsFile);
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

}  // namespace
