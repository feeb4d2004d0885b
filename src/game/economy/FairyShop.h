#pragma once
// The fairy tab of the shop: one row per fairy shown in the shop, each
// offering the locked fairy for coins or for a rewarded video.
#include <memory>
#include <vector>

#include "engine/Component.h"

struct FairyItemData;
class FairyShopItem;
class SceneObject;
class Text;

class FairyShop : public Component {
 public:
  PP_COMPONENT(FairyShop)

  FairyShopItem* shopItemTemplate = nullptr;
  SceneObject* parent = nullptr;
  std::vector<FairyShopItem*> listShopItem;

  void InitFairyShop();
  void onStart() override { InitFairyShop(); }
  void VisitRefs(RefVisitor& v) override;
};

class FairyShopItem : public Component {
 public:
  PP_COMPONENT(FairyShopItem)

  std::shared_ptr<FairyItemData> itemData;
  SceneObject* fairyParent = nullptr;
  SceneObject* buyWithCoinButton = nullptr;
  SceneObject* buyWithVideoButton = nullptr;
  SceneObject* lockIcon = nullptr;
  SceneObject* unlockedGroup = nullptr;
  Text* textName = nullptr;
  Text* textCostCoinValue = nullptr;
  Text* unlockLevelText = nullptr;

  void InitData(std::shared_ptr<FairyItemData> _data);
  void UpdateUi();
  void OnClickBuyWithCoin();
  void OnClickBuyWithVideo();
  void OnWatchVideoCallback(bool _success);

  void onStart() override;
  void VisitRefs(RefVisitor& v) override;
};
