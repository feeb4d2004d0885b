#pragma once
// The whole game scene after start-up, with a rewarded-video provider the
// test drives by hand, and taps by object path.
#include <functional>
#include <string>
#include <vector>

#include "content/GameSceneFixture.h"
#include "engine/Audio.h"
#include "support/ScriptedRewardAds.h"
#include "game/economy/InventoryManager.h"
#include "game/ui/AudioManager.h"

class ScreensTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartUp();
  }
  // A fresh scene on the same store, past its first frames.
  void StartUp() {
    ads = ScriptedRewardAds::Install(*game_->scene);
    Tick(0.5f);
  }
  // A fresh scene over a catalogue of `levels` small levels (nullptr entries
  // stand for files that could not be read).
  void Rebuild(std::vector<std::shared_ptr<EditableData>> catalogue) {
    game_.reset();
    game_ = BuildGameScene(std::move(catalogue));
    StartUp();
  }
  static std::vector<std::shared_ptr<EditableData>> Levels(int n) {
    std::vector<std::shared_ptr<EditableData>> levels;
    for (int i = 0; i < n; ++i) levels.push_back(LevelFromRows({"######", "#aa..#", "#aa..#", "######"}));
    return levels;
  }
  // Taps the button at the path under the canvas; fails when it cannot be tapped.
  void Tap(const std::string& path) {
    SceneObject* o = Canvas()->Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
    Button* b = o->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Click();
  }
  SceneObject* Canvas() { return game_->screens.canvas; }
  bool Open(ScreenBase* s) { return s->sceneObject()->activeSelf(); }
  std::string TextAt(const std::string& path) {
    SceneObject* o = Canvas()->Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  int Clicks() {
    int n = 0;
    for (const auto& c : game_->audio->effectsPlayer->Played()) n += c == game_->audio->clickButton;
    return n;
  }
  int Coins() { return game_->inventory->GetItemValue(ITEM_TYPE::COIN); }

  ScriptedRewardAds* ads = nullptr;
};
