#include <string>

#include "game/ads/AdsFixture.h"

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
    {"not initialised: a hide does not keep the banner away", From::NotInitialised, Act::Hide,
     {false, false, false, false}, {true, true, true, true}, 1},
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
