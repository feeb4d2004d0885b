// The keyboard focus on the screens: where it starts on each screen, how Tab
// and the arrows move it, what a press does, popups over screens, and the
// buttons it never lands on.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/economy/Spin.h"
#include "game/flow/GameManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

namespace {
// Drives one KeyFocus by hand over the real screens: a test opens a screen, ticks so that it
// settles, sends keys, then compares the focused button's path. The focus object lives for the
// whole test, also across Build and Rebuild, so it has to cope with the buttons under it being
// replaced.
class KeyFocusTest : public ScreensTest {
 protected:
  // Goes through game_ at each call, so lambdas written before a Build still reach the manager of
  // the game that is running.
  UiManager& ui() { return *game_->ui; }
  // The path of the focused button below the canvas ("" when none).
  std::string FocusedPath() {
    Button* b = focus.Focused();
    if (!b) return "";
    std::string path;
    // Climbs from the button and puts each parent's name in front: NextButton, Panel/NextButton,
    // WinPopup/Panel/NextButton. The canvas itself is left out.
    for (const SceneObject* o = b->sceneObject(); o && o != Canvas(); o = o->parent())
      path = o->name + (path.empty() ? "" : "/" + path);
    return path;
  }
  // OnKey must accept each key, even one that cannot move the focus any further. A failed ASSERT
  // leaves just this helper, not the test that called it, so the checks after the call still run.
  void Keys(std::initializer_list<FocusKey> keys) {
    for (FocusKey k : keys) ASSERT_TRUE(focus.OnKey(k));
  }
  // Level, stars and coins are fixed; the tests here vary the score and the best score alone.
  ScreenParams Result(int score, int best) {
    ScreenParams p;
    p.Add(WinScreen::keyLevel, 1);
    p.Add(WinScreen::keyScore, score);
    p.Add(WinScreen::keyBestScore, best);
    p.Add(WinScreen::keyStar, 2);
    p.Add(WinScreen::keyCoin, 20);
    return p;
  }
  // Empty both when nothing is focused and when the focused button has no Image of its own.
  std::string FocusedSprite() {
    Button* b = focus.Focused();
    const Image* face = b ? b->sceneObject()->GetComponent<Image>() : nullptr;
    return face ? face->sprite : "";
  }
  KeyFocus focus;
};
}  // namespace

TEST_F(KeyFocusTest, EachScreenOpensWithItsMainButtonFocused) {
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* focused;
  };
  const std::vector<Case> cases = {
      {"home", [] {}, "HomeScreen/PlayButton"},
      {"win", [this] { ui().OpenScreen(ui().winPopup, Result(120, 0), true); },
       "WinPopup/Panel/NextButton"},
      {"lose", [this] { ui().OpenScreen(ui().losePopup, Result(30, 0), true); },
       "LosePopup/Panel/ReplayButton"},
      {"pause",
       [this] {
         // Pausing needs a level in play, so one is started first.
         game().InitLevel(1, false);
         game().OnPause();
       },
       "PausePopup/Panel/ContinueButton"},
      {"wheel", [this] { Tap("HomeScreen/SpinButton"); }, "SpinScreen/FreeSpin"},
      {"how to play", [this] { ui().ShowHowToPlay(); }, "HowToPlay/Panel/CloseButton"},
      {"message", [this] { ui().ShowConfirmPopup("Title", "Text", nullptr, nullptr, true); },
       "ConfirmPopup/Panel/OkButton"},
      {"video offer", [this] { ui().ShowVideoAds("Watch?", [](bool) {}, nullptr); },
       "PopupVideo/Panel/OkButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh game; otherwise the popup of the case before would still lie on top
    // and hold the focus.
    Build();
    StartUp();
    c.open();
    Tick(0.1f);
    EXPECT_EQ(FocusedPath(), c.focused);
  }
}

