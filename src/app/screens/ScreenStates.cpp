/*
 * Brings the real game to named situations by script and renders each as a PNG. A table pairs a
 * name and a description with a function that drives a running GameApp: it presses buttons, plays
 * pairs or sets a timer, and lets simulated frames pass between the steps. The renderer opens a
 * new offscreen game with an in-memory store for each chosen entry, runs its function and saves
 * the last frame. The driving functions expect a game that has just opened on the home screen. Ad
 * settings belong to the process rather than to one game, so they are set again before each state.
 */
#include "app/screens/ScreenStates.h"

#include <algorithm>
#include <filesystem>

#include "app/game/GameApp.h"
#include "engine/AdSdk.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/ads/AdsManager.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"
#include "game/board/Node.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/KeyFocus.h"
#include "game/ui/GravityIntro.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

// Drives the game by simulated time: each step hands the backend a fixed 1/60 s and nothing
// sleeps, so the result does not hang on the speed of the machine. A part of a frame counts as a
// whole one: 0.08 s is 4.8 frames and runs 5. Zero or less runs none.
void Advance(GameApp& app, float seconds) {
  constexpr float kFrame = 1.0f / 60.0f;
  for (float t = 0; t < seconds; t += kFrame) app.Backend().Frame(kFrame);
}

// Calls Click on the Button at an exact scene path, with no pointer position involved. Whether the
// button is active is not checked here, unlike in TapButton. True means that the click was sent,
// not that a screen opened. The states ignore the result, so after an object is renamed the log
// line is the sign that a picture shows the wrong screen.
bool TapPath(GameApp& app, const std::string& path) {
  SceneObject* o = app.Game().scene->Find(path);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b) {
    Log::Error("screens: no button at " + path);
    return false;
  }
  b->Click();
  return true;
}

// Looks the button up by its handler's name anywhere under Canvas/<screen>, through FindButton,
// which passes over inactive and non-interactable ones. "HomeScreen" with "PlayButton" searches
// below Canvas/HomeScreen, so the button may move within its screen without breaking callers.
bool TapButton(GameApp& app, const std::string& screen, const std::string& button) {
  Button* b = FindButton(app.Game().scene->Find("Canvas/" + screen), button);
  if (!b) {
    Log::Error("screens: no active button " + button + " on " + screen);
    return false;
  }
  b->Click();
  return true;
}

// Asks the grid for a pair that joins and clicks its tiles; with `both` false the first one stays
// selected. False means there was no pair and nothing was clicked, which the frame measurement
// takes as a cleared or stuck board. No time passes here, so the caller must advance to see the
// slide.
bool TapFirstPair(GameApp& app, bool both) {
  std::vector<Node*> pair = app.Game().grid->GetCoupleCanMatch(false);
  if (pair.size() != 2) return false;
  pair[0]->OnClick();
  if (both) pair[1]->OnClick();
  return true;
}

// From home, as a player: the level is made the current one, then Play.
void StartLevel(GameApp& app, int level) {
  // TapButton finds only an active button, so home gets half a second of frames before its Play is
  // pressed.
  Advance(app, 0.5f);
  // A player who knows the level's gravity rule: its explanation is not shown.
  if (auto asset = app.Game().levels->GetLevelData(level)) Prefs::SetInt(GravityIntro::KeyFor(asset->gravity), 1);
  // Must come before the press, so that Play opens this level and not the one saved earlier. Only
  // the current level is set: a state that needs stars on other levels calls SomeProgress first.
  app.Game().levels->SaveCurrentLevel(level);
  TapButton(app, "HomeScreen", "PlayButton");
  // Callers use the grid and the pause button as soon as this returns, so this second belongs to
  // starting a level. With the wait above, a start takes 1.5 s of simulated time, which the ad
  // states also count on for their loads.
  Advance(app, 1.0f);
}

