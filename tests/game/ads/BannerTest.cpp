#include <cmath>
#include <string>
#include <vector>

#include "content/AdOverlay.h"
#include "game/ads/AdsFixture.h"
#include "game/ui/ScreenBase.h"

namespace {
// With a one-second latency the SDK is initialised at about 1 s and the
// banner it then requests has loaded at about 2 s.
enum class From { NotInitialised, ReadyNoBanner, Loading, Shown, Hidden };
enum class Act { Show, Hide, None };

struct Flags {
  bool requested, loaded, shown, onScreen;
};
struct BannerCase {
  const char* name;
  From from;
  Act act;
  Flags now;         // right after the call
  Flags settled;     // once every report has arrived
  int bannerLoads;   // banner objects that ever loaded
};

// Every state of the banner against ShowBanner, HideBanner and its loaded event.
const BannerCase kBannerCases[] = {
    {"not initialised: show is only a wish, shown once ready", From::NotInitialised, Act::Show,
     {false, false, false, false}, {true, true, true, true}, 1},
    {"not initialised: a hide, the latest wish, keeps the banner away", From::NotInitialised, Act::Hide,
     {false, false, false, false}, {false, false, false, false}, 0},
    {"ready, no banner: show creates and loads it", From::ReadyNoBanner, Act::Show,
     {true, false, false, false}, {true, true, true, true}, 1},
    {"ready, no banner: hide only remembers", From::ReadyNoBanner, Act::Hide,
     {false, false, false, false}, {false, false, false, false}, 0},
    {"loading: show remembers, no second banner", From::Loading, Act::Show,
     {true, false, false, false}, {true, true, true, true}, 1},
    {"loading: hide makes the loaded banner hide at once", From::Loading, Act::Hide,
     {true, false, false, false}, {true, true, false, false}, 1},
    {"loading: the loaded event shows it", From::Loading, Act::None,
     {true, false, false, false}, {true, true, true, true}, 1},
    {"shown: show does nothing", From::Shown, Act::Show,
     {true, true, true, true}, {true, true, true, true}, 1},
    {"shown: hide hides it", From::Shown, Act::Hide,
     {true, true, false, false}, {true, true, false, false}, 1},
    {"hidden: show shows the same banner", From::Hidden, Act::Show,
     {true, true, true, true}, {true, true, true, true}, 1},
    {"hidden: hide does nothing", From::Hidden, Act::Hide,
     {true, true, false, false}, {true, true, false, false}, 1},
};
}  // namespace

class BannerTest : public AdsTest {
 protected:
  // The shown, interactable buttons at or under `o`.
  static void Buttons(const SceneObject* o, std::vector<Button*>& out) {
    if (!o->activeSelf()) return;
    if (Button* b = o->GetComponent<Button>(); b && b->interactable && b->HasHandler()) out.push_back(b);
    for (size_t i = 0; i < o->ChildCount(); ++i) Buttons(o->Child(i), out);
  }
  static std::vector<Button*> ButtonsUnder(const SceneObject* o) {
    std::vector<Button*> out;
    Buttons(o, out);
    return out;
  }
  static Button* FindButtonIn(const SceneObject* o, const std::string& name) {
    for (Button* b : ButtonsUnder(o))
      if (b->sceneObject()->name == name) return b;
    return nullptr;
  }
  Flags Now() {
    return {ads().isBannerRequested, ads().isBannerLoaded, ads().showBanner, AdSdk::Screen().bannerVisible};
  }
  void Reach(From from) {
    const AdSdk::Settings s{.latency = 1};
    Restart(s);
    switch (from) {
      case From::NotInitialised: Tick(1.0f / 60); break;
      case From::ReadyNoBanner:
        Tick(1.0f / 60);
        AdSdk::Configure(s);  // drops the pending completion: initialised, but nothing asked for
        ads().isInit = true;
        break;
      case From::Loading: Tick(1.3f); break;
      case From::Shown: Tick(2.5f); break;
      case From::Hidden:
        Tick(2.5f);
        ads().HideBanner();
        break;
    }
  }
};

TEST_F(BannerTest, EveryStateAgainstShowHideAndTheLoadedEvent) {
  for (const BannerCase& c : kBannerCases) {
    SCOPED_TRACE(c.name);
    Reach(c.from);
    ASSERT_EQ(ads().isInit, c.from != From::NotInitialised);
    if (c.act == Act::Show) ads().ShowBanner();
    if (c.act == Act::Hide) ads().HideBanner();
    EXPECT_EQ(ads().isCallShowBanner, c.act != Act::Hide) << "the game's latest wish";
    const Flags now = Now();
    EXPECT_EQ(now.requested, c.now.requested);
    EXPECT_EQ(now.loaded, c.now.loaded);
    EXPECT_EQ(now.shown, c.now.shown);
    EXPECT_EQ(now.onScreen, c.now.onScreen);
    const AdNetwork::Banner* banner = ads().bannerView.get();

    Tick(3);
    const Flags settled = Now();
    EXPECT_EQ(settled.requested, c.settled.requested);
    EXPECT_EQ(settled.loaded, c.settled.loaded);
    EXPECT_EQ(settled.shown, c.settled.shown);
    EXPECT_EQ(settled.onScreen, c.settled.onScreen);
    EXPECT_EQ(AdSdk::Stats().bannerLoads, c.bannerLoads);
    if (banner) {
      EXPECT_EQ(ads().bannerView.get(), banner) << "one banner object per run";
    }
  }
}