TEST_F(KeyFocusTest, TabWalksTheRowsAndTheArrowsGoToTheNearestButtonThatWay) {
  // Home: Play, Levels, then the row Settings, Spin, Shop.
  struct Step {
    FocusKey key;
    const char* to;
  };
  // Play has the focus from the start, so the first Next already leads to Levels. Next and
  // Previous wrap around between Shop and Play, while the arrows stop at the edge: Up on Play,
  // Left on Settings and Down on Shop stay put. Left on Levels, alone in its row, reaches Settings
  // in the row below.
  const std::vector<Step> steps = {
      {FocusKey::Next, "HomeScreen/LevelsButton"},   {FocusKey::Next, "HomeScreen/SettingsButton"},
      {FocusKey::Next, "HomeScreen/SpinButton"},     {FocusKey::Next, "HomeScreen/ShopButton"},
      {FocusKey::Next, "HomeScreen/PlayButton"},     {FocusKey::Previous, "HomeScreen/ShopButton"},
      {FocusKey::Left, "HomeScreen/SpinButton"},     {FocusKey::Up, "HomeScreen/LevelsButton"},
      {FocusKey::Up, "HomeScreen/PlayButton"},       {FocusKey::Up, "HomeScreen/PlayButton"},
      {FocusKey::Down, "HomeScreen/LevelsButton"},   {FocusKey::Left, "HomeScreen/SettingsButton"},
      {FocusKey::Left, "HomeScreen/SettingsButton"}, {FocusKey::Right, "HomeScreen/SpinButton"},
      {FocusKey::Right, "HomeScreen/ShopButton"},    {FocusKey::Down, "HomeScreen/ShopButton"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_TRUE(focus.OnKey(steps[i].key));
    EXPECT_EQ(FocusedPath(), steps[i].to);
  }
}

TEST_F(KeyFocusTest, APressActsOnTheFocusedButtonAndPlayStartsTheLevel) {
  EXPECT_EQ(focus.Ring(), nullptr) << "no ring before the keyboard is used";
  // From Play over Levels to Settings.
  Keys({FocusKey::Next, FocusKey::Next});
  ASSERT_EQ(FocusedPath(), "HomeScreen/SettingsButton");
  EXPECT_EQ(focus.Ring(), focus.Focused()->sceneObject());
  Keys({FocusKey::Press});
  Tick(0.1f);
  ASSERT_TRUE(Open(ui().settingPopup));
  // Settings has no primary button: its first secondary one.
  EXPECT_EQ(FocusedPath(), "SettingPopup/Panel/HowToPlayButton");
  // Home's buttons are direct children of HomeScreen, so the parent's name is enough to recognise
  // one that slipped in from under the popup.
  for (Button* b : focus.Candidates())
    EXPECT_NE(b->sceneObject()->parent()->name, "HomeScreen") << "nothing under the popup takes the focus";

  // How to play over settings; back on settings the focus is where it was.
  Keys({FocusKey::Press});
  Tick(0.1f);
  ASSERT_TRUE(Open(ui().howtoplay));
  EXPECT_EQ(FocusedPath(), "HowToPlay/Panel/CloseButton");
  Keys({FocusKey::Press});
  Tick(0.1f);
  EXPECT_FALSE(Open(ui().howtoplay));
  EXPECT_EQ(FocusedPath(), "SettingPopup/Panel/HowToPlayButton");
  // The back key closes settings and reports that it was used, which uncovers the home screen.
  ASSERT_TRUE(ui().OnBackKey());
  Tick(0.1f);
  EXPECT_EQ(FocusedPath(), "HomeScreen/SettingsButton") << "home keeps its own focus under the popup";

  // Settings, Levels, Play: the press then starts the level, and the half second gives home time
  // to close.
  Keys({FocusKey::Up, FocusKey::Up, FocusKey::Press});
  Tick(0.5f);
  EXPECT_FALSE(Open(ui().homeScreen));
  EXPECT_TRUE(game().IsInGamePlay);
  EXPECT_EQ(focus.Focused(), nullptr);
  EXPECT_FALSE(focus.OnKey(FocusKey::Press)) << "in play the keys are the board's";
}

TEST_F(KeyFocusTest, DisabledAndCoveredButtonsNeverTakeTheFocus) {
  // The win screen's video, spent, is skipped by Tab and the arrows.
  ui().OpenScreen(ui().winPopup, Result(120, 0), true);
  Tick(0.1f);
  // Next is focused when the screen opens, and the video button lies to its left.
  Keys({FocusKey::Left});
  ASSERT_EQ(FocusedPath(), "WinPopup/Panel/VideoButton");
  Keys({FocusKey::Press});
  Tick(0.1f);
  ui().popupvideo->Close();  // declined
  Tick(0.1f);
  EXPECT_EQ(FocusedPath(), "WinPopup/Panel/NextButton") << "the spent offer gives the focus back to Next";
  // The same key that reached the video button before now passes over it to Home.
  Keys({FocusKey::Left});
  EXPECT_EQ(FocusedPath(), "WinPopup/Panel/HomeButton");
  // In Tab order too the spent video is stepped over on the way from Home to Next.
  Keys({FocusKey::Next});
  EXPECT_EQ(FocusedPath(), "WinPopup/Panel/NextButton");

  // A button that a tap would not reach (something lies over it) is left out.
  Build();
  StartUp();
  // Fetched after Build, which replaces the buttons of the first half of the test.
  Button* levels = Canvas()->Find("HomeScreen/LevelsButton")->GetComponent<Button>();
  Button* play = Canvas()->Find("HomeScreen/PlayButton")->GetComponent<Button>();
  // Stands in for the question which button a tap at a point would hit. A button is a candidate if
  // the answer for its own middle is the button itself. Levels gets Play as its answer and Play
  // gets null, so both drop out.
  focus.topButtonAt = [&](Vector3 at) -> Button* {
    // Play's rectangle lies over the middle of Levels.
    const Vector3 c = KeyFocus::Centre(*levels);
    // Comparing floats exactly works here because both points are the centre of the same, unmoved
    // button.
    return at.x == c.x && at.y == c.y ? play : nullptr;
  };
  std::vector<Button*> all;
  for (Button* b : focus.Candidates()) all.push_back(b);
  EXPECT_EQ(std::count(all.begin(), all.end(), levels), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), play), 0) << "nor one whose middle reaches nothing";
}

