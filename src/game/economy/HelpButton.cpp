/*
 * Spends helps during a level and sells items for coins or videos. A press on a help button either
 * takes one from the inventory and hands the help to the board, or, at a count of 0, offers a
 * video that refills it. Purchases and rewards all go through InventoryManager::UpdateItem, whose
 * UpdateInventory event refreshes the counts on display. Video answers come back through
 * OwnedCallback, so a destroyed button or row is not called.
 */
#include "game/economy/HelpButton.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/GameGridManager.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/OwnedCallback.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}
// Guards the timer events, so that a help button used outside a running level sends none.
bool LevelRunning() {
  GameManager* game = GameManager::Instance();
  return game && game->GameStated;
}
// The final false makes the amount an addition to the count, not a replacement.
void Add(ITEM_TYPE type, int amount) { InventoryManager::Instance()->UpdateItem(type, amount, false); }
}  // namespace

void HelpButton::onStart() {
  UpdateUI();
  // Pressing needs the help's record: a help the items do not hold (a record
  // skipped as bad) is not offered at all.
  if (!InventoryManager::Instance()->GetInventoryData(helpType)) {
    sceneObject()->SetActive(false);
    return;
  }
  // Connected only when the record exists; keeps the number right when a shop row or a reward
  // changes it.
  EventManager::Connect(Events::UpdateInventory, SimpleHandler::Bind(this, &HelpButton::UpdateUI));
}

void HelpButton::UpdateUI() {
  const InventoryItemData* item = InventoryManager::Instance()->GetInventoryData(helpType);
  if (!item) {
    Log::Error(std::string("Null item ") + ItemTypeName(helpType));
    return;
  }
  if (valueText) valueText->text = std::to_string(item->value);
  if (icon) icon->sprite = item->iconSprite;
}

void HelpButton::OnClick() {
  Click();
  InventoryManager* inventory = InventoryManager::Instance();
  if (inventory->GetItemValue(helpType) <= 0) {
    // Both answers to the offer, finished and cancelled, send the matching ContinueTimer; a new
    // way out of the popup must do so too, or the timer stays paused.
    if (LevelRunning()) EventManager::SendSimpleEvent(Events::PauseTimer);
    UiManager::Instance()->ShowVideoAds(
        textvideoPopup, OwnedCallback(this, &HelpButton::FinsihedVideo), OwnedCallback(this, &HelpButton::OnCancelVideo));
  } else {
    // Spent before the board acts, and not given back whatever it finds.
    inventory->UpdateItem(helpType, -1, false);
    UpdateUI();
    // With one help left, the count is already 0 when the board acts, and the next press offers
    // the video.
    if (GameGridManager* grid = GameGridManager::Instance()) grid->OnHelp(helpType);
  }
  UpdateUI();
}

void HelpButton::FinsihedVideo(bool _success) {
  // The timer goes on whether or not the video earned anything; only the refill depends on
  // _success. With the default amount a count of 0 becomes 3.
  if (LevelRunning()) EventManager::SendSimpleEvent(Events::ContinueTimer);
  if (_success) Add(helpType, numberGetMoreWhenWatchedVideo);
  UpdateUI();
}

void HelpButton::OnCancelVideo() {
  if (LevelRunning()) EventManager::SendSimpleEvent(Events::ContinueTimer);
}

void HelpButton::VisitRefs(RefVisitor& v) {
  v("valueText", valueText, true);
  v("icon", icon);
}

void HelpItemShopBanner::onStart() {
  if (costText) costText->text = std::to_string(cost);
  const InventoryItemData* item = InventoryManager::Instance()->GetInventoryData(itemType);
  // A row selling an item the inventory does not hold (its record was
  // skipped as bad) would take the coins and grant nothing: not offered.
  if (!item) {
    sceneObject()->SetActive(false);
    return;
  }
  if (icon) icon->sprite = item->iconSprite;
  if (numberItemText) numberItemText->text = "x" + std::to_string(numberItem);
  // buyWithCoin picks one of the two groups, so a row offers coins or a video, not both.
  if (buyWithCoinGroup) buyWithCoinGroup->SetActive(buyWithCoin);
  if (buyWithVideoGroup) buyWithVideoGroup->SetActive(!buyWithCoin);
}

void HelpItemShopBanner::OnClickBuy() {
  Click();
  InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory->GetInventoryData(itemType)) return;  // nothing to grant: keep the coins
  if (inventory->GetItemValue(ITEM_TYPE::COIN) < cost) {
    UiManager::Instance()->ShowConfirmPopup("ERROR", "NOT ENOUGH COIN", nullptr, nullptr, false);
    return;
  }
  // Each call stores its count and sends UpdateInventory, so displays refresh twice per purchase,
  // first with the coins gone and then with the item added.
  inventory->UpdateItem(ITEM_TYPE::COIN, -cost, false);
  inventory->UpdateItem(itemType, numberItem, false);
}

std::string HelpItemShopBanner::VideoPrompt() const {
  const InventoryItemData* item = InventoryManager::Instance()->GetInventoryData(itemType);
  // Without a record the type's name stands in, giving for example "Watch video to get GEM x3".
  const std::string name = item ? item->Name : ItemTypeName(itemType);
  return "Watch video to get " + name + " x" + std::to_string(numberItem);
}

void HelpItemShopBanner::OnClickBuyWithVideo() {
  Click();
  UiManager::Instance()->ShowVideoAds(
      VideoPrompt(), OwnedCallback(this, &HelpItemShopBanner::OnFinishedVideo),
      OwnedCallback(this, &HelpItemShopBanner::OnCancelVideo));
}

void HelpItemShopBanner::OnFinishedVideo(bool _success) {
  if (_success) Add(itemType, numberItem);
}

void HelpItemShopBanner::VisitRefs(RefVisitor& v) {
  v("icon", icon);
  v("costText", costText);
  v("numberItemText", numberItemText);
  v("buyWithCoinGroup", buyWithCoinGroup);
  v("buyWithVideoGroup", buyWithVideoGroup);
}

void VideoAdsShopItem::OnClickBuyWithVideo() {
  Click();
  UiManager::Instance()->ShowVideoAds(stringPopup, OwnedCallback(this, &VideoAdsShopItem::OnWatchVideoCallback), nullptr);
}

void VideoAdsShopItem::OnWatchVideoCallback(bool _success) {
  // If the inventory has no record of itemType, UpdateItem logs an error and changes nothing.
  if (_success) Add(itemType, valueGet);
}
