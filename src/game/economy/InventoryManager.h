#pragma once
// The player's counts of coins and help items, one int each in the store
// under "ITEM_VALUE" + the item's type name; every change sends UpdateInventory.
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "game/economy/ItemType.h"
#include "game/flow/Singleton.h"

const char* ItemTypeName(ITEM_TYPE t);

// A count beyond this comes only from a damaged store; counts stop there.
constexpr int kMaxItemCount = 1'000'000'000;

struct InventoryItemData {
  ITEM_TYPE type = ITEM_TYPE::NONE;
  std::string Name;
  int value = 0;
  int InitValue = 0;
  std::string iconSprite;

  // One info line: the type's name and the count.
  void DebugItem() const;
};

struct InventoryConfig {
  std::vector<std::shared_ptr<InventoryItemData>> listItem;
};

// Item kinds by name, for authored files; nullopt for a name that is none.
std::optional<ITEM_TYPE> ItemTypeFromName(std::string_view name);

class InventoryManager : public Singleton<InventoryManager> {
 public:
  PP_COMPONENT(InventoryManager)

  static inline const std::string KEY_ITEM_VALUE = "ITEM_VALUE";
  // The records are the configuration's own, shared with every display.
  std::vector<std::shared_ptr<InventoryItemData>> listItem;

  void SetConfig(std::shared_ptr<InventoryConfig> _config) { config = std::move(_config); }

  void Init();
  std::string GetKeyItem(const InventoryItemData& _item) const;
  void LoadItemValue(InventoryItemData& _item);
  InventoryItemData* GetInventoryData(ITEM_TYPE _type);
  void UpdateItem(ITEM_TYPE _type, int _value, bool _forceUpdate);
  int GetItemValue(ITEM_TYPE _type);

  // Its own creation step: loads the counts (no duplicate check).
  void onCreate() override { Init(); }

 private:
  std::shared_ptr<InventoryConfig> config;
};

class Image;
class Text;

// Shows one item's icon and, unless UpdateIconOnly, its count.
class InventoryItemUI : public Component {
 public:
  PP_COMPONENT(InventoryItemUI)

  ITEM_TYPE itemType = ITEM_TYPE::NONE;
  Text* textValue = nullptr;
  Image* icon = nullptr;
  bool UpdateIconOnly = false;
  // The manager's own record, found at start (none when not configured).
  InventoryItemData* itemData = nullptr;

  void onStart() override;
  void UpdateUI();
  void VisitRefs(RefVisitor& v) override;
};