namespace {
// Plays n matches, leaving bombs and hammers on the board when it can.
void Matches(GameApp& app, int n) {
  // Plays fewer than n matches when the board runs out of pairs. Simulated time goes on meanwhile:
  // three matches take 4.8 s, which running clocks and bombs feel too.
  GameGridManager* grid = app.Game().grid;
  for (int i = 0; i < n; ++i) {
    std::vector<Node*> pair;
    // Up to 30 requests for a pair without a bomb or hammer. If none turns up, the last pair is
    // played as it is, so special tiles are spared where possible but not for certain.
    for (int tries = 0; tries < 30; ++tries) {
      pair = grid->GetCoupleCanMatch(true);
      if (pair.size() == 2 && !pair[0]->IsBomb && !pair[1]->IsBomb && !pair[0]->IsHammer && !pair[1]->IsHammer) break;
    }
    // Also reached after 30 requests that gave no pair at all; the check keeps the two clicks
    // below from indexing an empty list.
    if (pair.size() != 2) return;
    pair[0]->OnClick();
    pair[1]->OnClick();
    // Long enough for one match to play out before the next is asked for. States that want things
    // still in the air tap pairs themselves with shorter waits.
    Advance(app, 1.6f);
  }
}

// A player who has come some way: stars on the levels behind level `current`.
void SomeProgress(GameApp& app, int current) {
  LevelManager* levels = app.Game().levels;
  // The pattern repeats after twelve levels: level 7 takes index 6 and gets 3 stars, level 13
  // wraps round to index 0 and gets the same 3 as level 1. No level gets 0, so each one behind the
  // player counts as finished.
  static const int stars[] = {3, 2, 3, 1, 2, 3, 3, 2, 1, 3, 2, 3};
  for (int lv = 1; lv < current; ++lv) {
    FinishLevelData record;
    record.star = stars[(lv - 1) % 12];
    // Grows with the level, so neighbours differ: 50 for level 1, 100 for level 6.
    record.bestScore = 40 + 10 * lv;
    levels->SaveLevelFinishedData(lv, record);
  }
  // The current level itself gets no record, as the loop stops one short of it. With `current` 1
  // nothing is recorded at all.
  levels->SaveCurrentLevel(current);
}

// The store reports `problem`, at start or (inPlay) during level 1.
void StoreTrouble(GameApp& app, StoreProblem problem, bool inPlay) {
  // The level starts before the problem is set, so that the message comes up over a board and not
  // over home.
  if (inPlay) StartLevel(app, 1);
  // The problem is written straight into the in-memory store, so no real disk or file has to fail.
  // With any other kind of store the cast gives nullptr and nothing is reported.
  if (auto* memory = dynamic_cast<MemoryPrefs*>(&Prefs::Store())) memory->problem = problem;
  // The game learns of the problem while frames run; without these the picture would be taken
  // before the message is up.
  Advance(app, 0.5f);
}

// Needs a level in play, since the button belongs to the board's own interface.
void Pause(GameApp& app) {
  TapPath(app, "Canvas/BoardScene/GamePlayUI/PauseButton");
  Advance(app, 0.5f);
}
}  // namespace

namespace {
// The first level of the catalogue with the gravity rule, 0 when none has it.
int LevelWithGravity(GameApp& app, GravityDirection g) {
  // Levels count from 1 and the list from 0, so index 0 is returned as 1 and 0 stays free to mean
  // that no level has the rule. Empty entries are skipped but still count towards the number.
  const auto& levels = app.Game().levels->GetAllLevel();
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] && levels[i]->gravity == g) return static_cast<int>(i) + 1;
  return 0;
}

// The heads-up band on the first level with the rule (its explanation seen).
ScreenState GravityHudState(const char* name, GravityDirection g) {
  // The rule is captured by value because the function runs long after this call has returned.
  return {name, std::string("the heads-up band's drawing of the rule ") + GravityName(g) + " and the pairs left",
          [g](GameApp& app) {
            const int level = LevelWithGravity(app, g);
            // Without a level for the rule, level 1 stands in, so the state still gives a picture,
            // with level 1's own rule in the band.
            StartLevel(app, level > 0 ? level : 1);
            Advance(app, 0.2f);
          }};
}
// The explanation that opens the first level with the rule.
ScreenState GravityIntroState(GravityDirection g) {
  // The name carries the enum's number, value 3 giving gravity_intro_3, so reordering the rules
  // renames the rendered files.
  return {std::string("gravity_intro_") + std::to_string(static_cast<int>(g)),
          std::string("the explanation of the rule ") + GravityName(g) + " over its first level", [g](GameApp& app) {
            Advance(app, 0.5f);
            const int level = LevelWithGravity(app, g);
            if (level > 0) {
              // StartLevel cannot be used here: it marks the rule's explanation as seen, and the
              // explanation is what this state has to show.
              app.Game().levels->SaveCurrentLevel(level);
              TapButton(app, "HomeScreen", "PlayButton");
            } else {
              // No level has it: the explanation as it opens over level 1.
              StartLevel(app, 1);
              if (auto* intro = dynamic_cast<GravityIntro*>(app.Game().ui->gravityIntro)) intro->OfferFor(g);
            }
            Advance(app, 0.6f);
          }};
}
}  // namespace

