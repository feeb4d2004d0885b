/*
 * Runs the hub's buttons and the scrolling level list. InitLevel makes or reuses one LevelItem per
 * catalogue entry, and RowTop is the one source of vertical positions for the items, the chapter
 * headers, the scroll range and the culling. A press travels from LevelItem::OnClick through the
 * stored callback to OnClickCallback, which starts the level or shows the locked message. Culling
 * works through alpha alone, so items stay active and keep their place while out of view.
 */
#include "game/ui/HomeScreen.h"

#include <algorithm>
#include <limits>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/TileEffects.h"
#include "game/ui/UiManager.h"

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}
// Takes a pointer to the manager's member, not the screen itself, so the screen is read only after
// the manager is known to exist.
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

// Settings, like the wheel and the shop, opens without a Close or HideBanner here, unlike play and
// level selection.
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

// With three images and a star of 2 the first two get imgOn and the third imgOff; 0 turns the
// whole row off. Null entries are skipped but still count as a position.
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
  // Locking and starting go by the id in the level's data, while the label shows the catalogue
  // number passed in. This must be read before the pointer is moved away on the next line.
  LevelId = _levelData ? _levelData->LevelID() : _levelId;
  levelData = std::move(_levelData);
  if (textLevel) textLevel->text = std::to_string(_levelId);
  onclickCallback = std::move(_callback);
  UpdateUI();
}

void LevelItem::UpdateUI() {
  LevelManager* levels = LevelManager::Instance();
  // Without a level manager the player counts as being on level 1, so higher levels show as
  // locked.
  const int current = levels ? levels->GetCurrentLevel() : 1;
  const bool locked = current < LevelId || unavailable;
  if (lockObj) lockObj->SetActive(locked);
  // Looked up only while the item holds no record, so a level finished since the last call gets
  // its stars here.
  if (!finishLevelData && levels) finishLevelData = levels->GetCacheFinishedData(LevelId);
  if (star) {
    star->SetStar(finishLevelData ? finishLevelData->star : 0);
    // A level not reached has no stars to show yet.
    star->sceneObject()->SetActive(!locked);
  }
  // Being out of view wins over being dimmed: a refresh must not make a culled item visible again.
  // CullToView applies the same values when an item comes into view.
  if (group) group->alpha = !inView ? 0.0f : (unavailable ? 0.45f : 1.0f);
}

void LevelItem::OnClick() {
  if (onclickCallback) onclickCallback(this);
}

void LevelItem::VisitRefs(RefVisitor& v) {
  v("textLevel", textLevel);
  v("lockObj", lockObj);
  v("star", star);
  v("group", group, true);
  v("shake", shake, true);
}

