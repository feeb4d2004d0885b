// Audio switches, the background, the canvas fitting, the web link and the
// debug panel.
#include <cstdlib>

#include "ScreensFixture.h"
#include "engine/Platform.h"
#include "engine/Screen.h"
#include "game/ui/BackgroundManager.h"
#include "game/ui/ScreenFitting.h"

namespace {
// Checks state that outlives a single screen: the sound and music switches, the chosen background,
// the canvas scaling, the link button and the debug panel. Switches are pressed on the settings
// popup and then read from the player, the stored preferences and the button sprites, which must
// agree. A restart is played by Build and StartUp over the same preferences. Values kept in
// statics, such as the screen size and the platform, are put back at the end of the tests that
// change them.
class PresentationTest : public ScreensTest {
 protected:
  AudioManager& audio() { return *game_->audio; }
  BackgroundManager& background() { return *game_->background; }
  SoundPlayer& music() { return *audio().musicPlayer; }
  // An unchecked downcast: it holds as long as the fixture's preferences live in a MemoryPrefs.
  MemoryPrefs& store() { return static_cast<MemoryPrefs&>(Prefs::Store()); }
  std::string SpriteAt(const std::string& path) { return Canvas()->Find(path)->GetComponent<Image>()->sprite; }
};
}  // namespace

TEST_F(PresentationTest, FirstRunHasSoundMusicAndTheFirstBackground) {
  EXPECT_TRUE(audio().IsSoundOn());
  EXPECT_TRUE(audio().IsMusicOn());
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_EQ(background().currentBGIndex, 0);
  EXPECT_EQ(background().bg->sprite, "bg_0");
}

TEST_F(PresentationTest, MusicSwitchPausesStoresAndFlushes) {
  Tap("HomeScreen/SettingsButton");
  EXPECT_EQ(SpriteAt("SettingPopup/Panel/MusicButton"), "btn_music_on");
  // Read just before the press, so the check below counts the flush of this one switch.
  const int flushes = store().flushCount;
  Tap("SettingPopup/Panel/MusicButton");
  EXPECT_FALSE(music().IsPlaying());
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Prefs::GetInt("musicsetting", -1), 0);
  EXPECT_EQ(store().flushCount, flushes + 1);
  EXPECT_EQ(SpriteAt("SettingPopup/Panel/MusicButton"), "btn_music_off");
  Tap("SettingPopup/Panel/MusicButton");
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_EQ(Prefs::GetInt("musicsetting", -1), 1);

  // The pause screen's switch shows the same state when it is shown.
  Tap("SettingPopup/Panel/MusicButton");
  game().InitLevel(1, false);
  game().OnPause();
  EXPECT_EQ(SpriteAt("PausePopup/Panel/MusicButton"), "btn_music_off");
}

TEST_F(PresentationTest, EffectsOffSilenceEveryClickAndSwitchingOnClicks) {
  Tap("HomeScreen/SettingsButton");
  const int clicks = Clicks();
  Tap("SettingPopup/Panel/SoundButton");
  EXPECT_FALSE(audio().IsSoundOn());
  EXPECT_EQ(Prefs::GetInt("sountsetting", -1), 0);
  EXPECT_EQ(Clicks(), clicks) << "switching off is silent";
  Tap("SettingPopup/Panel/HowToPlayButton");
  audio().PlaySoundConnectCorrect();
  EXPECT_EQ(Clicks(), clicks);
  // The click count alone would miss a different sound, so the last sound played must still be a
  // click.
  EXPECT_EQ(game_->audio->effectsPlayer->Played().back(), game_->audio->clickButton) << "nothing else played either";
  Tap("SettingPopup/Panel/SoundButton");
  EXPECT_EQ(Clicks(), clicks + 1) << "switching on clicks";
}

TEST_F(PresentationTest, StoredSwitchesAndBackgroundSurviveARestart) {
  Prefs::SetInt("sountsetting", 7);  // anything but 1 reads as off
  Prefs::SetInt("musicsetting", 0);
  Prefs::SetInt("currentBG", 2);
  // Preferences are written before the new scene is built, since the managers read them while
  // starting.
  Build();
  StartUp();
  EXPECT_FALSE(audio().IsSoundOn());
  EXPECT_FALSE(audio().IsMusicOn());
  EXPECT_FALSE(music().IsPlaying());
  EXPECT_EQ(background().bg->sprite, "bg_2");

  // An index beyond the list leaves the authored picture.
  Prefs::SetInt("currentBG", 99);
  Build();
  StartUp();
  EXPECT_EQ(background().bg->sprite, "bg_0");
}

