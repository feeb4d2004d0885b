#pragma once
// The whole game scene on an in-memory store with the shipped item, fairy
// and wheel files, a catalogue of roomy levels, and the helpers the economy
// tests share: counting bus events, reading the last video offer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "content/GameSceneFixture.h"
#include "engine/Visuals.h"
#include "game/economy/InventoryManager.h"
#include "game/flow/EventManager.h"
#include "support/ScriptedRewardAds.h"

// Counts the simple events it hears; dies with its scene.
class EventCounter : public Component {
 public:
  PP_COMPONENT(EventCounter)
  std::map<Events, int> heard;
  void Listen(Events e) {
    switch (e) {
      case Events::UpdateInventory: EventManager::Connect(e, SimpleHandler::Bind(this, &EventCounter::OnInventory)); break;
      case Events::PauseTimer: EventManager::Connect(e, SimpleHandler::Bind(this, &EventCounter::OnPause)); break;
      case Events::ContinueTimer: EventManager::Connect(e, SimpleHandler::Bind(this, &EventCounter::OnContinue)); break;
      case Events::UpdateFairy: EventManager::Connect(e, SimpleHandler::Bind(this, &EventCounter::OnFairy)); break;
      default: break;
    }
  }
  int Count(Events e) const {
    auto it = heard.find(e);
    return it == heard.end() ? 0 : it->second;
  }

 private:
  void OnInventory() { ++heard[Events::UpdateInventory]; }
  void OnPause() { ++heard[Events::PauseTimer]; }
  void OnContinue() { ++heard[Events::ContinueTimer]; }
  void OnFairy() { ++heard[Events::UpdateFairy]; }
};

// Roomy levels: 24 tiles, so a few matches and helps leave a board.
inline std::vector<std::shared_ptr<EditableData>> RoomyCatalogue() {
  std::vector<std::shared_ptr<EditableData>> levels;
  for (int i = 0; i < 3; ++i)
    levels.push_back(LevelFromRows({"########", "#aaaaaa#", "#aaaaaa#", "#aaaaaa#", "#aaaaaa#", "########"}));
  return levels;
}

class EconomySceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    Rebuild();
  }
  // A fresh scene on the same store (a restart), with the roomy catalogue.
  void Rebuild() {
    game_.reset();
    game_ = BuildGameScene(RoomyCatalogue());
    // A video is always ready, so every offer opens the video popup.
    videos = ScriptedRewardAds::Install(*game_->scene);
    counter = game_->scene->CreateObject("Counter")->AddComponent<EventCounter>();
    for (Events e : {Events::UpdateInventory, Events::PauseTimer, Events::ContinueTimer, Events::UpdateFairy})
      counter->Listen(e);
    game_->scene->Tick(1.0f / 60);
  }
  InventoryManager& inventory() { return *game_->inventory; }
  int Count(ITEM_TYPE t) { return inventory().GetItemValue(t); }
  void SetCount(ITEM_TYPE t, int n) { inventory().UpdateItem(t, n, true); }

  // The map of the last video offer, or nullptr when the last screen opened
  // was something else.
  const ScreenParams* LastVideoOffer() const {
    const auto* last = LastOpened();
    return last && last->screen == game_->ui->popupvideo && last->param ? &*last->param : nullptr;
  }
  // Answers the last video offer as the provider would.
  void FinishVideo(bool outcome) {
    const ScreenParams* p = LastVideoOffer();
    ASSERT_NE(p, nullptr);
    const auto* cb = p->Get<std::function<void(bool)>>("finishCallback");
    ASSERT_TRUE(cb && *cb);
    (*cb)(outcome);
  }
  void CancelVideo() {
    const ScreenParams* p = LastVideoOffer();
    ASSERT_NE(p, nullptr);
    const auto* cb = p->Get<std::function<void()>>("cancelCallback");
    ASSERT_TRUE(cb && *cb);
    (*cb)();
  }
  std::string VideoText() const {
    const ScreenParams* p = LastVideoOffer();
    const std::string* t = p ? p->Get<std::string>("text") : nullptr;
    return t ? *t : "";
  }
  // The text of the confirm popup when it is the last screen opened.
  std::string LastConfirm() const {
    const auto* last = LastOpened();
    if (!last || last->screen != game_->ui->confirmPopup) return "";
    return game_->ui->confirmPopup->textTitle->text + " / " + game_->ui->confirmPopup->textConfirm->text;
  }

  EventCounter* counter = nullptr;
  ScriptedRewardAds* videos = nullptr;
};