// Returns the number of the level it started, or 0 when a pair is missing for either match. The
// comparison is strict, so among boards with equally many cells the earliest level wins: 8x10 does
// not replace an earlier 10x8.
int LargestBoardMidSlide(GameApp& app) {
  const auto& levels = app.Game().levels->GetAllLevel();
  int level = 1, cells = 0;
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] && levels[i]->width * levels[i]->height > cells) {
      cells = levels[i]->width * levels[i]->height;
      level = static_cast<int>(i) + 1;
    }
  StartLevel(app, level);
  // A first match: its slide is over and its coins fly to the score for a
  // second; the second match is half way along its path.
  if (!TapFirstPair(app, true)) return 0;
  Advance(app, 0.3f);
  // Waits for the grid to take input again, one frame at a time and for at most 60 frames, a
  // second. The limit keeps a board that stays locked from hanging the program.
  for (int i = 0; i < 60 && app.Game().grid->isLockInput; ++i) Advance(app, 1.0f / 60.0f);
  if (!TapFirstPair(app, true)) return 0;
  // Stops while the second match is still moving; a longer wait would show a board at rest.
  Advance(app, 0.1f);
  return level;
}

namespace {
// Economy states: the help buttons on a board, the shop's three tabs, the
// lucky wheel turning and stopped.
void PlayFromHome(GameApp& app) {
  // Presses Play without choosing a level or marking any explanation as seen, unlike StartLevel,
  // so the level is the one the store holds as current.
  Advance(app, 0.5f);
  TapPath(app, "Canvas/HomeScreen/PlayButton");
  Advance(app, 1.0f);
}
// `tab` is the name of the tab's object in the scene: "Coins" presses
// Canvas/ShopScreen/Panel/Tabs/Coins.
void OpenShopTab(GameApp& app, const char* tab) {
  Advance(app, 0.5f);
  TapPath(app, "Canvas/HomeScreen/ShopButton");
  Advance(app, 0.1f);
  TapPath(app, std::string("Canvas/ShopScreen/Panel/Tabs/") + tab);
  Advance(app, 0.5f);
}
// `seconds` counts from the press on the free spin, so the caller picks the moment of the turn: 2
// s is in the middle of it, 11 s is after the stop.
void SpinFor(GameApp& app, float seconds) {
  Advance(app, 0.5f);
  TapPath(app, "Canvas/HomeScreen/SpinButton");
  Advance(app, 0.3f);
  TapPath(app, "Canvas/SpinScreen/FreeSpin");
  Advance(app, seconds);
}
}  // namespace

