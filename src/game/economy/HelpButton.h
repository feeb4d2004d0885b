#pragma once
// Spending and refilling helps: the help buttons of a level, and the shop
// rows that sell an amount of one item for coins or for a rewarded video.
#include <string>

#include "engine/Component.h"
#include "game/economy/ItemType.h"

class Image;
class Text;
class SceneObject;

class HelpButton : public Component {
 public:
  PP_COMPONENT(HelpButton)

  ITEM_TYPE helpType = ITEM_TYPE::NONE;
  Text* valueText = nullptr;  // may be absent
  Image* icon = nullptr;
  int numberGetMoreWhenWatchedVideo = 3;
  std::string textvideoPopup = "Watch video to get more help";

  void UpdateUI();
  void OnClick();
  void FinsihedVideo(bool _success);
  void OnCancelVideo();

  void onStart() override;
  void VisitRefs(RefVisitor& v) override;
};

class HelpItemShopBanner : public Component {
 public:
  PP_COMPONENT(HelpItemShopBanner)

  Image* icon = nullptr;
  ITEM_TYPE itemType = ITEM_TYPE::NONE;
  Text* costText = nullptr;
  int cost = 0;
  Text* numberItemText = nullptr;
  int numberItem = 1;
  bool buyWithCoin = true;
  SceneObject* buyWithCoinGroup = nullptr;
  SceneObject* buyWithVideoGroup = nullptr;

  void OnClickBuy();
  void OnClickBuyWithVideo();
  void OnFinishedVideo(bool _success);
  void OnCancelVideo() {}
  // The offer names what the row grants ("Watch video to get Shuffle x3").
  std::string VideoPrompt() const;

  void onStart() override;
  void VisitRefs(RefVisitor& v) override;
};

class VideoAdsShopItem : public Component {
 public:
  PP_COMPONENT(VideoAdsShopItem)

  ITEM_TYPE itemType = ITEM_TYPE::NONE;
  int valueGet = 0;
  std::string stringPopup;

  void OnClickBuyWithVideo();
  void OnWatchVideoCallback(bool _success);
};
