#pragma once
// The fairy collection: the authored fairies and their lock state, and the
// fairy that flies out of a matched tile.
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Vec.h"
#include "game/flow/Singleton.h"

class SceneObject;

struct FairyItemData {
  std::string id;
  std::string Name;
  bool isLockByDefault = true;
  bool isLock = false;  // computed at load
  bool unlockByVideoAds = false;
  int coinToUnlock = 0;
  int levelUnlock = -1;
  std::string iconSprite;
  SceneObject* fairyTemplate = nullptr;  // may be absent
  bool showInShop = false;
};

class FairyManager : public Singleton<FairyManager> {
 public:
  PP_COMPONENT(FairyManager)

  std::vector<std::shared_ptr<FairyItemData>> fairyItemDatas;

  void LoadFairyData();
  void LoadFairy(FairyItemData& _data);
  // A random unlocked fairy, or none when every fairy is locked.
  std::shared_ptr<FairyItemData> GetRandomFairy() const;
  // Unlocks, stores and tells the fairy shop rows (UpdateFairy).
  void UnlockFairy(FairyItemData& _data);
  // The still locked fairies that finishing `level` unlocks, in list order.
  std::vector<std::shared_ptr<FairyItemData>> GetListFairyUnlockByLevel(int level) const;

  // The fairies with a row in the fairy shop, locked or not, in list order.
  std::vector<std::shared_ptr<FairyItemData>> GetListFairyInShop() const;

  void onStart() override { LoadFairyData(); }
  // Two fairies with one id would share one stored unlock: names the first pair.
  void onEditorChange() override;
  void VisitRefs(RefVisitor& v) override;

 private:
  std::string keyFairyData = "fairyData";
};

// On a fairy's template: the released fairy drifts off and fades out.
class FairyItem : public Component {
 public:
  PP_COMPONENT(FairyItem)

  void OnFly();
  Routine coFly(Vector2 move1);
  // Stops (true) or resumes the fairy's own flutter; rows and the win screen
  // show fairies still.
  void DisableAnim(bool _disable);
  bool IsAnimating() const { return animating_; }

  void onStart() override;

 private:
  Routine Flutter();
  bool animOff_ = false;
  bool animating_ = false;
  RoutineHandle flutter_;
};