namespace {
// The keyboard focus states: a screen reached as in the other states, then
// the keys a player presses there; the ring shows from the first key.
ScreenState Focused(std::string name, std::string about, std::function<void(GameApp&)> reach,
                    std::vector<FocusKey> keys = {}) {
  // The function and the keys are moved into the lambda, which owns them for as long as the table
  // lives.
  return {std::move(name), std::move(about), [reach = std::move(reach), keys = std::move(keys)](GameApp& app) {
            reach(app);
            app.Focus().Show();
            // Keys go straight to the focus and not through GameApp::OnKey, so the board's cursor
            // gets none of them. The ring is shown first, so the listed keys move it from the
            // place where the screen puts it.
            for (FocusKey k : keys) app.Focus().OnKey(k);
            Advance(app, 0.2f);
          }};
}

// A made-up result for opening the win screen without winning. Level and score come from the
// caller, the rest is fixed so that the renders stay comparable. The best score is 0, so a
// positive score beats it.
ScreenParams WinResult(int level, int score) {
  ScreenParams p;
  p.Add(WinScreen::keyLevel, level);
  p.Add(WinScreen::keyScore, score);
  p.Add(WinScreen::keyBestScore, 0);
  p.Add(WinScreen::keyStar, 2);
  p.Add(WinScreen::keyCoin, 20);
  p.Add(WinScreen::keyCoinBonus, 10);
  p.Add(WinScreen::keyCoinBonusTime, 4);
  return p;
}

// The popup is opened directly over level 2 while its board is still full. The state win_fairy is
// the one that reaches the win screen by clearing a level.
void OpenWin(GameApp& app) {
  StartLevel(app, 2);
  app.Game().ui->OpenScreen(app.Game().ui->winPopup, WinResult(2, 64), true);
  Advance(app, 1.5f);
}

// The win screen after its "+150" video was watched to the end.
void WinAfterVideo(GameApp& app) {
  // Replaces the settings with no fill that each state begins with. Fill is not named here and so
  // takes its default, and the short load and video keep the waits below small.
  AdSdk::Configure({.latency = 0.2, .videoSeconds = 2});
  StartLevel(app, 2);
  Advance(app, 0.5f);
  app.Game().ui->OpenScreen(app.Game().ui->winPopup, WinResult(2, 64), true);
  Advance(app, 1.5f);
  TapButton(app, "WinPopup", "VideoButton");
  Advance(app, 0.2f);
  TapButton(app, "PopupVideo", "OkButton");
  // Covers the two seconds of the video and leaves most of a second for the reward to show.
  Advance(app, 3.0f);
}

// `button` is an object name directly under HomeScreen. States that need progress write it before
// this call, so that the screen opens on it.
void OpenFromHome(GameApp& app, const char* button) {
  Advance(app, 0.5f);
  TapPath(app, std::string("Canvas/HomeScreen/") + button);
  Advance(app, 0.5f);
}

// Level `level` started, `matches` pairs matched, then lost.
void LoseLevel(GameApp& app, int level, int matches) {
  StartLevel(app, level);
  if (matches > 0) Matches(app, matches);
  // Ends the level by the grid's own call, at once. The clock and bomb states go through the
  // timers instead.
  app.Game().grid->OnGameOver();
  Advance(app, 0.5f);
}

// Level 2 lost, and the offer to skip it by a video over it.
void OfferVideoForLostLevel(GameApp& app) {
  StartLevel(app, 2);
  app.Game().grid->OnGameOver();
  Advance(app, 0.3f);
  ScreenParams p;
  p.Add("text", std::string("Watch video to get skip level"));
  // Both callbacks are empty because the state only shows the offer; nothing here answers it.
  p.Add("finishCallback", std::function<void(bool)>());
  p.Add("cancelCallback", std::function<void()>());
  app.Game().ui->OpenScreen(app.Game().ui->popupvideo, std::move(p), true);
  Advance(app, 0.5f);
}

// Skip pressed on the pause screen of level 2, which was cleared before.
void ConfirmSkip(GameApp& app) {
  // Records levels 1 to 3, so level 2 has its stars. StartLevel then moves the current level from
  // 4 back to 2; in the other order it would end at 4.
  SomeProgress(app, 4);
  StartLevel(app, 2);
  Pause(app);
  TapPath(app, "Canvas/PausePopup/Panel/SkipButton");
  Advance(app, 0.5f);
}
}  // namespace

namespace {
// Every state starts with fresh ad networks reporting on the frames. Outside
// the ad states no ad is ever filled, so each state shows its own screen with
// no banner or interstitial over it.
std::vector<ScreenState> GravityIntroStates() {
  std::vector<ScreenState> out;
  // Starts at 1, so the rule with value 0 gets no explanation state.
  for (int v = 1; v < kGravityCount; ++v) out.push_back(GravityIntroState(static_cast<GravityDirection>(v)));
  return out;
}

// Late boards, one for each theme that leads a chapter: the level of the
// chapter that deals the most pictures, a moment after it started.
std::vector<ScreenState> ThemeBoardStates() {
  std::vector<ScreenState> out;
  for (int level : {80, 90, 120, 140, 160, 180})
    out.push_back({"board_themes_" + std::to_string(level),
                   "level " + std::to_string(level) + " just started: the pictures of its themes", [level](GameApp& app) {
                     // A shorter catalogue falls back to its last level: with 100 levels, 120
                     // starts level 100. The state's name keeps the number from the list.
                     StartLevel(app, std::min(level, app.Game().levels->LevelCount()));
                     Advance(app, 0.3f);
                   }});
  return out;
}

// Joins both lists, then wraps every entry, so a state added to either one gets the ad settings
// without doing anything itself.
std::vector<ScreenState> WithFreshAdNetworks(std::vector<ScreenState> states, std::vector<ScreenState> more) {
  for (ScreenState& s : more) states.push_back(std::move(s));
  for (ScreenState& s : states)
    s.reach = [reach = std::move(s.reach)](GameApp& app) {
      // Runs before the state's own function, so an ad state can still put its own settings in
      // place of these. The old function was moved into the capture before the assignment, so the
      // wrapper calls it and not itself.
      AdSdk::Configure({.fill = 0});
      reach(app);
    };
  return states;
}
}  // namespace

