/*
 * Builds the object trees of the game's screens and popups, binds their buttons to handler methods
 * and records what other code needs to reach later. BuildScreens drives it: a typical builder
 * makes a hidden root through AddScreen, fills it with UiKit pieces, stores the widgets its
 * component works with in that component's fields, then hands the component to the UiManager. The
 * shared inactive template holder has to exist before the builders that fill it. LayoutShopRows is
 * a separate step for the shop's lists, run once they hold rows. Positions are offsets from the
 * parent's centre, with y growing upwards.
 */
#include "content/Screens.h"

#include <string>
#include <vector>

#include "content/EconomyScene.h"
#include "content/GravityIntroScene.h"
#include "content/UiKit.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ui/AudioManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/ScreenFitting.h"
#include "game/ui/ShopPopup.h"
#include "game/ui/TileEffects.h"
#include "game/ui/UiManager.h"
#include "game/ui/WinScreen.h"

using namespace ui;

namespace {
// Of these three styles only kBody wraps, so text in kCaption or kValue has to fit its box on a
// single line.
constexpr LabelStyle kCaption{40, kInkSoft, Text::Font::Rounded, Text::Align::Center, false};
constexpr LabelStyle kValue{64, kInk, Text::Font::Rounded, Text::Align::Center, false};
constexpr LabelStyle kBody{44, kInk, Text::Font::Sans, Text::Align::Center, true};

// ScreenObject returns a root that is already inactive, so T is attached to a hidden object and
// the screen stays out of sight while its builder is still adding children and setting fields.
template <class T>
T* AddScreen(Scene& s, SceneObject* canvas, const char* name) {
  return ScreenObject(s, name, canvas)->AddComponent<T>();
}

// A full-screen page over its own picture.
void FullBackground(Scene& s, SceneObject* screen, const char* sprite) {
  // The last argument turns the safe-area limit off, so the picture reaches the canvas's real
  // edges while the controls above it can keep to the safe area.
  Pin(Img(s, "Background", screen, sprite, {}, {1080, 1920})->sceneObject(), Anchor::Edge::Stretch, false);
  // Full screens take every tap too: nothing under them can be pressed.
  screen->Find("Background")->AddComponent<Button>();
}

// Three stars in a row.
StarObj* MakeStars(Scene& s, SceneObject* parent, Vector3 pos, float side, float gap, float lift) {
  // The row is sized for three equal stars plus two gaps; the enlarged middle one is not counted.
  // With side 54 and gap 4 the centres are 58 apart, and the middle star, 64.8 wide, overlaps its
  // neighbours by about 1.4. With side 170 and gap 20 the centres are 190 apart and 3 units stay
  // free on each side.
  SceneObject* row = Obj(s, "Stars", parent, pos, {3 * side + 2 * gap, side + lift});
  StarObj* stars = row->AddComponent<StarObj>();
  stars->imgOn = "star_on";
  stars->imgOff = "star_off";
  const char* names[] = {"Star1", "Star2", "Star3"};
  for (int i = 0; i < 3; ++i) {
    // The middle star sits a little higher and larger, as on a podium.
    const bool middle = i == 1;
    const float sz = middle ? side * 1.2f : side;
    Image* img = Img(s, names[i], row, "star_off", {static_cast<float>(i - 1) * (side + gap), middle ? lift : 0, 0},
                     {sz, sz});
    img->preserveAspect = true;
    // Pushed from left to right, so index 0 is the left star and index 2 the right one. All start
    // with the "off" picture, the same one stored in imgOff.
    stars->imgStar.push_back(img);
  }
  return stars;
}

// Score and best score side by side, each under its caption.
struct ScoreLabels {
  Text* score;
  Text* best;
};
// Makes two columns centred at -dx and dx, each 320 wide, so dx has to exceed 160 to keep them
// apart. The win popup passes y 75 and dx 210: values at height 75, captions at 140, and 100 units
// free between the columns. The caller stores the two returned labels in its own component, which
// is how the numbers get updated.
ScoreLabels ScoreAndBest(Scene& s, SceneObject* panel, float y, float dx) {
  Label(s, "ScoreCaption", panel, "Score", {-dx, y + 65, 0}, {320, 60}, kCaption);
  Text* score = Label(s, "Score", panel, "0", {-dx, y, 0}, {320, 90}, kValue);
  Label(s, "BestCaption", panel, "Best", {dx, y + 65, 0}, {320, 60}, kCaption);
  Text* best = Label(s, "Best", panel, "0", {dx, y, 0}, {320, 90}, kValue);
  return {score, best};
}

// One audio switch: a round button showing its state, with a caption.
template <class Switch>
void AudioSwitch(Scene& s, SceneObject* panel, const char* name, const std::string& sprite, const char* caption,
                 Vector3 pos) {
  // The sprite argument is a stem: "btn_sound" gives "btn_sound_on" and "btn_sound_off", and both
  // pictures must exist. The button starts with the "on" one; imgSetting gives the switch the
  // image to change.
  Image* img = Img(s, name, panel, sprite + "_on", pos, {160, 160});
  img->preserveAspect = true;
  Switch* sw = img->sceneObject()->AddComponent<Switch>();
  sw->imgSetting = img;
  sw->spriteOn = sprite + "_on";
  sw->spriteOff = sprite + "_off";
  // The base class is named explicitly because sw has the derived type Switch while OnClick
  // belongs to AudioSwitchButton. Any type used for Switch must therefore derive from
  // AudioSwitchButton and have the three fields set above.
  img->sceneObject()->AddComponent<Button>()->Bind<AudioSwitchButton>(sw, &AudioSwitchButton::OnClick);
  Label(s, (std::string(name) + "Caption").c_str(), panel, caption, pos + Vector3(0, -115, 0), {240, 60}, kCaption);
}

// Sound and music switches side by side.
void AudioSwitches(Scene& s, SceneObject* panel, float y) {
  AudioSwitch<SoundButton>(s, panel, "SoundButton", "btn_sound", "Sound", {-140, y, 0});
  AudioSwitch<MusicButton>(s, panel, "MusicButton", "btn_music", "Music", {140, y, 0});
}

// Builds the home page as one column of separately placed children. A new child of the page must
// also be added to the PinBand list at the end, or it will stay put while the rest of the column
// moves and shrinks on other screen heights.
void BuildHome(Scene& s, SceneObject* canvas, UiManager* ui) {
  HomeScreen* home = AddScreen<HomeScreen>(s, canvas, "HomeScreen");
  SceneObject* o = home->sceneObject();
  FullBackground(s, o, "bg_0");
  Image* logo = Img(s, "Logo", o, "logo", {0, 500, 0}, {820, 520});
  logo->preserveAspect = true;
  Label(s, "Tagline", o, "Join the pairs, clear the board", {0, 190, 0}, {900, 70},
        {46, Color{0.36f, 0.27f, 0.42f, 1}, Text::Font::Rounded, Text::Align::Center, false});
  TextButton(s, "PlayButton", o, "btn_primary", "Play", {0, -40, 0}, {560, 170}, 80)->Bind(home, &HomeScreen::OnPlayClick);
  TextButton(s, "LevelsButton", o, "btn_secondary", "Levels", {0, -250, 0}, {480, 140}, 60)
      ->Bind(home, &HomeScreen::OnClickSelectLevel);
  // Round buttons above the banner strip.
  IconButton(s, "SettingsButton", o, "btn_settings", {-300, -500, 0}, {150, 150})
      ->Bind(home, &HomeScreen::OnClickSetting);
  IconButton(s, "SpinButton", o, "btn_round", {0, -500, 0}, {150, 150})->Bind(home, &HomeScreen::OnClickSpin);
  // The wheel is a child of the button, not of the page, so it follows the button when the band is
  // laid out and needs no entry in the list below.
  Img(s, "Icon", o->Find("SpinButton"), "wheel_icon", {}, {104, 104})->preserveAspect = true;
  IconButton(s, "ShopButton", o, "btn_shop", {300, -500, 0}, {150, 150})->Bind(home, &HomeScreen::OnClickShop);
  constexpr LabelStyle kUnder{40, Color{0.36f, 0.27f, 0.42f, 1}, Text::Font::Rounded, Text::Align::Center, false};
  Label(s, "SettingsCaption", o, "Settings", {-300, -615, 0}, {260, 60}, kUnder);
  Label(s, "SpinCaption", o, "Lucky spin", {0, -615, 0}, {260, 60}, kUnder);
  Label(s, "ShopCaption", o, "Shop", {300, -615, 0}, {260, 60}, kUnder);
  // Between the coins at the top and the banner's strip at the bottom: a
  // shorter screen shrinks the whole column, as much as the game's header
  // and help row (and the coins above it); a taller one keeps it centred.
  PinBand(o,
          {"Logo", "Tagline", "PlayButton", "LevelsButton", "SettingsButton", "SpinButton", "ShopButton",
           "SettingsCaption", "SpinCaption", "ShopCaption"},
          kBannerTop, kTopBandBottom, true);
  ui->homeScreen = home;
}

// Builds the level page and two samples, a level button and a chapter header. The samples go under
// `templates`, which BuildScreens has already made inactive, so they never show on the page
// themselves; the component gets pointers to them along with the grid's measures.
SelectLevelScreen* BuildSelectLevel(Scene& s, SceneObject* canvas, UiManager* ui, SceneObject* templates) {
  SelectLevelScreen* sel = AddScreen<SelectLevelScreen>(s, canvas, "SelectLevelScreen");
  SceneObject* o = sel->sceneObject();
  FullBackground(s, o, "bg_1");
  Img(s, "Header", o, "panel", {0, 820, 0}, {1000, 180}, kPanelSlice);
  IconButton(s, "BackButton", o, "btn_back", {-400, 820, 0}, {130, 130})->Bind(sel, &SelectLevelScreen::OnClickBack);
  Label(s, "Title", o, "Levels", {-60, 820, 0}, {360, 120}, {76, kInk, Text::Font::Rounded, Text::Align::Center, false});
  // The stars earned over the whole catalogue, at the right of the header.
  Img(s, "StarIcon", o, "star_on", {205, 820, 0}, {76, 76})->preserveAspect = true;
  sel->textStarTotal = Label(s, "StarTotal", o, "0/0", {345, 820, 0}, {190, 80},
                             {46, kInk, Text::Font::Rounded, Text::Align::Left, false});
  for (const char* name : {"Header", "BackButton", "Title", "StarIcon", "StarTotal"}) Pin(o->Find(name), Anchor::Edge::Top);

  // The list: a clipped scroll view whose content is the grid of buttons.
  // Under it the strip where a press on a locked level says what opens it.
  // No panel behind the list: each chapter brings its own tinted back (one
  // large translucent layer less to blend in every frame of a scroll).
  // The clip sits inside the panel's rounded rim.
  SceneObject* view = Obj(s, "LevelList", o, {0, -30, 0}, {940, 1320});
  // The list takes the height between the header and the foot.
  Pin(view, Anchor::Edge::Stretch);
  // The mask clips the content to the view's rectangle, and the ScrollView on the same object
  // moves that content.
  view->AddComponent<RectMask>();
  ScrollView* scroll = view->AddComponent<ScrollView>();
  // The content's origin sits at the top of the view: half of its 1320 height is 660, less a 10
  // unit margin. Its height starts at 0 because no levels have been placed yet, and items hang
  // downwards from the origin.
  SceneObject* content = Obj(s, "Content", view, {0, 660 - 10, 0}, {920, 0});
  scroll->content = content;
  sel->scroll = scroll;
  sel->levelItemParent = content;
  // Four columns of 230 fill the content's width of 920 exactly, so changing one of these numbers
  // means changing the others. The sample cell is 210 by 250, which leaves 20 units between
  // neighbours in both directions.
  sel->columns = 4;
  sel->cellSize = {230, 270};

  // One level button.
  SceneObject* cell = Obj(s, "LevelItem", templates, {}, {210, 250});
  LevelItem* item = cell->AddComponent<LevelItem>();
  item->group = cell->AddComponent<CanvasGroup>();
  Image* face = Img(s, "Face", cell, "level_cell", {0, 30, 0}, {190, 190}, 30);
  face->sceneObject()->AddComponent<Button>()->Bind(item, &LevelItem::OnClick);
  item->textLevel = Label(s, "Number", face->sceneObject(), "1", {0, 6, 0}, {170, 110},
                          {72, kWhite, Text::Font::Rounded, Text::Align::Center, false});
  // The lock cover has the face's exact place and size and is created after it, so it hides the
  // number while active. It has no handler of its own; the face's button is the only one bound in
  // the cell.
  SceneObject* lock = Img(s, "Lock", cell, "level_cell_locked", {0, 30, 0}, {190, 190}, 30)->sceneObject();
  Img(s, "LockIcon", lock, "lock", {0, 6, 0}, {96, 96})->preserveAspect = true;
  item->lockObj = lock;
  // The stars come last so that they are drawn over the face. The face ends at height -65, while
  // the raised middle star reaches about -57.6 and so overlaps its lower rim a little.
  item->star = MakeStars(s, cell, {0, -98, 0}, 54, 4, 8);
  item->shake = cell->AddComponent<TileShake>();
  item->shake->amplitude = 14;
  sel->levelItemTemplate = item;

  // A chapter's header and the tinted back of its levels.
  SceneObject* chapter = Obj(s, "Chapter", templates, {}, {900, sel->chapterHeaderHeight});
  chapter->AddComponent<CanvasGroup>();
  // The tint is created before the band and the labels so that it lies behind them. It starts at
  // the header's height and, at 920, is as wide as the list's content, 20 more than the chapter
  // object itself.
  Img(s, "Tint", chapter, "panel", {}, {920, sel->chapterHeaderHeight}, kPanelSlice);
  Img(s, "Band", chapter, "panel_dark", {0, -4, 0}, {880, 100}, 36);
  Label(s, "Title", chapter, "Chapter 1", {-200, -2, 0}, {380, 76},
        {52, kWhite, Text::Font::Rounded, Text::Align::Left, false});
  Label(s, "Range", chapter, "Levels 1-20", {70, -4, 0}, {260, 60},
        {36, Color{0.85f, 0.82f, 0.92f, 1}, Text::Font::Rounded, Text::Align::Left, false});
  Img(s, "StarIcon", chapter, "star_on", {250, -4, 0}, {64, 64})->preserveAspect = true;
  Label(s, "Stars", chapter, "0/60", {355, -2, 0}, {150, 64},
        {42, kGold, Text::Font::Rounded, Text::Align::Left, false});
  sel->chapterTemplate = chapter;
  // Soft tints, one chapter after another: dawn, meadow, sea, dusk, sand.
  sel->chapterTints = {Color{1.0f, 0.86f, 0.78f, 0.75f}, Color{0.80f, 0.93f, 0.78f, 0.75f},
                       Color{0.76f, 0.89f, 0.97f, 0.75f}, Color{0.88f, 0.82f, 0.96f, 0.75f},
                       Color{0.98f, 0.93f, 0.76f, 0.75f}};

  // What a press on a locked level says, over the foot of the list.
  SceneObject* message = Img(s, "LockedMessage", o, "panel_dark", {0, -800, 0}, {880, 104}, 40)->sceneObject();
  sel->lockedText = Label(s, "Text", message, "", {0, 0, 0}, {820, 76},
                          {44, kWhite, Text::Font::Rounded, Text::Align::Center, false});
  // The strip starts hidden with an empty text. The component holds both the strip and its label,
  // so it can fill in the words before showing them.
  message->SetActive(false);
  Pin(message, Anchor::Edge::Bottom);
  sel->lockedMessage = message;
  ui->selectLevelScreen = sel;
  return sel;
}

// Builds the win popup and returns its component as well as registering it, because BuildScreens
// also passes it on in its references. The texts here are placeholders; the labels that change
// with the result are kept in the component's fields.
WinScreen* BuildWin(Scene& s, SceneObject* canvas, UiManager* ui) {
  WinScreen* win = AddScreen<WinScreen>(s, canvas, "WinPopup");
  PopupFrame f = MakePopupFrame(s, win->sceneObject(), {920, 1380}, "Level clear!");
  SceneObject* p = f.panel;
  win->level = Label(s, "Level", p, "Level: 1", {0, 480, 0}, {600, 80}, {52, kInkSoft});
  win->starObj = MakeStars(s, p, {0, 300, 0}, 170, 20, 40);
  const ScoreLabels winScores = ScoreAndBest(s, p, 75, 210);
  win->score = winScores.score;
  win->bestScore = winScores.best;

  SceneObject* coins = Img(s, "Coins", p, "panel_dark", {0, -60, 0}, {620, 120}, 36)->sceneObject();
  Img(s, "CoinIcon", coins, "coin", {-240, 0, 0}, {84, 84})->preserveAspect = true;
  win->textCoin = Label(s, "CoinText", coins, "0 (+0)", {40, 0, 0}, {460, 90},
                        {56, kGold, Text::Font::Rounded, Text::Align::Center, false});

  SceneObject* fairy = Obj(s, "FairyUnlock", p, {0, -260, 0}, {800, 220});
  Label(s, "FairyCaption", fairy, "New fairy unlocked!", {-110, 0, 0}, {520, 70},
        {46, kInk, Text::Font::Rounded, Text::Align::Center, false});
  // The fairy's template is small; the holder shows it large.
  SceneObject* holder = Obj(s, "FairyParent", fairy, {270, 0, 0}, {200, 200});
  // Scale applies to whatever is put under the holder: a picture 60 units wide shows 180 wide. It
  // does not change z.
  holder->localScale = Vector3(3, 3, 1);
  // The whole group is hidden, caption and holder together, so switching this one object on is
  // enough to show both.
  fairy->SetActive(false);
  win->fairyUnlockGroup = fairy;
  win->fairyUnlockParent = holder;

  TextButton(s, "HomeButton", p, "btn_neutral", "Home", {-300, -545, 0}, {230, 140}, 50)
      ->Bind(win, &WinScreen::OnClickHome);
  win->videoButton =
      IconTextButton(s, "VideoButton", p, "btn_secondary", "icon_video", "+150", {-30, -545, 0}, {270, 140}, 50);
  win->videoButton->Bind(win, &WinScreen::OnClickVideo);
  // The three buttons differ in width, so their centres are uneven on purpose: Home spans -415 to
  // -185, the video button -165 to 105 and Next 130 to 410. Widening one means moving its
  // neighbours.
  Button* next = TextButton(s, "NextButton", p, "btn_primary", "Next", {270, -545, 0}, {280, 160}, 64);
  next->Bind(win, &WinScreen::OnNextLevelClick);
  win->nextButton = next->sceneObject();
  ui->winPopup = win;
  return win;
}

// Builds the lose popup. The reason row is a picture and a line that belong together, and both are
// kept in the component so that they can be changed as a pair.
void BuildLose(Scene& s, SceneObject* canvas, UiManager* ui) {
  LoseScreen* lose = AddScreen<LoseScreen>(s, canvas, "LosePopup");
  PopupFrame f = MakePopupFrame(s, lose->sceneObject(), {900, 1000}, "Level failed");
  SceneObject* p = f.panel;
  lose->level = Label(s, "Level", p, "Level: 1", {0, 285, 0}, {600, 80}, {52, kInkSoft});
  // What ended the level: its picture and a line.
  SceneObject* why = Img(s, "Reason", p, "panel", {0, 170, 0}, {740, 116}, 36)->sceneObject();
  why->GetComponent<Image>()->color = Color{1.0f, 0.86f, 0.80f, 1};
  lose->reasonIcon = Img(s, "ReasonIcon", why, "clock", {-300, 2, 0}, {88, 88});
  lose->reasonIcon->preserveAspect = true;
  // The starting text is the component's own clock message, matching the clock picture set above,
  // so the row is consistent even before a reason is assigned.
  lose->reason = Label(s, "ReasonText", why, LoseScreen::textClock, {50, 0, 0}, {580, 80},
                       {50, Color{0.75f, 0.20f, 0.18f, 1}, Text::Font::Rounded, Text::Align::Center, false});
  const ScoreLabels loseScores = ScoreAndBest(s, p, -10, 200);
  lose->score = loseScores.score;
  lose->bestScore = loseScores.best;
  IconTextButton(s, "SkipButton", p, "btn_secondary", "icon_video", "Skip level", {0, -165, 0}, {600, 140}, 54)
      ->Bind(lose, &LoseScreen::OnClickVideo);
  TextButton(s, "HomeButton", p, "btn_neutral", "Home", {-170, -345, 0}, {300, 140}, 54)
      ->Bind(lose, &LoseScreen::OnClickHome);
  TextButton(s, "ReplayButton", p, "btn_primary", "Retry", {170, -345, 0}, {300, 150}, 60)
      ->Bind(lose, &LoseScreen::OnClickReplay);
  ui->losePopup = lose;
}

// Builds the pause popup. Its buttons sit at fixed heights, so hiding the skip button through the
// stored object leaves a gap in the column; nothing here moves the others up.
void BuildPause(Scene& s, SceneObject* canvas, UiManager* ui) {
  PauseScreen* pause = AddScreen<PauseScreen>(s, canvas, "PausePopup");
  PopupFrame f = MakePopupFrame(s, pause->sceneObject(), {900, 1380}, "Paused");
  SceneObject* p = f.panel;
  pause->textvideoToSkipLevel = "Watch a video to skip this level?";
  TextButton(s, "ContinueButton", p, "btn_primary", "Continue", {0, 395, 0}, {600, 160}, 64)
      ->Bind(pause, &PauseScreen::OnClickContinue);
  TextButton(s, "ReplayButton", p, "btn_secondary", "Restart", {0, 220, 0}, {600, 140}, 56)
      ->Bind(pause, &PauseScreen::OnClickReplay);
  Button* skip = IconTextButton(s, "SkipButton", p, "btn_secondary", "icon_video", "Skip level", {0, 60, 0},
                                {600, 140}, 56);
  skip->Bind(pause, &PauseScreen::OnClickSkipLevel);
  pause->skipButton = skip->sceneObject();
  // The given height is the centre of the round buttons. They span -200 to -40 and their captions
  // reach down to -265, so the row fits between the skip button, which ends at -10, and the next
  // row, which starts at -330.
  AudioSwitches(s, p, -120);
  TextButton(s, "HowToPlayButton", p, "btn_neutral", "How to play", {-165, -395, 0}, {320, 130}, 44)
      ->Bind(pause, &PauseScreen::OnClickHowToPlay);
  TextButton(s, "RateButton", p, "btn_neutral", "Rate us", {165, -395, 0}, {320, 130}, 44)
      ->Bind(pause, &PauseScreen::OnClickRate);
  TextButton(s, "HomeButton", p, "btn_neutral", "Home", {0, -550, 0}, {400, 130}, 52)
      ->Bind(pause, &PauseScreen::OnClickHome);
  ui->pausePopup = pause;
}

// Builds the settings popup with the same audio switches as the pause popup. These are separate
// objects on a second panel, so each popup's switches have to show the current state for
// themselves.
void BuildSettings(Scene& s, SceneObject* canvas, UiManager* ui) {
  SettingScreen* set = AddScreen<SettingScreen>(s, canvas, "SettingPopup");
  PopupFrame f = MakePopupFrame(s, set->sceneObject(), {860, 900}, "Settings");
  SceneObject* p = f.panel;
  // The panel's half size is 430 by 450 and the button's is 55, so this position leaves 25 units
  // to both the right and the top edge. A change of panel size needs a new position here.
  IconButton(s, "CloseButton", p, "btn_close", {350, 370, 0}, {110, 110})->Bind(set, &SettingScreen::OnClickQuit);
  AudioSwitches(s, p, 170);
  TextButton(s, "HowToPlayButton", p, "btn_secondary", "How to play", {0, -110, 0}, {600, 140}, 56)
      ->Bind(set, &SettingScreen::OnClickHowToPlay);
  TextButton(s, "RateButton", p, "btn_neutral", "Rate us", {0, -275, 0}, {600, 130}, 52)
      ->Bind(set, &SettingScreen::OnClickRate);
  // No page of ours to link to yet: the link stays empty and the object hidden.
  SceneObject* link = Obj(s, "MoreGames", p, {0, -380, 0}, {600, 100});
  link->AddComponent<ShowLinkGame>();
  link->SetActive(false);
  ui->settingPopup = set;
}

// The drawn example of the rule: two cherries joined by a path with two turns,
// around tiles that block the straight way.
void HowToPlayExample(Scene& s, SceneObject* parent, Vector3 pos) {
  constexpr int kCols = 6, kRows = 4;
  constexpr float kCell = 104;
  SceneObject* board = Img(s, "Example", parent, "panel_dark", pos, {kCols * kCell + 40, kRows * kCell + 40}, 30)
                           ->sceneObject();
  // Turns a column and row into a point relative to the board's centre, with row 0 at the bottom.
  // For example, (1, 0) gives (-156, -156) and (4, 2) gives (156, 52).
  auto at = [&](int c, int r) {
    return Vector3((static_cast<float>(c) - (kCols - 1) / 2.0f) * kCell, (static_cast<float>(r) - (kRows - 1) / 2.0f) * kCell, 0);
  };
  // The path first, so the tiles sit on it: up from A, across, down to B.
  struct Leg {
    int c0, r0, c1, r1;
  };
  // Each leg starts in the cell where the last one ended. The cells between the two end tiles must
  // stay free in the tile list below, or the picture would contradict the rule it explains.
  const Leg legs[] = {{1, 0, 1, 2}, {1, 2, 4, 2}, {4, 2, 4, 0}};
  constexpr float kLine = 26;
  for (const Leg& l : legs) {
    const Vector3 a = at(l.c0, l.r0), b = at(l.c1, l.r1);
    // Adding the line's thickness to both sides gives a straight leg its width and also extends it
    // by half a thickness past each end, so legs meet in full square corners. The middle leg
    // covers 312 units and becomes 338 by 26. This works only for horizontal and vertical legs.
    const float w = std::abs(b.x - a.x) + kLine, h = std::abs(b.y - a.y) + kLine;
    Image* seg = Img(s, "PathLeg", board, "white", (a + b) * 0.5f, {w, h});
    seg->color = Color{1.0f, 0.784f, 0.239f, 0.95f};
  }
  struct Tile {
    int c, r;
    const char* pic;
  };
  // The first two entries are the pair that the path joins. Every picture occurs exactly twice, as
  // on a board that can be cleared.
  const Tile tiles[] = {{1, 0, "emoji:1F352"}, {4, 0, "emoji:1F352"}, {2, 0, "emoji:1F34B"}, {3, 0, "emoji:1F347"},
                        {2, 1, "emoji:1F41F"}, {3, 1, "emoji:1F422"}, {0, 0, "emoji:1F347"}, {5, 0, "emoji:1F34B"},
                        {0, 3, "emoji:1F41F"}, {5, 3, "emoji:1F422"}, {0, 1, "emoji:1F98B"}, {5, 1, "emoji:1F98B"}};
  for (const Tile& t : tiles) {
    SceneObject* tile = Img(s, "Tile", board, "tile_frame", at(t.c, t.r), {kCell - 8, kCell - 8})->sceneObject();
    Img(s, "Picture", tile, t.pic, {0, 3, 0}, {(kCell - 8) * 0.8f, (kCell - 8) * 0.8f})->preserveAspect = true;
    if (t.pic == tiles[0].pic && (t.c == 1 || t.c == 4))
      Img(s, "Selected", tile, "tile_selected", {}, {kCell - 8, kCell - 8});
  }
  // The corners of the path.
  for (Vector3 corner : {at(1, 2), at(4, 2)}) Img(s, "Turn", board, "path_dot", corner, {44, 44});
}

// Builds the help popup. The rule, the example and the goal are packed closely: the rule's box
// ends at 305, the example spans 288 to -168 and the goal starts at -185, leaving 17 units between
// them. A taller box or board needs the others moved.
void BuildHowToPlay(Scene& s, SceneObject* canvas, UiManager* ui) {
  HowToPlay* how = AddScreen<HowToPlay>(s, canvas, "HowToPlay");
  PopupFrame f = MakePopupFrame(s, how->sceneObject(), {960, 1560}, "How to play");
  SceneObject* p = f.panel;
  Label(s, "Rule", p,
        "Tap two tiles with the same picture. They match when a line with at most two turns joins them, "
        "through empty cells or around the edge of the board.",
        {0, 450, 0}, {840, 290}, kBody);
  // Each paragraph has room for a fifth line: a small phone's letters wrap
  // sooner than the canvas's.
  HowToPlayExample(s, p, {0, 60, 0});
  Label(s, "Goal", p,
        "Clear the board before the clock runs out. Match a bomb tile before its count ends; a hammer tile "
        "strikes one more pair.",
        {0, -330, 0}, {840, 290}, kBody);
  TextButton(s, "CloseButton", p, "btn_primary", "Got it!", {0, -590, 0}, {440, 150}, 60)
      ->Bind(how, &HowToPlay::OnClickClose);
  ui->howtoplay = how;
}

// Builds the shop's frame, tabs and empty lists. The rows themselves are not made here: the
// returned references tell the caller where to put them and where to keep their templates.
ShopSceneRefs BuildShop(Scene& s, SceneObject* canvas, UiManager* ui) {
  ShopSceneRefs refs;
  ShopPopup* shop = AddScreen<ShopPopup>(s, canvas, "ShopScreen");
  PopupFrame f = MakePopupFrame(s, shop->sceneObject(), {960, 1560}, "Shop");
  SceneObject* p = f.panel;
  IconButton(s, "CloseButton", p, "btn_close", {390, 690, 0}, {110, 110})->Bind(shop, &ShopPopup::Close);
  TabManager* tabs = Obj(s, "Tabs", p, {0, 530, 0}, {900, 120})->AddComponent<TabManager>();
  SceneObject* pages = Obj(s, "Pages", p, {0, -130, 0}, {900, 1180});
  Img(s, "PagesBack", pages, "panel", {}, {900, 1180}, 36)->color = Color{0.90f, 0.85f, 0.78f, 1};
  struct TabSpec {
    const char* name;
    const char* page;
    SceneObject** rows;
  };
  // Each entry holds the address of a field in refs, so the loop below can store its list straight
  // into the right one. The addresses are used only inside this function, before refs is returned
  // by value.
  const TabSpec specs[] = {{"Coins", "ItemsPage", &refs.coinsRows},
                           {"Videos", "VideoPage", &refs.videoRows},
                           {"Fairies", "FairyPage", &refs.fairyRows}};
  // Tab centres run -295, 0 and 295. With faces 280 wide that leaves 15 units between tabs and
  // keeps the row within the strip's 900. A fourth tab would not fit at this step.
  float x = -295;
  for (const TabSpec& t : specs) {
    Image* face = Img(s, t.name, tabs->sceneObject(), "tab_off", {x, 0, 0}, {280, 110}, 30);
    TabButton* tab = face->sceneObject()->AddComponent<TabButton>();
    tab->TabName = t.name;
    tab->tabImage = face;
    tab->selectedSprite = "tab_on";
    tab->unSelectedSprite = "tab_off";
    tab->tabNameText = Label(s, "Label", face->sceneObject(), t.name, {0, 2, 0}, {250, 80},
                             {46, kWhite, Text::Font::Rounded, Text::Align::Center, false});
    face->sceneObject()->AddComponent<Button>()->Bind(tab, &TabButton::OnClick);
    // All pages share one place and size, so only one should be visible at a time. Each tab gets
    // its own page's panel for that purpose.
    SceneObject* page = Obj(s, t.page, pages, {}, {880, 1160});
    tab->tabPanel = page->AddComponent<TabPanel>();
    page->AddComponent<RectMask>();
    ScrollView* list = page->AddComponent<ScrollView>();
    // The rows hang from 10 units below the page's top edge, half of 1160 being 580. They must
    // stay a direct child of the page that carries the ScrollView, because LayoutShopRows finds
    // the list through the parent.
    SceneObject* rows = Obj(s, "Rows", page, {0, 580 - 10, 0}, {840, 0});
    list->content = rows;
    *t.rows = rows;
    tabs->listTab.push_back(tab);
    x += 295;
  }
  // The index follows the order in which the loop filled listTab, so 0 is "Coins". Reordering the
  // specs changes which tab opens first.
  tabs->defaultTabIndex = 0;
  shop->tabManager = tabs;
  refs.rowTemplates = Obj(s, "RowTemplates", shop->sceneObject());
  refs.rowTemplates->SetActive(false);
  refs.shop = shop;
  ui->shopScreen = shop;
  return refs;
}

// Builds the popup that offers a reward for a video. The message label starts empty and is kept in
// the component, since the wording depends on what is being offered.
void BuildVideoOffer(Scene& s, SceneObject* canvas, UiManager* ui) {
  ConfirmVideo* video = AddScreen<ConfirmVideo>(s, canvas, "PopupVideo");
  PopupFrame f = MakePopupFrame(s, video->sceneObject(), {860, 820}, "Free reward");
  SceneObject* p = f.panel;
  SceneObject* disc = Img(s, "VideoBadge", p, "btn_round", {0, 150, 0}, {170, 170})->sceneObject();
  Img(s, "VideoIcon", disc, "icon_video", {0, 4, 0}, {110, 110})->preserveAspect = true;
  video->textConfirm = Label(s, "Text", p, "", {0, -35, 0}, {760, 150}, kBody);
  TextButton(s, "CancelButton", p, "btn_neutral", "No thanks", {-185, -265, 0}, {340, 140}, 46)
      ->Bind(video, &ConfirmVideo::OnClickCancel);
  IconTextButton(s, "OkButton", p, "btn_primary", "icon_video", "Watch", {185, -265, 0}, {340, 150}, 50)
      ->Bind(video, &ConfirmVideo::OnClickOK);
  ui->popupvideo = video;
}

void BuildConfirm(Scene& s, SceneObject* canvas, UiManager* ui) {
  ConfirmPopup* popup = AddScreen<ConfirmPopup>(s, canvas, "ConfirmPopup");
  // The placeholder title must not be empty: MakePopupFrame creates a title label only for
  // non-empty text, and the component needs that label to set its own titles.
  PopupFrame f = MakePopupFrame(s, popup->sceneObject(), {860, 720}, "Title");
  SceneObject* p = f.panel;
  popup->textTitle = f.title;
  popup->textConfirm = Label(s, "Body", p, "", {0, 50, 0}, {760, 200}, kBody);
  Button* cancel = TextButton(s, "CancelButton", p, "btn_neutral", "Cancel", {-190, -230, 0}, {330, 140}, 52);
  cancel->Bind(popup, &ConfirmPopup::OnClickCancel);
  popup->cancelButton = cancel->sceneObject();
  Button* ok = TextButton(s, "OkButton", p, "btn_primary", "OK", {190, -230, 0}, {330, 150}, 60);
  ok->Bind(popup, &ConfirmPopup::OnClickOK);
  popup->okButton = ok->sceneObject();
  // With both buttons shown, OK belongs at 190, the same x it was built at above; when cancel is
  // hidden it belongs at 0, the panel's centre. Moving the button means changing this value too.
  popup->okXWithCancel = 190;
  popup->okXAlone = 0;
  ui->confirmPopup = popup;
}

// Builds the debug panel outside the usual path: the holder comes from Obj instead of AddScreen,
// so it is not made inactive here, and it goes to the caller rather than to the UiManager.
SceneObject* BuildDebugMenu(Scene& s, SceneObject* canvas) {
  SceneObject* holder = Obj(s, "DebugMenu", canvas, {}, {1080, 1920});
  Pin(holder, Anchor::Edge::Stretch, false);
  DebugMenu* menu = holder->AddComponent<DebugMenu>();
  SceneObject* panel = Img(s, "DebugPanel", holder, "panel_dark", {0, 0, 0}, {900, 1200}, kPanelSlice)->sceneObject();
  SceneObject* list = Obj(s, "Buttons", panel, {0, 0, 0}, {800, 1100});
  SceneObject* tmpl = Obj(s, "DebugButtonTemplate", holder, {}, {600, 110});
  // Only the sample button is hidden. A copy made from it has to be activated before it shows.
  tmpl->SetActive(false);
  DebugButton* button = tmpl->AddComponent<DebugButton>();
  button->lbText = Label(s, "Label", tmpl, "", {}, {560, 90}, {44, kWhite});
  menu->debugMenu = panel;
  menu->debugPanel = panel;
  menu->parent = list;
  menu->buttonTemplate = button;
  return holder;
}
}  // namespace