TEST_F(PresentationTest, ChangeBackgroundAlwaysPicksAnotherOne) {
  background().listSprite = {"a", "b", "c"};
  int counts[3] = {};
  for (int i = 0; i < 400; ++i) {
    // Put back to 1 each round, so 0 and 2 are the permitted results and each should come up about
    // half the time.
    background().currentBGIndex = 1;
    background().ChangeBackground();
    ASSERT_NE(background().currentBGIndex, 1);
    ++counts[background().currentBGIndex];
    EXPECT_EQ(Prefs::GetInt("currentBG", -1), background().currentBGIndex);
  }
  // For 400 even draws the mean is 200 and the standard deviation 10, so a margin of 45 is 4.5
  // deviations and a chance failure is very rare.
  EXPECT_NEAR(counts[0], 200, 45);
  EXPECT_NEAR(counts[2], 200, 45);

  background().listSprite = {"only"};
  background().currentBGIndex = 0;
  background().ChangeBackground();
  EXPECT_EQ(background().currentBGIndex, 0);
  EXPECT_EQ(background().bg->sprite, "only");

  // With no pictures there is no index to choose: the stored 0 and the shown sprite stay, and
  // loading answers -1.
  background().listSprite.clear();
  background().bg->sprite = "kept";
  background().ChangeBackground();
  EXPECT_EQ(Prefs::GetInt("currentBG", -1), 0);
  EXPECT_EQ(background().bg->sprite, "kept");
  EXPECT_EQ(background().LoadCurrenBG(), -1);
}

TEST(CanvasFitting, WideScreensFitTheHeightNarrowOnesTheWidth) {
  struct Case {
    int w, h;
    float match;
  };
  // The border is 9:16, with equality on the height side: 1080/1920 is 0.5625 and gives 1,
  // 1079/1920 is about 0.562 and gives 0.
  const Case cases[] = {{1080, 1920, 1}, {720, 1280, 1}, {1536, 2048, 1}, {1080, 2340, 0}, {1440, 3200, 0},
                        {1920, 1080, 1}, {1079, 1920, 0}};
  for (const Case& c : cases) {
    // The size comes before the component, because the match is checked with no tick in between
    // and must be set while the component is added.
    Screen::SetSize(c.w, c.h);
    Scene scene;
    SceneObject* canvas = scene.CreateObject("Canvas");
    CanvasScaler* scaler = canvas->AddComponent<CanvasScaler>();
    // Neither expected value is 0.5, so a scaler left untouched fails each case.
    scaler->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<SetCanvasBoundsUpdated>();
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
  }
  Screen::SetSize(0, 0);  // a minimised window's size is ignored
  // 1079 is left from the last case, which shows that the zero size was dropped.
  EXPECT_EQ(Screen::Width(), 1079);
  Screen::SetSize(1080, 1920);
}

TEST_F(PresentationTest, LinkAndDebugPanel) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  LogCapture log;
  ShowLinkGame* link = Canvas()->Find("SettingPopup/Panel/MoreGames")->GetComponent<ShowLinkGame>();
  ASSERT_NE(link, nullptr);
  link->OpenLink();
  EXPECT_TRUE(log.Lines().empty()) << "an empty link opens nothing";
  link->linkGame = "https://example.org/games";
  link->OpenLink();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Open URL: https://example.org/games"));

  EXPECT_FALSE(Canvas()->Find("DebugMenu/DebugPanel")->activeSelf()) << "hidden off the editor";
  // Set before Build because the panel decides on its visibility as the scene starts.
  Platform::SetRunningPlatform(Platform::kEditorPlatform);
  Build();
  StartUp();
  EXPECT_TRUE(Canvas()->Find("DebugMenu/DebugPanel")->activeSelf());
  Platform::SetRunningPlatform(Platform::kDesktopPlatform);
}
