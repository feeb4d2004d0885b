// The ad placeholders in the drawn game, through the backend's own input: a
// tap on an ad's close button closes it, a tap anywhere else on a
// full-screen ad reaches nothing beneath it, and the placeholders are drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

#include "app/game/GameApp.h"
#include "support/RunCommand.h"
#include "app/screens/ScreenStates.h"
#include "content/AdOverlay.h"
#include "engine/AdSdk.h"
#include "engine/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/economy/HelpButton.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiManager.h"
#include "sdl/SdlTestSupport.h"

namespace {
// Builds a whole game with in-memory preferences, drawn offscreen at 1080 x 1920, and drives it
// with synthetic SDL events. An event takes effect over game time, so the tests follow their input
// with Advance before they check the overlay, the screens or the reward callbacks. The ad settings
// are shared by the process, so SetUp fixes them before the game exists and TearDown restores the
// defaults. The command-line test stands apart from the fixture and runs the game binary as a
// child process.
class AdsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both ads last longer than any test advances the game (at most 1.1 s after a video is asked
    // for, against 5 s), so an ad found closed was closed by the input and did not simply run out.
    AdSdk::Configure({.latency = 0.2, .videoSeconds = 5, .interstitialSeconds = 30});
    GameOptions options;
    options.seedGiven = true;
    options.seed = 2;
    app = std::make_unique<GameApp>(options, std::make_unique<MemoryPrefs>());
    std::string error;
    ASSERT_TRUE(app->OpenOffscreen(1080, 1920, error)) << error;
    Advance(*app, 0.6f);
  }
  void TearDown() override {
    // The game goes first, so that it never runs under the restored defaults.
    app.reset();
    AdSdk::Configure({});
  }
  // A tap at a canvas point (the surface is the canvas, one pixel a unit).
  void Tap(Vector3 at) {
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    // Canvas points count from the centre with y up, window pixels from the top left with y down:
    // (100, 200) becomes pixel (640, 760).
    e.button.x = static_cast<int>(540 + at.x);
    e.button.y = static_cast<int>(960 - at.y);
    e.type = SDL_MOUSEBUTTONDOWN;
    app->Backend().HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    app->Backend().HandleEvent(e);
  }
  // The position is relative to the ad, so it serves as a tap point only while the ad and the
  // overlay sit unscaled at the canvas centre.
  Vector3 CloseOf(const char* ad) { return app->Game().scene->Find(std::string("AdOverlay/") + ad + "/Close")->localPosition; }
  std::unique_ptr<GameApp> app;
};
}  // namespace

TEST_F(AdsWindowTest, TheInterstitialTakesEveryTapAndItsCloseButtonClosesIt) {
  GameScene& g = app->Game();
  g.game->InitLevel(1, false);
  Advance(*app, 0.5f);
  g.ads->ShowInterstitial();
  Advance(*app, 0.1f);
  ASSERT_TRUE(g.adOverlay->interstitial->activeSelf());
  EXPECT_FALSE(app->Cursor().OnKey(SDLK_RETURN)) << "the keyboard cursor does not reach the board under the ad";
  EXPECT_EQ(app->Cursor().Object(), nullptr);
  app->Backend().Renderer().Draw();
  const uint32_t screen = PixelAt(app->Backend(), 540 - 480, 960 + 600);  // beside the card
  const uint32_t card = PixelAt(app->Backend(), 540 - 350, 960 + 300);    // on the card
  // The three channels add up to 765 at most: under 120 is nearly black, over 650 nearly white.
  EXPECT_LT(Red(screen) + Green(screen) + Blue(screen), 120) << std::hex << screen;
  EXPECT_GT(Red(card) + Green(card) + Blue(card), 650) << std::hex << card;

  // Taps on the ad reach nothing of the level beneath it (its pause and help
  // buttons, its tiles).
  auto helps = [&] {
    // One sum over the four kinds is enough to notice a help spent, since a use lowers it.
    int n = 0;
    for (ITEM_TYPE t : {ITEM_TYPE::HELP_FIND_MOVE, ITEM_TYPE::HELP_SHUFFLING, ITEM_TYPE::HELP_REMOVE_ITEM,
                        ITEM_TYPE::CHANGE_BACKGROUND})
      n += g.inventory->GetItemValue(t);
    return n;
  };
  // Taken with the ad already open, so screens opened earlier do not count against the taps.
  const size_t opened = g.ui->listOpened.size();
  const int helpsBefore = helps();
  for (const SceneObject* h : {g.helpButtons[0]->sceneObject(), g.helpButtons[1]->sceneObject()})
    Tap(h->position());
  Tap({0, 0, 0});
  Advance(*app, 0.1f);
  EXPECT_EQ(g.ui->listOpened.size(), opened) << "no screen opened beneath the ad";
  EXPECT_EQ(helps(), helpsBefore) << "no help used through the ad";
  EXPECT_TRUE(g.adOverlay->interstitial->activeSelf());

  Tap(CloseOf("Interstitial"));
  Advance(*app, 0.1f);
  EXPECT_FALSE(g.adOverlay->interstitial->activeSelf());
  // Hiding the overlay is not enough: the manager must also have let go of its ad.
  EXPECT_EQ(g.ads->interstitialAd, nullptr);
}

