/*
 * Fills the fairy shop with rows and carries out their purchases. A row holds the same fairy
 * record as FairyManager, so a paid click or a watched video that ends in UnlockFairy changes the
 * flag the row displays. The UpdateFairy event sent there then brings every connected row back to
 * UpdateUi, which is why the click handlers do not redraw anything themselves.
 */
#include "game/economy/FairyShop.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/economy/FairyManager.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/OwnedCallback.h"
#include "game/flow/EventManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"

namespace {
void Show(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
void SetText(Text* t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

void FairyShop::InitFairyShop() {
  listShopItem.clear();
  if (!shopItemTemplate || !parent) return;
  for (const auto& fairy : FairyManager::Instance()->GetListFairyInShop()) {
    FairyShopItem* row = Instantiate(shopItemTemplate, parent);
    row->sceneObject()->localScale = Vector3::One();
    row->InitData(fairy);
    listShopItem.push_back(row);
  }
}

void FairyShop::VisitRefs(RefVisitor& v) {
  v("shopItemTemplate", shopItemTemplate);
  v("parent", parent);
  v("listShopItem", listShopItem, true);
}

void FairyShopItem::InitData(std::shared_ptr<FairyItemData> _data) {
  itemData = std::move(_data);
  // Without a record the row keeps the template's look, and UpdateUi and the purchase handlers do
  // nothing to it later.
  if (!itemData) return;
  SetText(textName, itemData->Name);
  if (itemData->fairyTemplate && fairyParent) {
    SceneObject* fairy = Instantiate(itemData->fairyTemplate, fairyParent);
    fairy->localPosition = {};
    fairy->localScale = Vector3::One();
    // Works on either side of the copy's own start: it stops a running flutter or keeps one from
    // starting.
    if (FairyItem* item = fairy->GetComponent<FairyItem>()) item->DisableAnim(true);
  }
  UpdateUi();
}

void FairyShopItem::onStart() {
  // InitData has already drawn the row once; from here on it follows unlocks made anywhere, such
  // as through another row.
  EventManager::Connect(Events::UpdateFairy, SimpleHandler::Bind(this, &FairyShopItem::UpdateUi));
}

void FairyShopItem::UpdateUi() {
  if (!itemData) return;
  // A locked fairy shows exactly one of the two buy buttons, chosen by unlockByVideoAds; an
  // unlocked one shows neither. Both branches set every group, since the same row passes from one
  // state to the other.
  if (itemData->isLock) {
    Show(unlockedGroup, false);
    Show(lockIcon, true);
    if (itemData->unlockByVideoAds) {
      Show(buyWithVideoButton, true);
      Show(buyWithCoinButton, false);
    } else {
      Show(buyWithVideoButton, false);
      Show(buyWithCoinButton, true);
      SetText(textCostCoinValue, std::to_string(itemData->coinToUnlock));
    }
    // The default levelUnlock of -1 leaves the text empty, while 12 gives "Level unlock: 12".
    SetText(unlockLevelText, itemData->levelUnlock > 0 ? "Level unlock: " + std::to_string(itemData->levelUnlock) : "");
  } else {
    Show(unlockedGroup, true);
    Show(lockIcon, false);
    Show(buyWithCoinButton, false);
    Show(buyWithVideoButton, false);
    SetText(unlockLevelText, "");
  }
}

void FairyShopItem::OnClickBuyWithCoin() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
  if (!itemData) return;
  InventoryManager* inventory = InventoryManager::Instance();
  // An exact balance is enough: 100 coins against a cost of 100 leaves 0. The cost goes in as a
  // negative change because the last argument of UpdateItem is false.
  if (inventory->GetItemValue(ITEM_TYPE::COIN) >= itemData->coinToUnlock) {
    inventory->UpdateItem(ITEM_TYPE::COIN, -itemData->coinToUnlock, false);
    FairyManager::Instance()->UnlockFairy(*itemData);
  } else {
    UiManager::Instance()->ShowConfirmPopup("ERROR", "NOT ENOUGH COIN", nullptr, nullptr, false);
  }
}

void FairyShopItem::OnClickBuyWithVideo() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
  // Nothing is charged before the video, so no cancel callback is needed. The row may be destroyed
  // before the answer comes, hence OwnedCallback.
  UiManager::Instance()->ShowVideoAds("Watch video to unlock fairy",
                                      OwnedCallback(this, &FairyShopItem::OnWatchVideoCallback), nullptr);
}

void FairyShopItem::OnWatchVideoCallback(bool _success) {
  if (_success && itemData) FairyManager::Instance()->UnlockFairy(*itemData);
}

void FairyShopItem::VisitRefs(RefVisitor& v) {
  v("fairyParent", fairyParent);
  v("buyWithCoinButton", buyWithCoinButton);
  v("buyWithVideoButton", buyWithVideoButton);
  v("lockIcon", lockIcon);
  v("unlockedGroup", unlockedGroup);
  v("textName", textName);
  v("textCostCoinValue", textCostCoinValue);
  v("unlockLevelText", unlockLevelText);
}
