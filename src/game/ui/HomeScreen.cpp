#include "game/ui/HomeScreen.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}
void OpenOnTop(ScreenBase* UiManager::*screen) {
  if (UiManager* ui = UiManager::Instance()) ui->OpenScreen(ui->*screen, std::nullopt, true);
}
void HideBanner() {
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}
}  // namespace

void HomeScreen::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(std::move(param));
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void HomeScreen::OnPlayClick() {
  if (GameManager* game = GameManager::Instance())
    if (LevelManager* levels = LevelManager::Instance()) game->InitLevel(levels->GetCurrentLevel(), false);
  Click();
  Close();
  HideBanner();
}

void HomeScreen::OnClickSelectLevel() {
  Close();
  OpenOnTop(&UiManager::selectLevelScreen);
  Click();
  HideBanner();
}

void HomeScreen::OnClickSetting() {
  OpenOnTop(&UiManager::settingPopup);
  Click();
}

void HomeScreen::OnClickSpin() {
  OpenOnTop(&UiManager::spinScreen);
  Click();
}

void HomeScreen::OnClickShop() {
  if (UiManager* ui = UiManager::Instance()) ui->OnShowShop(nullptr);
  Click();
}

void StarObj::SetStar(int star) {
  for (size_t i = 0; i < imgStar.size(); ++i)
    if (imgStar[i]) imgStar[i]->sprite = static_cast<int>(i) < star ? imgOn : imgOff;
}

void StarObj::VisitRefs(RefVisitor& v) { v("imgStar", imgStar); }

void LevelItem::Populate(int _levelId, std::shared_ptr<EditableData> _levelData,
                         std::function<void(LevelItem*)> _callback) {
  // A level whose file could not be read keeps its number in the catalogue
  // and shows as unavailable.
  unavailable = !_levelData;
  LevelId = _levelData ? _levelData->LevelID() : _levelId;
  levelData = std::move(_levelData);
  if (textLevel) textLevel->text = std::to_string(_levelId);
  onclickCallback = std::move(_callback);
  UpdateUI();
}

void LevelItem::UpdateUI() {
  LevelManager* levels = LevelManager::Instance();
  const int current = levels ? levels->GetCurrentLevel() : 1;
  const bool locked = current < LevelId || unavailable;
  if (lockObj) lockObj->SetActive(locked);
  if (!finishLevelData && levels) finishLevelData = levels->GetCacheFinishedData(LevelId);
  if (star) {
    star->SetStar(finishLevelData ? finishLevelData->star : 0);
    // A level not reached has no stars to show yet.
    star->sceneObject()->SetActive(!locked);
  }
  if (group) group->alpha = unavailable ? 0.45f : 1.0f;
}

void LevelItem::OnClick() {
  if (onclickCallback) onclickCallback(this);
}

void LevelItem::VisitRefs(RefVisitor& v) {
  v("textLevel", textLevel);
  v("lockObj", lockObj);
  v("star", star);
  v("group", group, true);
}

void SelectLevelScreen::InitLevel() {
  LevelManager* levels = LevelManager::Instance();
  if (!levels || !levelItemTemplate || !levelItemParent) return;
  const auto& assets = levels->listLevelData;
  for (size_t i = 0; i < assets.size(); ++i) {
    LevelItem* item = nullptr;
    if (i < listLevelItem.size()) {
      item = listLevelItem[i];
    } else {
      item = Instantiate(levelItemTemplate, levelItemParent);
      item->sceneObject()->SetActive(true);
      listLevelItem.push_back(item);
    }
    PlaceItem(item, static_cast<int>(i));
    item->Populate(static_cast<int>(i) + 1, assets[i], [this](LevelItem* it) { OnClickCallback(it); });
  }
  if (scroll) {
    const int rows = (static_cast<int>(assets.size()) + columns - 1) / columns;
    scroll->contentHeight = static_cast<float>(rows) * cellSize.y;
    levelItemParent->size.y = scroll->contentHeight;
    // Opens on the row of the current level.
    const int current = levels->GetCurrentLevel();
    const float rowTop = static_cast<float>((current - 1) / columns) * cellSize.y;
    scroll->ScrollTo(rowTop - scroll->sceneObject()->size.y / 2 + cellSize.y / 2);
  }
  isInit = true;
  ShowStarTotal();
}

void SelectLevelScreen::PlaceItem(LevelItem* item, int index) {
  const int col = index % columns;
  const int row = index / columns;
  const float left = -cellSize.x * static_cast<float>(columns - 1) / 2;
  // The parent's origin is the top of its first row.
  item->sceneObject()->localPosition =
      Vector3(left + static_cast<float>(col) * cellSize.x, -cellSize.y / 2 - static_cast<float>(row) * cellSize.y, 0);
}

void SelectLevelScreen::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(std::move(param));
  if (isInit)
    for (LevelItem* item : listLevelItem)
      if (item) item->UpdateUI();
  ShowStarTotal();
}

void SelectLevelScreen::ShowStarTotal() {
  LevelManager* levels = LevelManager::Instance();
  if (!textStarTotal || !levels) return;
  int earned = 0;
  for (int lv = 1; lv <= levels->LevelCount(); ++lv)
    if (auto record = levels->GetCacheFinishedData(lv)) earned += std::clamp(record->star, 0, 3);
  textStarTotal->text = std::to_string(earned) + "/" + std::to_string(3 * levels->LevelCount());
}

void SelectLevelScreen::OnClickCallback(LevelItem* _levelItem) {
  Click();
  if (!_levelItem || _levelItem->unavailable) return;
  LevelManager* levels = LevelManager::Instance();
  GameManager* game = GameManager::Instance();
  if (!levels || !game) return;
  if (levels->GetCurrentLevel() >= _levelItem->LevelId) {
    game->InitLevel(_levelItem->LevelId, false);
    Close();
  }
}

void SelectLevelScreen::OnClickBack() {
  Click();
  Close();
  OpenOnTop(&UiManager::homeScreen);
}

void SelectLevelScreen::VisitRefs(RefVisitor& v) {
  v("levelItemTemplate", levelItemTemplate);
  v("levelItemParent", levelItemParent);
  v("listLevelItem", listLevelItem, true);
  v("scroll", scroll, true);
  v("textStarTotal", textStarTotal, true);
}