void SelectLevelScreen::InitLevel() {
  LevelManager* levels = LevelManager::Instance();
  if (!levels || !levelItemTemplate || !levelItemParent) return;
  const auto& assets = levels->GetAllLevel();
  for (size_t i = 0; i < assets.size(); ++i) {
    LevelItem* item = nullptr;
    // Items from an earlier run are filled again instead of cloned, so calling this twice does not
    // double the list.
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
  const int count = static_cast<int>(assets.size());
  PlaceChapters(count);
  if (scroll) {
    // RowTop gives the top of the last level's row, so one cell height is added to reach its
    // bottom. With 45 levels and the default sizes that is 3190 + 250 = 3440.
    scroll->contentHeight = count > 0 ? RowTop(count) + cellSize.y : 0;
    levelItemParent->size.y = scroll->contentHeight;
    // Opens on the row of the current level, in the middle of the view.
    const int current = std::clamp(levels->GetCurrentLevel(), 1, std::max(count, 1));
    scroll->ScrollTo(RowTop(current) - scroll->sceneObject()->size.y / 2 + cellSize.y / 2);
  }
  // Has to be set before CullToView, which returns at once while it is false.
  isInit = true;
  ShowStarTotal();
  // Forced, because the items may have been placed anew while the scroll offset still equals the
  // one last culled.
  CullToView(true);
}

void SelectLevelScreen::onFrame(float /*dt*/) { CullToView(false); }

// Zero asks for a frame now, infinity for none. The offset is compared with the very value
// CullToView stores, so one frame after the list stops moving the request ends.
double SelectLevelScreen::SecondsToNextFrame(float) const {
  if (scroll && isInit && scroll->offset() != culledAt_) return 0;
  return std::numeric_limits<double>::infinity();
}

void SelectLevelScreen::CullToView(bool force) {
  if (!scroll || !isInit) return;
  const float offset = scroll->offset();
  if (!force && offset == culledAt_) return;
  culledAt_ = offset;
  // A row of margin each way, so nothing pops in at the edge.
  const float lo = offset - cellSize.y, hi = offset + scroll->sceneObject()->size.y + cellSize.y;
  for (size_t i = 0; i < listLevelItem.size(); ++i) {
    LevelItem* item = listLevelItem[i];
    const float top = RowTop(static_cast<int>(i) + 1);
    // Keeps a row that touches the widened range. With cells 250 high, a view of 1000 and an
    // offset of 500 the range is 250 to 1750, so a row at 0 just counts as in.
    const bool in = top + cellSize.y >= lo && top <= hi;
    // Alpha is written only for items that cross the edge, so most of a long list costs just this
    // comparison.
    if (in == item->inView) continue;
    item->inView = in;
    if (item->group) item->group->alpha = !in ? 0.0f : (item->unavailable ? 0.45f : 1.0f);
  }
  for (size_t k = 0; k < listChapter.size(); ++k) {
    SceneObject* header = listChapter[k];
    CanvasGroup* g = header->GetComponent<CanvasGroup>();
    if (!g) continue;
    const int first = static_cast<int>(k) * chapterSize + 1;
    // RowTop already includes the header's height, so taking it off gives the header's own top.
    const float top = RowTop(first) - chapterHeaderHeight;
    const SceneObject* tint = header->Find("Tint");
    // The tint hangs far below the header, so its height decides visibility; with the header's
    // height alone the background would vanish while its levels still show.
    const float height = tint ? tint->size.y : chapterHeaderHeight;
    g->alpha = top + height >= lo && top <= hi ? 1.0f : 0.0f;
  }
}

// Levels count from 1, and anything lower is treated as 1. By default a chapter takes 120 + 5 *
// 250 + 40 = 1410, so level 26 (index 25, chapter 1, second row) starts at 1410 + 120 + 250 =
// 1780. The rows per chapter are rounded up, so a partly filled row keeps its full height. columns
// must not be 0.
float SelectLevelScreen::RowTop(int level) const {
  const int index = std::max(level, 1) - 1;
  if (!chapterTemplate || chapterSize <= 0) return static_cast<float>(index / columns) * cellSize.y;
  const int chapter = index / chapterSize;
  const int rowsPerChapter = (chapterSize + columns - 1) / columns;
  const float chapterHeight = chapterHeaderHeight + static_cast<float>(rowsPerChapter) * cellSize.y + chapterGap;
  return static_cast<float>(chapter) * chapterHeight + chapterHeaderHeight +
         static_cast<float>((index % chapterSize) / columns) * cellSize.y;
}

void SelectLevelScreen::PlaceItem(LevelItem* item, int index) {
  // The column comes from the index in the whole list, but RowTop counts rows within the chapter.
  // The two agree on where a row begins while chapterSize is a multiple of columns, as 20 is of 4.
  const int col = index % columns;
  // Centres the columns on the parent: four cells of 210 stand at -315, -105, 105 and 315. Below,
  // half a cell is taken off the height because the position is the cell's middle.
  const float left = -cellSize.x * static_cast<float>(columns - 1) / 2;
  // The parent's origin is the top of the list.
  item->sceneObject()->localPosition =
      Vector3(left + static_cast<float>(col) * cellSize.x, -RowTop(index + 1) - cellSize.y / 2, 0);
}

void SelectLevelScreen::PlaceChapters(int levels) {
  if (!chapterTemplate || chapterSize <= 0 || !levelItemParent) return;
  // Rounded up, so 45 levels in chapters of 20 give three headers, the last covering 41 to 45.
  const int chapters = (levels + chapterSize - 1) / chapterSize;
  for (int k = 0; k < chapters; ++k) {
    SceneObject* header = nullptr;
    if (static_cast<size_t>(k) < listChapter.size()) {
      header = listChapter[static_cast<size_t>(k)];
    } else {
      header = Instantiate(chapterTemplate, levelItemParent);
      // Behind the level buttons: their tint is the chapter's background.
      header->SetAsFirstSibling();
      header->SetActive(true);
      listChapter.push_back(header);
    }
    const int first = k * chapterSize + 1, last = std::min(levels, first + chapterSize - 1);
    header->localPosition = Vector3(0, -RowTop(first) + chapterHeaderHeight / 2, 0);
    if (SceneObject* t = header->Find("Title"))
      if (Text* title = t->GetComponent<Text>()) title->text = "Chapter " + std::to_string(k + 1);
    if (SceneObject* r = header->Find("Range"))
      if (Text* range = r->GetComponent<Text>())
        range->text = "Levels " + std::to_string(first) + "-" + std::to_string(last);
    // The tint reaches from the header's top down behind its rows.
    if (SceneObject* tint = header->Find("Tint")) {
      // Counts the rows really used, so a short last chapter gets a short tint: levels 41 to 45
      // fill two rows, and the height is 120 + 500 + 20 = 640.
      const int rows = (last - first) / columns + 1;
      const float height = chapterHeaderHeight + static_cast<float>(rows) * cellSize.y + chapterGap / 2;
      tint->size.y = height;
      // Moves the tint's middle down so that its top edge stays at the header's top: 60 - 320 =
      // -260, and half of 640 above that is 60 again.
      tint->localPosition.y = chapterHeaderHeight / 2 - height / 2;
      if (Image* img = tint->GetComponent<Image>(); img && !chapterTints.empty())
        img->color = chapterTints[static_cast<size_t>(k) % chapterTints.size()];
    }
  }
  // A smaller catalogue can leave headers over from an earlier run; they are hidden and kept.
  for (size_t k = static_cast<size_t>(chapters); k < listChapter.size(); ++k) listChapter[k]->SetActive(false);
  ShowStarTotal();
}
void SelectLevelScreen::Open(std::optional<ScreenParams> param) {
  ScreenBase::Open(std::move(param));
  // Before InitLevel has run there are no items to refresh, and it fills them itself. Later
  // openings pick up new stars and unlocked levels here.
  if (isInit)
    for (LevelItem* item : listLevelItem)
      if (item) item->UpdateUI();
  ShowStarTotal();
}

void SelectLevelScreen::ShowStarTotal() {
  LevelManager* levels = LevelManager::Instance();
  if (!levels) return;
  int earned = 0, chapterEarned = 0;
  const int count = levels->LevelCount();
  for (int lv = 1; lv <= count; ++lv) {
    if (auto record = levels->GetCacheFinishedData(lv)) {
      // Clamped so that a damaged record cannot push the sum past the three stars per level shown
      // as possible.
      const int stars = std::clamp(record->star, 0, 3);
      earned += stars;
      chapterEarned += stars;
    }
    // Each chapter's own stars in its header.
    const bool chapterEnds = chapterSize > 0 && (lv % chapterSize == 0 || lv == count);
    if (chapterEnds && chapterTemplate) {
      const size_t k = static_cast<size_t>((lv - 1) / chapterSize);
      // The last chapter may be short: at level 45 k is 2 and the size 5, so its header reads out
      // of 15.
      const int size = lv - static_cast<int>(k) * chapterSize;
      if (k < listChapter.size())
        if (SceneObject* st = listChapter[k]->Find("Stars"))
          if (Text* t = st->GetComponent<Text>())
            t->text = std::to_string(chapterEarned) + "/" + std::to_string(3 * size);
      chapterEarned = 0;
    }
  }
  if (textStarTotal) textStarTotal->text = std::to_string(earned) + "/" + std::to_string(3 * count);
}

void SelectLevelScreen::ShowLocked(LevelItem* item) {
  if (item->shake) item->shake->Play();
  if (!lockedMessage) return;
  if (lockedText) lockedText->text = LockedText(item->LevelId);
  lockedMessage->SetActive(true);
  // A timer still running from an earlier press would hide the new message too soon.
  if (message_) StopRoutine(message_);
  message_ = StartRoutine(HideMessageLater());
}

Routine SelectLevelScreen::HideMessageLater() {
  co_await WaitSeconds(messageTime);
  if (lockedMessage) lockedMessage->SetActive(false);
}

void SelectLevelScreen::OnClickCallback(LevelItem* _levelItem) {
  Click();
  if (!_levelItem || _levelItem->unavailable) return;
  LevelManager* levels = LevelManager::Instance();
  GameManager* game = GameManager::Instance();
  if (!levels || !game) return;
  // The current level itself may be started, as may those before it; a higher one only brings up
  // the message.
  if (levels->GetCurrentLevel() >= _levelItem->LevelId) {
    game->InitLevel(_levelItem->LevelId, false);
    Close();
  } else {
    ShowLocked(_levelItem);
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
  v("chapterTemplate", chapterTemplate, true);
  v("listChapter", listChapter, true);
  v("lockedMessage", lockedMessage, true);
  v("lockedText", lockedText, true);
}