// Calls the builders in drawing order: later children of the canvas lie over earlier ones, so the
// confirm popup covers the shop and the debug menu covers them all. Keep that in mind when adding
// a screen or moving a call.
ScreenSceneRefs BuildScreens(Scene& scene, SceneObject* canvas, UiManager* ui) {
  ScreenSceneRefs refs;
  refs.canvas = canvas;
  SceneObject* templates = ui::Obj(scene, "ScreenTemplates", canvas);
  // The holder is made inactive before anything is built in it, so the level and intro samples are
  // hidden through their parent without being switched off one by one.
  templates->SetActive(false);
  BuildHome(scene, canvas, ui);
  refs.selectLevel = BuildSelectLevel(scene, canvas, ui, templates);
  refs.spinScreen = BuildSpinScreen(scene, canvas, ui)->sceneObject();
  refs.win = BuildWin(scene, canvas, ui);
  BuildLose(scene, canvas, ui);
  BuildPause(scene, canvas, ui);
  BuildSettings(scene, canvas, ui);
  refs.shop = BuildShop(scene, canvas, ui);
  BuildHowToPlay(scene, canvas, ui);
  BuildGravityIntro(scene, canvas, ui, templates);
  BuildVideoOffer(scene, canvas, ui);
  BuildConfirm(scene, canvas, ui);
  // The banner's place: a strip along the bottom edge, shown by the ads.
  refs.bannerStrip = ui::Obj(scene, "BannerStrip", canvas, {0, -875, 0}, {1080, 170});
  refs.bannerStrip->SetActive(false);
  // At its authored place the strip spans -960 to -790, flush with the bottom of the 1920 canvas;
  // the pin keeps it at the bottom edge when the real height differs.
  Pin(refs.bannerStrip, Anchor::Edge::Bottom);
  refs.debugMenu = BuildDebugMenu(scene, canvas);
  return refs;
}

// Must be called again whenever rows are added, removed, shown or hidden, since nothing here
// watches for changes. With a height of 200 and the second of three rows inactive, the other two
// land at -100 and -300 and the list becomes 400 high. A null `rows` is ignored.
void LayoutShopRows(SceneObject* rows, float rowHeight) {
  if (!rows) return;
  float y = -rowHeight / 2;
  int count = 0;
  for (size_t i = 0; i < rows->ChildCount(); ++i) {
    SceneObject* row = rows->Child(i);
    // activeSelf looks at the row's own flag, so the layout also works while the shop or the page
    // around it is closed. Skipped rows keep their old position.
    if (!row->activeSelf()) continue;
    row->localPosition = Vector3(0, y, 0);
    y -= rowHeight;
    ++count;
  }
  rows->size.y = static_cast<float>(count) * rowHeight;
  // The scroll range is a separate value from the size of the rows, so it has to be updated too or
  // the list would scroll by its old height. With no active rows both become 0.
  if (SceneObject* page = rows->parent())
    if (ScrollView* list = page->GetComponent<ScrollView>()) list->contentHeight = rows->size.y;
}