TEST_F(KeyFocusTest, TheWheelsButtonsAreOffWhileItTurns) {
  Tap("HomeScreen/SpinButton");
  Tick(0.1f);
  SpinUI* spin = Canvas()->Find("SpinScreen")->GetComponent<SpinUI>();
  auto names = [&] {
    std::vector<std::string> out;
    for (Button* b : focus.Candidates()) out.push_back(b->sceneObject()->name);
    return out;
  };
  // The order matters as well: candidates come from the top of the screen down, the way Tab walks
  // them.
  EXPECT_EQ(names(), (std::vector<std::string>{"CloseButton", "FreeSpin", "PlayButton"}));
  // The wheel opens with the free spin focused, so this press sets it turning.
  Keys({FocusKey::Press});
  Tick(0.1f);
  ASSERT_TRUE(spin->spin->Spinning());
  // Spin and play are both off now, which leaves the focus nowhere to go but the close button.
  EXPECT_EQ(names(), (std::vector<std::string>{"CloseButton"}));
  // A direct call is refused too: the level does not start mid-spin.
  Canvas()->Find("SpinScreen")->GetComponent<SpinScreen>()->OnPlayClick();
  EXPECT_FALSE(game().IsInGamePlay);
  // Long enough for the turn to end; the assertion after it confirms that before the buttons are
  // read again.
  Tick(12);
  ASSERT_FALSE(spin->spin->Spinning());
  const std::vector<std::string> after = names();
  EXPECT_NE(std::find(after.begin(), after.end(), "PlayButton"), after.end());
  EXPECT_NE(FocusedPath(), "SpinScreen/CloseButton") << "close only stood in for the spin button while it turned";
  // Judged by its look rather than its path: whichever button is the main one after the turn
  // should hold the focus.
  EXPECT_EQ(FocusedSprite(), "btn_primary");
}

