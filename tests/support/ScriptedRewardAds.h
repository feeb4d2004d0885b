#pragma once
// A rewarded-video provider the test drives by hand: ready or not as the
// test says, keeping every callback it was handed.
#include <functional>
#include <vector>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "game/ads/RewardAdManager.h"

class ScriptedRewardAds : public RewardAdManager {
 public:
  PP_COMPONENT(ScriptedRewardAds)
  bool ready = true;
  std::vector<std::function<void(bool)>> shown;
  bool CanShowAds() override { return ready; }
  void ShowRewardAd(std::function<void(bool)> _callback) override { shown.push_back(std::move(_callback)); }

  // Takes the place of the scene's own provider.
  static ScriptedRewardAds* Install(Scene& scene) {
    // The built-in one goes first: a second manager would remove itself.
    if (RewardAdManager* builtIn = RewardAdManager::Instance()) scene.DestroyImmediate(builtIn->sceneObject());
    return scene.CreateObject("ScriptedAds")->AddComponent<ScriptedRewardAds>();
  }
};
