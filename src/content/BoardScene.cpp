#include "content/BoardScene.h"

#include <cstdio>

#include "content/EconomyScene.h"
#include "content/PictureTable.h"
#include "engine/Audio.h"
#include "engine/Visuals.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/economy/FairyManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BoardFit.h"
#include "game/ui/EffectLifetime.h"
#include "game/ui/FlightVeil.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HudChips.h"
#include "game/ui/LowTimeWarning.h"
#include "game/ui/PoolObjectManager.h"
#include "game/ui/TileEffects.h"
#include "content/UiKit.h"

namespace {
SceneObject* MakeHammerTemplate(Scene& scene, SceneObject* templates) {
  SceneObject* hammer = ui::Obj(scene, "Hammer", templates, {}, {120, 120});
  hammer->AddComponent<Image>()->sprite = "hammer";
  HammerAnimation* anim = hammer->AddComponent<HammerAnimation>();
  SceneObject* strike = ui::Img(scene, "Strike", hammer, "fx_hammer_strike", {}, {160, 160})->sceneObject();
  strike->SetActive(false);
  anim->hitEffect = strike;
  hammer->AddComponent<HammerItem>()->hammerAnim = anim;
  return hammer;
}

Node* MakeCellTemplate(Scene& scene, SceneObject* templates, SceneObject* hammerTemplate) {
  SceneObject* cell = ui::Obj(scene, "Node", templates, {}, {kCellSize, kCellSize});
  Node* node = cell->AddComponent<Node>();
  node->m_Width = kCellSize;
  node->m_Height = kCellSize;
  // A tap on the cell selects its tile; a cell without one takes no tap.
  cell->AddComponent<Button>()->Bind(node, &Node::OnClick, &Node::TakesTap);

  // Everything a tile shows lives in its content group, so a removed tile
  // hides its selection, hint, bomb and hammer marks with its picture.
  SceneObject* content = ui::Obj(scene, "Content", cell, {}, {kCellSize, kCellSize});
  content->AddComponent<TileShake>();
  ui::Img(scene, "Frame", content, "tile_frame", {}, {96, 96});
  node->nodeParent = content;
  // The picture at about 80 % of the card, a little above its lower edge.
  node->imgItem = ui::Img(scene, "Picture", content, "", {0, 3, 0}, {76, 76});
  node->imgItem->preserveAspect = true;
  node->selectedObj = ui::Img(scene, "Selected", content, "tile_selected", {}, {108, 108})->sceneObject();
  node->selectedObj->SetActive(false);
  Image* hint = ui::Img(scene, "Hint", content, "tile_hint", {}, {112, 112});
  Pulse* pulse = hint->sceneObject()->AddComponent<Pulse>();
  pulse->group = hint->sceneObject()->AddComponent<CanvasGroup>();
  node->suggestObj = hint->sceneObject();
  node->suggestObj->SetActive(false);
  // Marks in the top corners, small enough to leave the picture readable on
  // the smallest cells: the hammer at the left, the bomb's seconds at the
  // right, its fill along the lower edge.
  node->hammerObject = ui::Img(scene, "HammerMark", content, "hammer_mark", {-27, 27, 0}, {46, 46})->sceneObject();
  node->hammerObject->SetActive(false);

  // The bomb's clock sits on its marker: a hidden marker stops the count.
  SceneObject* bomb = ui::Obj(scene, "Bomb", content, {}, {kCellSize, kCellSize});
  BomItem* bomItem = bomb->AddComponent<BomItem>();
  SceneObject* clockAt = ui::Obj(scene, "Clock", bomb, {}, {kCellSize, kCellSize});
  CooldownTimer* bombClock = clockAt->AddComponent<CooldownTimer>();
  Image* fill = ui::Img(scene, "Fill", clockAt, "bomb_fill", {0, -41, 0}, {78, 12});
  fill->filled = true;
  fill->sliceBorder = 6;
  bombClock->img = fill;
  SceneObject* badgeAt = ui::Obj(scene, "BadgeGroup", clockAt, {24, 26, 0}, {50, 36});
  Image* badge = ui::Img(scene, "Badge", badgeAt, "bomb_badge", {}, {50, 36});
  badge->sliceBorder = 18;
  Text* seconds = ui::Obj(scene, "Seconds", badgeAt, {0, 0, 0}, {46, 34})->AddComponent<Text>();
  seconds->text = "0";
  // Inside the cell also when the tile is selected and lifts; three digits
  // (a bomb clock of 100 s or more) fit the badge at this size.
  seconds->fontSize = 24;
  seconds->color = ui::kWhite;
  bombClock->lbTime = seconds;
  bomItem->bomTimer = bombClock;
  LowTimeWarning* bombWarning = clockAt->AddComponent<LowTimeWarning>();
  bombWarning->timer = bombClock;
  bombWarning->face = badge;
  bombWarning->normalSprite = "bomb_badge";
  bombWarning->lowSprite = "bomb_badge_low";
  // The badge pulses, its seconds stay: they keep inside the cell.
  bombWarning->pulseTarget = badge->sceneObject();
  bombWarning->pulseScale = 0.22f;
  bomb->SetActive(false);
  node->bomItem = bomItem;

  node->blockGroup = ui::Img(scene, "Block", cell, "block", {}, {98, 98})->sceneObject();
  node->blockGroup->SetActive(false);
  node->hammerTemplate = hammerTemplate;
  return node;
}

// A piece of the soft line a match leaves along its path.
SceneObject* MakePathTrailTemplate(Scene& scene, SceneObject* templates) {
  Image* line = ui::Img(scene, "PathTrail", templates, "white", {}, {10, 10});
  line->color = Color{1.0f, 0.82f, 0.32f, 0.85f};
  SceneObject* o = line->sceneObject();
  FadeOut* fade = o->AddComponent<FadeOut>();
  fade->group = o->AddComponent<CanvasGroup>();
  return o;
}

// The rule's drawing at the left of the level number, the pairs left at its right.
void BuildHudChips(Scene& scene, SceneObject* hud, SceneObject* templates, Vector3 gravityAt, Vector3 pairsAt) {
  constexpr Vector2 kChip{180, 112};
  // The display sits on a holder that stays active: the chip hides on levels without a rule.
  SceneObject* holder = ui::Obj(scene, "Gravity", hud, gravityAt, kChip);
  GravityDisplay* gravity = holder->AddComponent<GravityDisplay>();
  SceneObject* gravityChip = ui::Img(scene, "GravityChip", holder, "panel_dark", {}, kChip, 30)->sceneObject();
  gravity->chip = gravityChip;
  gravity->side = 96;
  gravity->rowWidth = 164;
  Image* board = ui::Img(scene, "Board", gravityChip, "white", {}, {96, 96});
  board->color = Color{1, 1, 1, 0.16f};
  gravity->board = board->sceneObject();
  gravity->arrows = ui::Obj(scene, "Arrows", gravityChip, {}, {kChip.x, kChip.y});
  Image* arrow = ui::Img(scene, "GravityArrow", templates, "arrow", {}, {40, 40});
  arrow->color = Color{1.0f, 0.89f, 0.48f, 1};
  gravity->arrowTemplate = arrow->sceneObject();
  Image* line = ui::Img(scene, "GravityLine", templates, "white", {}, {4, 84});
  line->color = Color{1, 1, 1, 0.55f};
  gravity->lineTemplate = line->sceneObject();

  SceneObject* pairsChip = ui::Img(scene, "PairsChip", hud, "panel_dark", pairsAt, kChip, 30)->sceneObject();
  PairsLeftCounter* pairs = pairsChip->AddComponent<PairsLeftCounter>();
  ui::Img(scene, "PairsIcon", pairsChip, "pairs_icon", {-46, 0, 0}, {70, 70})->preserveAspect = true;
  pairs->count = ui::Label(scene, "PairsLeft", pairsChip, "0", {32, 2, 0}, {100, 70},
                           {50, ui::kWhite, Text::Font::Rounded, Text::Align::Center, false});
}

}  // namespace