TEST_F(KeyFocusTest, TheLevelListOpensOnTheLevelToPlayAndTheArrowsWalkItsGrid) {
  Rebuild(Levels(9));
  // Saved before the list opens, since the list picks its first focus from the level to play.
  levels().SaveCurrentLevel(6);
  Tap("HomeScreen/LevelsButton");
  Tick(0.1f);
  // The button sits somewhere below its LevelItem, so the search climbs the parents. It gives 0
  // when no button is focused or the button belongs to no level.
  auto level = [&] {
    Button* b = focus.Focused();
    for (const SceneObject* o = b ? b->sceneObject() : nullptr; o; o = o->parent())
      if (const LevelItem* item = o->GetComponent<LevelItem>()) return item->LevelId;
    return 0;
  };
  EXPECT_EQ(level(), 6);
  // Four to a row: up is four levels back, left one; left of level 1 lies
  // the header's back button (no level: 0), down and right of it level 2;
  // down from 6 the last row's only level, 9.
  struct Step {
    FocusKey key;
    int level;
  };
  // Previous follows reading order rather than the column, so from 9, first in its row, it goes to
  // 8 at the end of the row above.
  for (const Step& s : {Step{FocusKey::Up, 2}, Step{FocusKey::Left, 1}, Step{FocusKey::Left, 0},
                        Step{FocusKey::Right, 2}, Step{FocusKey::Down, 6}, Step{FocusKey::Down, 9},
                        Step{FocusKey::Previous, 8}}) {
    ASSERT_TRUE(focus.OnKey(s.key));
    EXPECT_EQ(level(), s.level);
  }
  // From 8 up to 4, then out of the grid to the header, where the third Up has nowhere further to
  // go.
  Keys({FocusKey::Up, FocusKey::Up, FocusKey::Up});
  EXPECT_EQ(FocusedPath(), "SelectLevelScreen/BackButton") << "above the grid, the header's back button";
}

TEST_F(KeyFocusTest, FocusOnALevelBelowTheListsEdgeScrollsItIntoView) {
  // Four to a row makes 15 rows, more than the list can show at once.
  Rebuild(Levels(60));
  Tap("HomeScreen/LevelsButton");
  Tick(0.1f);
  ScrollView* list = Canvas()->Find("SelectLevelScreen/LevelList")->GetComponent<ScrollView>();
  ASSERT_EQ(list->offset(), 0.0f);
  const SceneObject* view = list->sceneObject();
  // Takes the middle of the button's top and bottom edges into the list's own space, where y = 0
  // is the middle of the view. Both must lie within half its height; the extra 0.5 allows for
  // rounding.
  auto shownWhole = [&] {
    const SceneObject* b = focus.Focused()->sceneObject();
    for (float dy : {-0.5f, 0.5f}) {
      const Vector3 edge = view->InverseTransformPoint(b->TransformPoint(Vector3(0, dy * b->size.y, 0)));
      if (std::abs(edge.y) > view->size.y / 2 + 0.5f) return false;
    }
    return true;
  };
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    Keys({FocusKey::Down});
    EXPECT_TRUE(shownWhole());
  }
  EXPECT_GT(list->offset(), 0.0f);
  // As many steps up as were made down, so the list has to scroll all the way back.
  for (int i = 0; i < 12; ++i) Keys({FocusKey::Up});
  EXPECT_TRUE(shownWhole());
  EXPECT_EQ(list->offset(), 0.0f) << "back at the top";
}

TEST_F(KeyFocusTest, MovingTheFocusStopsAGlidingLevelList) {
  Rebuild(Levels(60));
  Tap("HomeScreen/LevelsButton");
  Tick(0.1f);
  ScrollView* list = Canvas()->Find("SelectLevelScreen/LevelList")->GetComponent<ScrollView>();
  // The drag below covers 10 * 20 = 200, so there must be plenty of room left, or the glide could
  // end at the list's edge by itself.
  ASSERT_GT(list->MaxOffset(), 500.0f);
  // A flick upwards, faster than any glide's threshold.
  list->BeginDrag(1.0);
  // 20 units every 1/120 s is a speed of 2400 a second. The release comes at the time of the last
  // move, with no pause in between.
  for (int i = 1; i <= 10; ++i) list->DragBy(20, 1.0 + i / 120.0);
  list->EndDrag(1.0 + 10 / 120.0);
  Tick(1 / 60.0f);
  // Without a glide under way, the check after the key would prove nothing.
  ASSERT_TRUE(list->Gliding());
  Keys({FocusKey::Down});
  EXPECT_FALSE(list->Gliding());
  // Read after the key, because bringing the focused level into view may itself move the list.
  // From here on it must not drift.
  const float stopped = list->offset();
  for (int i = 0; i < 10; ++i) Tick(1 / 60.0f);
  EXPECT_EQ(list->offset(), stopped) << "the list stays where the focus put it";
}
