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
#include "game/ui/EffectLifetime.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PoolObjectManager.h"

namespace {
SceneObject* Make(Scene& scene, const char* name, SceneObject* parent, Vector3 pos = {}, Vector2 size = {}) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->localPosition = pos;
  o->size = size;
  return o;
}

Image* MakeImage(Scene& scene, const char* name, SceneObject* parent, const std::string& sprite, Vector3 pos,
                 Vector2 size) {
  Image* img = Make(scene, name, parent, pos, size)->AddComponent<Image>();
  img->sprite = sprite;
  return img;
}

Text* MakeText(Scene& scene, const char* name, SceneObject* parent, const std::string& text, Vector3 pos,
               float fontSize, Text::Align align = Text::Align::Center) {
  Text* t = Make(scene, name, parent, pos, {600, fontSize * 1.4f})->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->align = align;
  return t;
}

// A countdown with its seconds and its fill.
CooldownTimer* MakeClock(Scene& scene, SceneObject* at, const char* fillSprite, Vector2 size, float fontSize) {
  CooldownTimer* clock = at->AddComponent<CooldownTimer>();
  Image* fill = MakeImage(scene, "Fill", at, fillSprite, {}, size);
  fill->filled = true;
  clock->img = fill;
  clock->lbTime = MakeText(scene, "Seconds", at, "0", {}, fontSize);
  return clock;
}

SceneObject* MakeHammerTemplate(Scene& scene, SceneObject* templates) {
  SceneObject* hammer = Make(scene, "Hammer", templates, {}, {120, 120});
  hammer->AddComponent<Image>()->sprite = "hammer";
  HammerAnimation* anim = hammer->AddComponent<HammerAnimation>();
  SceneObject* strike = MakeImage(scene, "Strike", hammer, "fx_hammer_strike", {}, {160, 160})->sceneObject();
  strike->SetActive(false);
  anim->hitEffect = strike;
  hammer->AddComponent<HammerItem>()->hammerAnim = anim;
  return hammer;
}

Node* MakeCellTemplate(Scene& scene, SceneObject* templates, SceneObject* hammerTemplate) {
  SceneObject* cell = Make(scene, "Node", templates, {}, {kCellSize, kCellSize});
  Node* node = cell->AddComponent<Node>();
  node->m_Width = kCellSize;
  node->m_Height = kCellSize;
  // A tap on the cell selects its tile (Node ignores cells without one).
  cell->AddComponent<Button>()->Bind(node, &Node::OnClick);

  // Everything a tile shows lives in its content group, so a removed tile
  // hides its selection, hint, bomb and hammer marks with its picture.
  SceneObject* content = Make(scene, "Content", cell, {}, {kCellSize, kCellSize});
  MakeImage(scene, "Frame", content, "tile_frame", {}, {kCellSize, kCellSize});
  node->nodeParent = content;
  // The picture fills about 80 % of the card, a little above centre as the
  // card's lower edge is its thickness; emoji are not square, so keep their shape.
  node->imgItem = MakeImage(scene, "Picture", content, "", {0, 2, 0}, {80, 80});
  node->imgItem->preserveAspect = true;
  node->selectedObj = MakeImage(scene, "Selected", content, "tile_selected", {}, {kCellSize, kCellSize})->sceneObject();
  node->selectedObj->SetActive(false);
  node->suggestObj = MakeImage(scene, "Hint", content, "tile_hint", {}, {kCellSize, kCellSize})->sceneObject();
  node->suggestObj->SetActive(false);
  node->hammerObject = MakeImage(scene, "HammerMark", content, "hammer_mark", {30, 30, 0}, {40, 40})->sceneObject();
  node->hammerObject->SetActive(false);

  // The bomb's clock sits on its marker: a hidden marker stops the count.
  SceneObject* bomb = Make(scene, "Bomb", content, {}, {kCellSize, kCellSize});
  MakeImage(scene, "BombIcon", bomb, "bomb", {0, 0, 0}, {70, 70});
  BomItem* bomItem = bomb->AddComponent<BomItem>();
  bomItem->bomTimer = MakeClock(scene, Make(scene, "Clock", bomb, {0, -30, 0}, {80, 24}), "bomb_fill", {80, 12}, 28);
  bomb->SetActive(false);
  node->bomItem = bomItem;

  node->blockGroup = MakeImage(scene, "Block", cell, "block", {}, {kCellSize, kCellSize})->sceneObject();
  node->blockGroup->SetActive(false);
  node->hammerTemplate = hammerTemplate;
  return node;
}

}  // namespace

NodeRender BoardPictureTable() { return LoadPictureTable(DefaultPictureTablePath()); }