const std::vector<ScreenState>& ScreenStates() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The order is the order of rendering, and a name becomes a file name, so two entries
  // with one name would write the same file.
  static const std::vector<ScreenState> states = WithFreshAdNetworks({
      {"start", "the game as it opens on a fresh store", [](GameApp& app) { Advance(app, 1.0f); }},
      {"level_1", "level 1 just started", [](GameApp& app) { StartLevel(app, 1); }},
      {"level_1_selected", "level 1 with one tile selected",
       [](GameApp& app) {
         StartLevel(app, 1);
         TapFirstPair(app, false);
         Advance(app, 0.1f);
       }},
      {"largest_board_slide", "the largest board of the catalogue just after a match (the benchmark's frame)",
       [](GameApp& app) { LargestBoardMidSlide(app); }},
      {"level_1_cursor", "level 1 played with the keyboard: the cursor moved right and up from the middle",
       [](GameApp& app) {
         StartLevel(app, 1);
         // The keys go to the cursor itself, past the focus that would get them first in a window.
         for (SDL_Keycode k : {SDLK_RIGHT, SDLK_RIGHT, SDLK_UP}) app.Cursor().OnKey(k);
         Advance(app, 0.1f);
       }},
      {"level_1_slide", "level 1 a moment after a match: the slide and the coins on their way",
       [](GameApp& app) {
         StartLevel(app, 1);
         TapFirstPair(app, true);
         Advance(app, 0.15f);
       }},
      {"home", "the home screen on a fresh store", [](GameApp& app) { Advance(app, 1.0f); }},
      {"level_select", "the level selection of a player at level 7: stars behind, locks ahead",
       [](GameApp& app) {
         SomeProgress(app, 7);
         OpenFromHome(app, "LevelsButton");
       }},
      {"level_select_deep", "the level selection of a player near the end of the catalogue: its last chapters",
       [](GameApp& app) {
         // Six levels before the end, but never below 1: a catalogue of 200 gives 194, one of 4
         // gives 1.
         SomeProgress(app, std::max(1, app.Game().levels->LevelCount() - 6));
         OpenFromHome(app, "LevelsButton");
       }},
      {"level_select_scrolled", "the level selection dragged half way down the catalogue: rows cut at its edges",
       [](GameApp& app) {
         SomeProgress(app, 7);
         OpenFromHome(app, "LevelsButton");
         auto* select = dynamic_cast<SelectLevelScreen*>(app.Game().ui->selectLevelScreen);
         if (select && select->scroll)
           for (int i = 0; i < 30; ++i) {
             // Thirty steps of a sixtieth make half the range, and the 0.37 adds 11.1 in all, so
             // the list does not stop neatly at half way. With a largest offset of 600 it ends at
             // 311.1.
             select->scroll->ScrollBy(select->scroll->MaxOffset() / 60 + 0.37f);
             Advance(app, 1.0f / 60);
           }
         Advance(app, 0.2f);
       }},
      {"level_select_locked", "a press on a locked level: it shakes and the list says which level opens it",
       [](GameApp& app) {
         SomeProgress(app, 7);
         OpenFromHome(app, "LevelsButton");
         auto* select = dynamic_cast<SelectLevelScreen*>(app.Game().ui->selectLevelScreen);
         // Index 8 is the ninth entry, two past the player's level 7 and so still locked. The size
         // check covers a shorter list.
         if (select && select->listLevelItem.size() >= 9) select->listLevelItem[8]->OnClick();
         // Five frames only, to catch the entry while it shakes.
         Advance(app, 0.08f);
       }},
      {"board_bomb_hammer", "level 20 a few matches in: a bomb counting down and hammer tiles",
       [](GameApp& app) {
         StartLevel(app, 20);
         Matches(app, 3);
         TapFirstPair(app, false);
         Advance(app, 0.2f);
       }},
      {"board_largest", "the largest board of the catalogue (smallest cells), bombs and hammers",
       [](GameApp& app) {
         StartLevel(app, 45);
         Matches(app, 2);
       }},
      {"board_hint", "a hint shown on level 4",
       [](GameApp& app) {
         StartLevel(app, 4);
         app.Game().grid->OnFindMove();
         Advance(app, 0.3f);
       }},
      {"pause", "the pause screen over level 5",
       [](GameApp& app) {
         StartLevel(app, 5);
         Matches(app, 2);
         Pause(app);
       }},
      {"win_fairy", "the win screen of level 3, which unlocks a fairy",
       [](GameApp& app) {
         StartLevel(app, 3);
         // Plays the level to its real end, as clearing it is what unlocks the fairy. At most 200
         // rounds of 0.7 s, or 0.8 s when no pair was found, so a level that does not end cannot
         // hold up the run.
         for (int i = 0; i < 200 && app.Game().game->IsInGamePlay; ++i) {
           if (!TapFirstPair(app, true)) Advance(app, 0.1f);
           Advance(app, 0.7f);
         }
         Advance(app, 3.0f);
       }},
      {"lose", "the lose screen of level 6",
       [](GameApp& app) { LoseLevel(app, 6, 2); }},
      {"lose_clock", "the lose screen of level 6 after its clock ran out",
       [](GameApp& app) {
         StartLevel(app, 6);
         Matches(app, 2);
         // Leaves 0.2 s on the clock after real matches have set it running. It runs out within
         // the 0.8 s below, and the rest is time for the lose screen to open.
         app.Game().grid->cooldownTimer->currentTime = 0.2f;
         Advance(app, 0.8f);
       }},
      {"lose_bomb", "the lose screen of level 20 after a bomb went off",
       [](GameApp& app) {
         StartLevel(app, 20);
         Matches(app, 2);
         // One bomb is enough to lose, so the search stops at the first live one. IsBomb is asked
         // before the bomb's parts are touched, as the list may hold tiles that are no longer
         // bombs.
         for (Node* n : app.Game().grid->listBombItem)
           if (n->IsBomb) {
             n->bomItem->bomTimer->currentTime = 0.2f;
             break;
           }
         Advance(app, 0.8f);
       }},
      {"low_clock", "level 20 in its last seconds: the clock bar and the bombs warn",
       [](GameApp& app) {
         StartLevel(app, 20);
         Matches(app, 2);
         app.Game().grid->cooldownTimer->currentTime = 7.9f;
         // Here every live bomb is set, so that all of them warn together, and the short wait
         // below leaves each with time to spare.
         for (Node* n : app.Game().grid->listBombItem)
           if (n->IsBomb) n->bomItem->bomTimer->currentTime = 6.9f;
         Advance(app, 0.15f);
       }},
      {"flight_large_board", "the largest board mid-flight: fairies and coins over the board drawn faint",
       [](GameApp& app) {
         StartLevel(app, 45);
         // Matches follow each other after 0.45 s instead of the 1.6 s of Matches, so that the
         // flights of several overlap. A round without a pair just lets time pass.
         for (int i = 0; i < 4; ++i) {
           TapFirstPair(app, true);
           Advance(app, 0.45f);
         }
         Advance(app, 0.3f);
       }},
      GravityHudState("gravity_hud_down", GravityDirection::Down),
      GravityHudState("gravity_hud_halves", GravityDirection::TopCenter_BottomCenter),
      GravityHudState("gravity_hud_sides", GravityDirection::LeftUp_RightDown),
      GravityHudState("gravity_hud_turn", GravityDirection::CenterIn),
      GravityHudState("gravity_hud_ordered", GravityDirection::Orderable_LeftUp_Right),
      GravityHudState("gravity_hud_ordered4", GravityDirection::Orderable_DownRight_UpLeft),
      {"settings", "the settings over the home screen, music off",
       [](GameApp& app) {
         Advance(app, 0.5f);
         TapPath(app, "Canvas/HomeScreen/SettingsButton");
         TapPath(app, "Canvas/SettingPopup/Panel/MusicButton");
         Advance(app, 0.5f);
       }},
      {"how_to_play", "the how-to-play page over the settings",
       [](GameApp& app) {
         Advance(app, 0.5f);
         TapPath(app, "Canvas/HomeScreen/SettingsButton");
         Advance(app, 0.3f);
         TapPath(app, "Canvas/SettingPopup/Panel/HowToPlayButton");
         Advance(app, 0.5f);
       }},
      {"shop", "the shop from the home screen",
       [](GameApp& app) {
         Advance(app, 0.5f);
         TapPath(app, "Canvas/HomeScreen/ShopButton");
         Advance(app, 0.5f);
       }},
      {"video_offer", "the offer to skip the lost level by a video",
       OfferVideoForLostLevel},
      {"confirm", "the message popup: a cleared level cannot be skipped",
       ConfirmSkip},
      {"help_buttons", "level 1 from home's Play: the four help buttons with their counts under the board",
       PlayFromHome},
      {"help_hint", "level 1 after the show-a-move help: its count one lower, the pair lit",
       [](GameApp& app) {
         PlayFromHome(app);
         TapPath(app, "Canvas/BoardScene/GamePlayUI/HelpRow/Help_HELP_FIND_MOVE");
         Advance(app, 0.2f);
       }},
      {"shop_coins", "the shop's coins tab: help packs for coins", [](GameApp& app) { OpenShopTab(app, "Coins"); }},
      {"shop_videos", "the shop's video tab: coins and helps for a video", [](GameApp& app) { OpenShopTab(app, "Videos"); }},
      {"shop_fairies", "the shop's fairy tab: each fairy and how it is unlocked",
       [](GameApp& app) { OpenShopTab(app, "Fairies"); }},
      {"fairy_flight", "level 1 a second after a match: the released fairy on its way out",
       [](GameApp& app) {
         PlayFromHome(app);
         TapFirstPair(app, true);
         Advance(app, 1.2f);
       }},
      {"spin_mid", "the lucky wheel two seconds into a free spin", [](GameApp& app) { SpinFor(app, 2.0f); }},
      {"spin_result", "the lucky wheel stopped, with the reward won", [](GameApp& app) { SpinFor(app, 11.0f); }},
      // What the player is told when progress cannot be kept.
      {"store_in_use", "started while another game has the same progress open: nothing is saved",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::InUse, false); }},
      {"store_read_only", "the saved progress is read-only: read, never written",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::ReadOnly, false); }},
      {"store_newer_format", "the saved progress was made by a newer version: left as it is",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::NewerFormat, false); }},
      {"store_cannot_open", "the saved progress cannot be opened: a fresh game that saves nothing",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::NoStore, false); }},
      {"store_damaged", "the saved progress was found damaged while the game ran",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::Damaged, false); }},
      {"store_disk_full", "the disk filled up during level 1: the level paused, and the message over it",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::DiskFull, true); }},
      {"store_write_failed", "a save failed (the disk, a store that could not be made again)",
       [](GameApp& app) { StoreTrouble(app, StoreProblem::WriteFailed, false); }},
      // The simulated ad networks' placeholders (the settings of the `--ads` option).
      {"ad_banner", "home with the test banner at its top position",
       [](GameApp& app) {
         AdSdk::Configure({.latency = 0.3});
         Advance(app, 1.5f);
       }},
      {"ad_interstitial", "the interstitial over a level, with its close button",
       [](GameApp& app) {
         AdSdk::Configure({.latency = 0.2, .interstitialSeconds = 3});
         // Starting the level also gives the ad its time to load: 1.5 s against a latency of 0.2
         // s.
         StartLevel(app, 1);
         app.Game().ads->ShowInterstitial();
         // Well inside the 3 s after which the interstitial would close by itself.
         Advance(app, 0.6f);
       }},
      Focused("focus_home", "home after a first key: Play holds the focus", [](GameApp& app) { Advance(app, 1.0f); }),
      Focused("focus_home_shop", "home with the focus moved down to the shop's round button",
              [](GameApp& app) { Advance(app, 1.0f); }, {FocusKey::Down, FocusKey::Down, FocusKey::Right}),
      Focused("focus_level_select", "the level selection at level 7: the level to play holds the focus",
              [](GameApp& app) {
                SomeProgress(app, 7);
                OpenFromHome(app, "LevelsButton");
              }),
      Focused("focus_win", "the win screen: Next holds the focus", OpenWin),
      Focused("focus_win_home", "the win screen with the focus moved left twice, to Home", OpenWin,
              {FocusKey::Left, FocusKey::Left}),
      Focused("win_video_bonus", "the win screen after its video paid: the new balance, the video button faded",
              WinAfterVideo),
      Focused("focus_lose", "the lose screen: Retry holds the focus",
              [](GameApp& app) { LoseLevel(app, 6, 0); }),
      Focused("focus_pause", "the pause screen: Continue holds the focus",
              [](GameApp& app) {
                StartLevel(app, 5);
                Pause(app);
              }),
      Focused("focus_settings", "the settings: How to play holds the focus",
              [](GameApp& app) { OpenFromHome(app, "SettingsButton"); }),
      Focused("focus_how_to_play", "how to play: Got it! holds the focus",
              [](GameApp& app) {
                OpenFromHome(app, "SettingsButton");
                TapPath(app, "Canvas/SettingPopup/Panel/HowToPlayButton");
                Advance(app, 0.5f);
              }),
      Focused("focus_shop", "the shop: the first row's coin price holds the focus",
              [](GameApp& app) { OpenFromHome(app, "ShopButton"); }),
      Focused("focus_shop_tab", "the shop with the focus moved up to the tabs and left",
              [](GameApp& app) { OpenFromHome(app, "ShopButton"); }, {FocusKey::Up, FocusKey::Left}),
      Focused("focus_wheel", "the lucky wheel: Spin holds the focus",
              [](GameApp& app) { OpenFromHome(app, "SpinButton"); }),
      Focused("focus_wheel_turning", "the lucky wheel turning: Spin and Play faded, the focus on close",
              [](GameApp& app) { SpinFor(app, 1.0f); }),
      Focused("focus_confirm", "the message popup: OK holds the focus",
              ConfirmSkip),
      Focused("focus_video_offer", "the video offer: Watch holds the focus",
              OfferVideoForLostLevel),
      {"ad_video", "a rewarded video watched for a help: its countdown two seconds in",
       [](GameApp& app) {
         AdSdk::Configure({.latency = 0.2, .videoSeconds = 6});
         StartLevel(app, 1);
         // Has to come before the press: with a help in stock the button would use it up and no
         // video would be offered.
         app.Game().inventory->UpdateItem(ITEM_TYPE::HELP_FIND_MOVE, 0, true);  // none left: the help offers a video
         TapPath(app, "Canvas/BoardScene/GamePlayUI/HelpRow/Help_HELP_FIND_MOVE");
         Advance(app, 0.5f);
         TapButton(app, "PopupVideo", "OkButton");
         // Two of the video's six seconds, so its countdown is still running.
         Advance(app, 2.0f);
       }},
  }, [] {
    // The generated states are gathered in a lambda called on the spot, as they come from loops
    // and cannot be written out in the list above.
    std::vector<ScreenState> more = GravityIntroStates();
    for (ScreenState& s : ThemeBoardStates()) more.push_back(std::move(s));
    return more;
  }());
  return states;
}