NodeRender BoardPictureTable() { return LoadPictureTable(DefaultPictureTablePath()); }

AudioManager* BuildAudioManager(Scene& scene, SceneObject* parent) {
  AudioManager* audio = ui::Obj(scene, "AudioManager", parent)->AddComponent<AudioManager>();
  audio->musicPlayer = ui::Obj(scene, "Music", audio->sceneObject())->AddComponent<SoundPlayer>();
  audio->musicPlayer->clip = "music";
  audio->musicPlayer->loop = true;
  audio->effectsPlayer = ui::Obj(scene, "Effects", audio->sceneObject())->AddComponent<SoundPlayer>();
  audio->clickButton = "click";
  audio->soundConnectFail = "connect_fail";
  audio->soundConnectCorrect = "connect";
  audio->soundCreateFairy = "fairy";
  audio->soundWin = "win";
  audio->soundFail = "fail";
  return audio;
}

BoardSceneRefs BuildBoardScene(Scene& scene, SceneObject* parent) {
  Scene::CreationBatch batch(scene);
  BoardSceneRefs refs;
  SceneObject* root = ui::Obj(scene, "BoardScene", parent, {}, {1080, 1920});
  ui::Pin(root, Anchor::Edge::Stretch, false);
  refs.root = root;

  refs.templates = ui::Obj(scene, "Templates", root);
  refs.templates->SetActive(false);

  // Managers of this part of the scene.
  SceneObject* managers = ui::Obj(scene, "Managers", root);
  refs.sprites = ui::Obj(scene, "SpriteManager", managers)->AddComponent<SpriteManager>();
  refs.sprites->nodeRender = BoardPictureTable();

  refs.audio = BuildAudioManager(scene, managers);

  refs.fairies = ui::Obj(scene, "FairyManager", managers)->AddComponent<FairyManager>();
  AuthorFairies(scene, refs.fairies, refs.templates, LoadFairyList());

  refs.coinPool = ui::Obj(scene, "CoinPool", managers)->AddComponent<PoolObjectManager>();
  refs.coinPool->coinTemplate = ui::Img(scene, "Coin", refs.templates, "coin", {}, {56, 56})->sceneObject();
  refs.coinPool->coinTemplate->AddComponent<VeilTarget>()->group =
      refs.coinPool->coinTemplate->AddComponent<CanvasGroup>();

  // The board: the grid area sits at the origin of its holder, which the
  // layout takes as the centre of the board. A quiet well under it keeps
  // the background calm behind the tiles.
  SceneObject* board = ui::Obj(scene, "Board", root, {0, kBoardCentreY, 0}, {kGridAreaWidth, kGridAreaHeight});
  Image* well = ui::Img(scene, "Well", board, "panel", {}, {kGridAreaWidth + 40, kGridAreaHeight + 50}, ui::kPanelSlice);
  well->color = Color{1, 1, 1, 0.38f};
  refs.gridParent = ui::Obj(scene, "GridArea", board, {}, {kGridAreaWidth, kGridAreaHeight});
  // The board takes the height between the header and the tile name; its
  // cells follow that room, also for a board in play when it changes.
  ui::Pin(board, Anchor::Edge::Stretch)->chrome = true;
  BoardFit* fit = board->AddComponent<BoardFit>();
  fit->area = refs.gridParent;
  fit->well = well->sceneObject();

  SceneObject* hammerTemplate = MakeHammerTemplate(scene, refs.templates);
  refs.nodeTemplate = MakeCellTemplate(scene, refs.templates, hammerTemplate);
  refs.pathTrail = MakePathTrailTemplate(scene, refs.templates);

  SceneObject* hit = ui::Img(scene, "HitEffect", refs.templates, "fx_hit", {}, {140, 140})->sceneObject();
  hit->AddComponent<EffectLifetime>()->lifetime = 0.5f;
  refs.effectHit = hit;

  // The heads-up display: a header band over the board, the tile name and
  // the help row under it.
  SceneObject* hud = ui::Obj(scene, "GamePlayUI", root, {}, {1080, 1920});
  ui::Pin(hud, Anchor::Edge::Stretch, false);
  GamePlayUI* ui = hud->AddComponent<GamePlayUI>();
  ui::Img(scene, "Header", hud, "panel_dark", {0, 755, 0}, {1020, 350}, ui::kPanelSlice);
  const ui::LabelStyle white{56, ui::kWhite, Text::Font::Rounded, Text::Align::Center, false};
  ui->levelText = ui::Label(scene, "LevelText", hud, "Level: 1", {0, 858, 0}, {360, 80}, white);
  BuildHudChips(scene, hud, refs.templates, {-265, 856, 0}, {265, 856, 0});
  ui->score = ui::Label(scene, "ScoreText", hud, "Score: 0", {-130, 768, 0}, {460, 72},
                        {50, ui::kWhite, Text::Font::Rounded, Text::Align::Left, false});
  ui->textHightScore = ui::Label(scene, "BestText", hud, "Best: 0", {200, 768, 0}, {300, 64},
                                 {40, ui::kGold, Text::Font::Rounded, Text::Align::Right, false});

  // The coins of a match fly to the coin beside the score.
  refs.coinTarget = ui::Obj(scene, "CoinTarget", hud, {-410, 768, 0}, {64, 64});
  ui::Img(scene, "CoinIcon", refs.coinTarget, "coin", {}, {64, 64})->preserveAspect = true;

  SceneObject* bar = ui::Obj(scene, "StarBar", hud, {0, 686, 0}, {720, 34});
  StarProgress* stars = bar->AddComponent<StarProgress>();
  Image* track = ui::Img(scene, "Track", bar, "star_bar", {}, {720, 34});
  track->sliceBorder = 17;
  stars->progressImg = ui::Img(scene, "Progress", bar, "star_bar_fill", {}, {720, 34});
  stars->progressImg->filled = true;
  stars->progressImg->sliceBorder = 17;
  stars->star1 = ui::Img(scene, "Star1", bar, "star_off", {}, {72, 72});
  stars->star2 = ui::Img(scene, "Star2", bar, "star_off", {}, {72, 72});
  stars->star3 = ui::Img(scene, "Star3", bar, "star_off", {}, {72, 72});
  stars->starOn = "star_on";
  stars->starOff = "star_off";
  ui->starProgress = stars;

  Image* clockIcon = ui::Img(scene, "ClockIcon", hud, "clock", {-420, 612, 0}, {64, 64});
  clockIcon->preserveAspect = true;
  SceneObject* clockAt = ui::Obj(scene, "LevelClock", hud, {30, 612, 0}, {800, 48});
  Image* clockTrack = ui::Img(scene, "Track", clockAt, "clock_bar", {}, {800, 48});
  clockTrack->sliceBorder = 24;
  refs.levelClock = clockAt->AddComponent<CooldownTimer>();
  Image* clockFill = ui::Img(scene, "Fill", clockAt, "clock_bar_fill", {}, {800, 48});
  clockFill->filled = true;
  clockFill->sliceBorder = 24;
  refs.levelClock->img = clockFill;
  refs.levelClock->lbTime = ui::Label(scene, "Seconds", clockAt, "0", {0, 2, 0}, {200, 46},
                                      {38, ui::kWhite, Text::Font::Rounded, Text::Align::Center, false});
  LowTimeWarning* clockWarning = clockAt->AddComponent<LowTimeWarning>();
  clockWarning->timer = refs.levelClock;
  clockWarning->face = clockFill;
  clockWarning->normalSprite = "clock_bar_fill";
  clockWarning->lowSprite = "clock_bar_fill_low";
  clockWarning->pulseTarget = clockIcon->sceneObject();
  clockWarning->pulseScale = 0.25f;

  ui::IconButton(scene, "ShopButton", hud, "btn_shop", {-420, 838, 0}, {120, 120})->Bind(ui, &GamePlayUI::OnShowShop);
  ui::IconButton(scene, "PauseButton", hud, "btn_pause", {420, 838, 0}, {120, 120})
      ->Bind(ui, &GamePlayUI::OnClickPause);

  ui::Img(scene, "NameChip", hud, "panel_dark", {0, kBoardCentreY - kGridAreaHeight / 2 - 75, 0}, {560, 84}, 40);
  ui->selectedName = ui::Label(scene, "SelectedName", hud, ui->namePrompt, {0, kBoardCentreY - kGridAreaHeight / 2 - 75, 0},
                               {520, 72}, {46, ui::kWhite, Text::Font::Rounded, Text::Align::Center, false});
  refs.gamePlayUI = ui;

  refs.helpRow = ui::Obj(scene, "HelpRow", hud, {0, -790, 0}, {1080, 170});
  refs.helpButtons = BuildHelpButtons(scene, refs.helpRow);
  // The header band keeps to the top of the screen, the tile name and the
  // help row to its bottom. On a short screen they shrink, and the board
  // between them takes the room they leave.
  for (const char* name : {"Header", "LevelText", "Gravity", "PairsChip", "ScoreText", "BestText", "CoinTarget",
                           "StarBar", "ClockIcon", "LevelClock", "ShopButton", "PauseButton"})
    ui::Pin(hud->Find(name), Anchor::Edge::Top)->chrome = true;
  for (const char* name : {"NameChip", "SelectedName", "HelpRow"})
    ui::Pin(hud->Find(name), Anchor::Edge::Bottom)->chrome = true;

  refs.fairyParent = ui::Obj(scene, "Fairies", root, {}, {1080, 1920});
  ui::Pin(refs.fairyParent, Anchor::Edge::Stretch, false);
  FlightVeil* veil = refs.fairyParent->AddComponent<FlightVeil>();
  veil->board = well->sceneObject();
  veil->fairyParent = refs.fairyParent;
  veil->coinParent = refs.coinTarget;

  refs.grid = ui::Obj(scene, "GameGridManager", root)->AddComponent<GameGridManager>();
  refs.grid->nodeTemplate = refs.nodeTemplate;
  refs.grid->gridParent = refs.gridParent;
  refs.grid->cooldownTimer = refs.levelClock;
  refs.grid->gamePlayUI = ui;
  refs.grid->coinTargetPos = refs.coinTarget;
  refs.grid->fairyParent = refs.fairyParent;
  refs.grid->effectHit = refs.effectHit;
  refs.grid->pathTrail = refs.pathTrail;
  fit->grid = refs.grid;
  hud->GetComponentInChildren<GravityDisplay>(true)->grid = refs.grid;
  hud->GetComponentInChildren<PairsLeftCounter>(true)->grid = refs.grid;
  BoardFrame* frame = well->sceneObject()->AddComponent<BoardFrame>();
  frame->grid = refs.grid;
  // On a tall screen a board grows while the middle of its ring, where a
  // path runs, stays on the screen.
  refs.grid->maxFramedWidth = 1080;
  refs.grid->borderCells = 0.5f;
  refs.grid->referenceArea = {kGridAreaWidth, kGridAreaHeight};
  return refs;
}