TEST_F(AdsWindowTest, TheVideosCloseButtonEndsItWithoutReward) {
  GameScene& g = app->Game();
  std::vector<bool> outcomes;
  g.ui->ShowVideoAds("Watch video to get more coin", [&](bool b) { outcomes.push_back(b); }, nullptr);
  ASSERT_TRUE(TapButton(*app, "PopupVideo", "OkButton"));
  Advance(*app, 1.0f);
  ASSERT_TRUE(g.adOverlay->video->activeSelf());
  Tap(CloseOf("RewardedVideo"));
  Advance(*app, 0.1f);
  EXPECT_FALSE(g.adOverlay->video->activeSelf());
  // Comparing the whole list also catches a callback that never came or came twice.
  EXPECT_EQ(outcomes, (std::vector<bool>{false}));
}

namespace {
// Runs the game binary with arguments; its exit status and what it printed.
std::pair<int, std::string> RunGame(const std::string& args) {
  // The dummy driver lets the binary run without a display. The path is quoted for the shell,
  // while the arguments are left for it to split.
  return RunCommand(std::string("SDL_VIDEODRIVER=dummy '") + PATHPAIR_GAME_PATH + "' " + args);
}
}  // namespace

TEST(AdsOption, TheGameRefusesBadAdSettingsWithTheReason) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--ads fill=2", "pathpair: --ads: fill must be a number from 0 to 1, got '2'\n"},
      {"--ads volume=3", "pathpair: --ads: unknown key 'volume' (fill, latency, thread, video, length, close, seed)\n"},
      {"--ads", "pathpair: --ads needs settings such as fill=0.8,latency=1.5,video=watch\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunGame(c.args), std::make_pair(2, std::string(c.message)));
  }
  const auto help = RunGame("--help");
  EXPECT_EQ(help.first, 0);
  // Only the option's name is looked for, so the rest of the help text may change freely.
  EXPECT_NE(help.second.find("--ads SETTINGS"), std::string::npos);
}

TEST_F(AdsWindowTest, BackClosesTheVideoNotTheOfferBeneathIt) {
  GameScene& g = app->Game();
  std::vector<bool> outcomes;
  int cancelled = 0;
  // The cancel callback is counted here because Escape reaching the offer would raise it to 1.
  g.ui->ShowVideoAds("Watch video to get more coin", [&](bool b) { outcomes.push_back(b); }, [&] { ++cancelled; });
  ASSERT_TRUE(TapButton(*app, "PopupVideo", "OkButton"));
  Advance(*app, 1.0f);
  ASSERT_TRUE(g.adOverlay->video->activeSelf());
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  app->Backend().HandleEvent(key);
  Advance(*app, 0.1f);
  EXPECT_FALSE(g.adOverlay->video->activeSelf());
  EXPECT_EQ(cancelled, 0) << "the offer was not cancelled behind the video";
  EXPECT_EQ(outcomes, (std::vector<bool>{false})) << "closed early: no reward";
  EXPECT_FALSE(g.ui->popupvideo->sceneObject()->activeSelf());
}