// Each state gets its own game and store, so progress, coins and open screens cannot leak from one
// picture into the next. Returns 0 when every chosen state was written, else 1.
int RenderScreenStates(const ScreenRenderOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // The error code keeps this from throwing. It is not looked at, so a directory that could not be
  // made shows up as failed saves below.
  std::filesystem::create_directories(options.dir, ec);
  int failures = 0;
  for (const ScreenState& s : ScreenStates()) {
    // An empty list of names means all states.
    if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), s.name) == options.only.end())
      continue;
    GameOptions go;
    // A fixed seed instead of one from the clock, so that the random draws start alike in every
    // run.
    go.seed = 1;
    go.seedGiven = true;
    GameApp app(go, std::make_unique<MemoryPrefs>());
    std::string error;
    if (!app.OpenOffscreen(options.width, options.height, error)) {
      err << "pathpair-screens: " << error << "\n";
      // A surface that cannot be opened ends the whole run, while a picture that cannot be saved
      // is counted and the others still follow.
      return 1;
    }
    s.reach(app);
    // A frame of no length: it takes in what the state did last without moving any animation on.
    app.Backend().Frame(0);
    // An unchanged frame is not drawn again; a render always is.
    app.Backend().Renderer().Draw();
    // The state "pause" with the suffix "_small" in the directory "out" becomes
    // out/pause_small.png.
    const auto file = std::filesystem::path(options.dir) / (s.name + options.suffix + ".png");
    if (!app.Backend().SavePng(file)) {
      err << "pathpair-screens: cannot write " << file.string() << "\n";
      ++failures;
      continue;
    }
    out << file.string() << "\n";
  }
  return failures == 0 ? 0 : 1;
}