AudioManager* BuildAudioManager(Scene& scene, SceneObject* parent) {
  AudioManager* audio = Make(scene, "AudioManager", parent)->AddComponent<AudioManager>();
  audio->musicPlayer = Make(scene, "Music", audio->sceneObject())->AddComponent<SoundPlayer>();
  audio->musicPlayer->clip = "music";
  audio->musicPlayer->loop = true;
  audio->effectsPlayer = Make(scene, "Effects", audio->sceneObject())->AddComponent<SoundPlayer>();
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
  SceneObject* root = Make(scene, "BoardScene", parent, {}, {1080, 1920});
  refs.root = root;

  refs.templates = Make(scene, "Templates", root);
  refs.templates->SetActive(false);

  // Managers of this part of the scene.
  SceneObject* managers = Make(scene, "Managers", root);
  refs.sprites = Make(scene, "SpriteManager", managers)->AddComponent<SpriteManager>();
  refs.sprites->nodeRender = BoardPictureTable();

  refs.audio = BuildAudioManager(scene, managers);

  refs.fairies = Make(scene, "FairyManager", managers)->AddComponent<FairyManager>();
  AuthorFairies(scene, refs.fairies, refs.templates, LoadFairyList());

  refs.coinPool = Make(scene, "CoinPool", managers)->AddComponent<PoolObjectManager>();
  refs.coinPool->coinTemplate = MakeImage(scene, "Coin", refs.templates, "coin", {}, {56, 56})->sceneObject();

  // The board: the grid area sits at the origin of its holder, which the
  // layout takes as the centre of the board.
  SceneObject* board = Make(scene, "Board", root, {0, -90, 0}, {kGridAreaWidth, kGridAreaHeight});
  refs.gridParent = Make(scene, "GridArea", board, {}, {kGridAreaWidth, kGridAreaHeight});

  SceneObject* hammerTemplate = MakeHammerTemplate(scene, refs.templates);
  refs.nodeTemplate = MakeCellTemplate(scene, refs.templates, hammerTemplate);

  SceneObject* hit = MakeImage(scene, "HitEffect", refs.templates, "fx_hit", {}, {140, 140})->sceneObject();
  hit->AddComponent<EffectLifetime>()->lifetime = 0.5f;
  refs.effectHit = hit;

  // The heads-up display above and below the board.
  SceneObject* hud = Make(scene, "GamePlayUI", root, {}, {1080, 1920});
  GamePlayUI* ui = hud->AddComponent<GamePlayUI>();
  ui->levelText = MakeText(scene, "LevelText", hud, "Level: 1", {-300, 880, 0}, 52, Text::Align::Left);
  ui->textHightScore = MakeText(scene, "BestText", hud, "Best: 0", {300, 880, 0}, 44, Text::Align::Right);
  ui->score = MakeText(scene, "ScoreText", hud, "Score: 0", {0, 800, 0}, 60);
  ui->selectedName = MakeText(scene, "SelectedName", hud, "", {0, -860, 0}, 48);

  SceneObject* bar = Make(scene, "StarBar", hud, {0, 720, 0}, {600, 30});
  StarProgress* stars = bar->AddComponent<StarProgress>();
  stars->progressImg = MakeImage(scene, "Progress", bar, "star_bar_fill", {}, {600, 30});
  stars->progressImg->filled = true;
  stars->star1 = MakeImage(scene, "Star1", bar, "star_off", {}, {56, 56});
  stars->star2 = MakeImage(scene, "Star2", bar, "star_off", {}, {56, 56});
  stars->star3 = MakeImage(scene, "Star3", bar, "star_off", {}, {56, 56});
  stars->starOn = "star_on";
  stars->starOff = "star_off";
  ui->starProgress = stars;

  refs.coinTarget = Make(scene, "CoinTarget", hud, {-200, 800, 0}, {60, 60});
  MakeImage(scene, "CoinIcon", refs.coinTarget, "coin", {}, {60, 60});

  SceneObject* clockAt = Make(scene, "LevelClock", hud, {0, 650, 0}, {800, 36});
  refs.levelClock = MakeClock(scene, clockAt, "clock_bar_fill", {800, 36}, 36);

  Button* pause = MakeImage(scene, "PauseButton", hud, "btn_pause", {440, 800, 0}, {110, 110})
                      ->sceneObject()
                      ->AddComponent<Button>();
  pause->Bind(ui, &GamePlayUI::OnClickPause);
  Button* shop = MakeImage(scene, "ShopButton", hud, "btn_shop", {440, -860, 0}, {110, 110})
                     ->sceneObject()
                     ->AddComponent<Button>();
  shop->Bind(ui, &GamePlayUI::OnShowShop);
  refs.gamePlayUI = ui;

  refs.helpRow = Make(scene, "HelpRow", hud, {0, -790, 0}, {1080, 170});
  refs.helpButtons = BuildHelpButtons(scene, refs.helpRow);

  refs.fairyParent = Make(scene, "Fairies", root, {}, {1080, 1920});

  refs.grid = Make(scene, "GameGridManager", root)->AddComponent<GameGridManager>();
  refs.grid->nodeTemplate = refs.nodeTemplate;
  refs.grid->gridParent = refs.gridParent;
  refs.grid->cooldownTimer = refs.levelClock;
  refs.grid->gamePlayUI = ui;
  refs.grid->coinTargetPos = refs.coinTarget;
  refs.grid->fairyParent = refs.fairyParent;
  refs.grid->effectHit = refs.effectHit;
  return refs;
}