TEST_F(BannerTest, UsesTheTestUnitAtItsPositionAndTheScreensDriveIt) {
  Restart({.latency = 1});
  ads().bannerPosition = AdSdk::BannerPosition::BottomLeft;
  Tick(2.5f);
  AdSdk::ScreenState screen = AdSdk::Screen();
  ASSERT_TRUE(screen.bannerVisible);
  EXPECT_EQ(screen.bannerUnit, "test-banner-unit");
  EXPECT_EQ(screen.bannerPosition, AdSdk::BannerPosition::BottomLeft);

  // The level flow: the in-game shop shows it, closing the shop hides it.
  game().InitLevel(1, false);
  ads().HideBanner();
  game().ShowShopInGame();
  EXPECT_TRUE(AdSdk::Screen().bannerVisible);
  game().OnCloseShop();
  EXPECT_FALSE(AdSdk::Screen().bannerVisible);
}

TEST_F(BannerTest, WithoutFillTheBannerStaysRequestedAndOffScreen) {
  Restart({.fill = 0, .latency = 1});
  Tick(3);
  EXPECT_TRUE(ads().isBannerRequested);
  EXPECT_FALSE(ads().isBannerLoaded);
  const AdNetwork::Banner* banner = ads().bannerView.get();
  ads().ShowBanner();
  EXPECT_EQ(ads().bannerView.get(), banner) << "a show while loading creates no second banner";
  EXPECT_EQ(AdSdk::Stats().bannerLoads, 0);
  EXPECT_FALSE(AdSdk::Screen().bannerVisible);
}

// Whatever the game asked last before the SDK was ready is what it gets once
// ready, and later wishes act at once.
TEST_F(BannerTest, TheLatestWishBeforeTheSdkIsReadyWins) {
  enum Wish { Show, Hide };
  const struct {
    std::vector<Wish> wishes;
    bool shown;
  } cases[] = {
      // The home screen, open from the start, has asked for it already.
      {{}, true},
      {{Show}, true},
      {{Hide}, false},
      {{Show, Hide}, false},
      {{Hide, Show}, true},
      {{Show, Hide, Show}, true},
      {{Hide, Show, Hide}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.wishes));
    Restart({.latency = 1});
    Tick(1.0f / 60);
    for (Wish w : c.wishes) w == Show ? ads().ShowBanner() : ads().HideBanner();
    ASSERT_FALSE(ads().isInit);
    Tick(3);
    EXPECT_EQ(AdSdk::Screen().bannerVisible, c.shown);
    EXPECT_EQ(ads().showBanner, c.shown);
    // Ready now: each wish is carried out at once (after the first load).
    ads().ShowBanner();
    Tick(2);
    EXPECT_TRUE(AdSdk::Screen().bannerVisible);
    ads().HideBanner();
    EXPECT_FALSE(AdSdk::Screen().bannerVisible);
  }
}

// Play tapped in the first second, before the SDK is ready: the banner the
// home screen asked for never comes up over the level, and the screens that
// do show it (home, pause, the in-game shop) keep every button clear of it.
TEST_F(BannerTest, NoBannerInPlayAndNoButtonUnderIt) {
  Restart({.latency = 1});
  Tick(0.3f);
  ASSERT_FALSE(ads().isInit);
  ui().homeScreen->Close();
  ui().OpenScreen(ui().homeScreen, std::nullopt, false);
  FindButtonIn(ui().homeScreen->sceneObject(), "PlayButton")->Click();
  ASSERT_TRUE(game().IsInGamePlay);
  for (int i = 0; i < 5 * 60; ++i) {
    Tick(1.0f / 60);
    ASSERT_FALSE(AdSdk::Screen().bannerVisible) << "a banner over the level at " << i << " frames";
  }

  auto expectNoButtonUnderTheBanner = [&](ScreenBase* front) {
    SCOPED_TRACE(front->sceneObject()->name);
    Tick(2);
    ASSERT_TRUE(AdSdk::Screen().bannerVisible);
    const SceneObject* banner = game_->adOverlay->banner;
    const Vector3 c = banner->position();
    const float halfW = banner->size.x / 2, halfH = banner->size.y / 2;
    for (const Button* b : ButtonsUnder(front->sceneObject())) {
      const SceneObject* o = b->sceneObject();
      const Vector3 p = o->position();
      const Vector3 s = o->lossyScale();
      const float w = o->size.x * s.x / 2, h = o->size.y * s.y / 2;
      EXPECT_FALSE(std::abs(p.x - c.x) < halfW + w && std::abs(p.y - c.y) < halfH + h)
          << o->name << " lies under the banner";
    }
  };
  ui().OpenScreen(ui().pausePopup, std::nullopt, true);
  expectNoButtonUnderTheBanner(ui().pausePopup);
  ui().pausePopup->Close();
  game().Continue();
  Tick(0.5f);
  EXPECT_FALSE(AdSdk::Screen().bannerVisible);
  game().ShowShopInGame();
  expectNoButtonUnderTheBanner(ui().shopScreen);
  ui().shopScreen->Close();
  game().OnCloseShop();
  Tick(0.5f);
  EXPECT_FALSE(AdSdk::Screen().bannerVisible);
  ui().OpenScreen(ui().homeScreen, std::nullopt, false);
  expectNoButtonUnderTheBanner(ui().homeScreen);
}
