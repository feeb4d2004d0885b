/*
 * Holds the item counts in memory and mirrors each change to the store. Init takes over the
 * configured records and loads their counts, after which every change passes through UpdateItem,
 * which bounds, stores and announces it. InventoryItemUI keeps a pointer to the manager's record
 * and simply reads the value again at each UpdateInventory.
 */
#include "game/economy/InventoryManager.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "engine/Saturate.h"
#include "engine/Prefs.h"
#include "engine/Visuals.h"
#include "game/flow/EventManager.h"

// These names are part of the storage keys, as in "ITEM_VALUECOIN": changing one loses the count
// saved under the old name. The last return serves integers outside the enum.
const char* ItemTypeName(ITEM_TYPE t) {
  switch (t) {
    case ITEM_TYPE::NONE: return "NONE";
    case ITEM_TYPE::COIN: return "COIN";
    case ITEM_TYPE::GEM: return "GEM";
    case ITEM_TYPE::HELP_FIND_MOVE: return "HELP_FIND_MOVE";
    case ITEM_TYPE::HELP_SHUFFLING: return "HELP_SHUFFLING";
    case ITEM_TYPE::HELP_REMOVE_ITEM: return "HELP_REMOVE_ITEM";
    case ITEM_TYPE::CHANGE_BACKGROUND: return "CHANGE_BACKGROUND";
  }
  return "NONE";
}

std::optional<ITEM_TYPE> ItemTypeFromName(std::string_view name) {
  // Walks the enum by number, so the kinds must stay contiguous and a kind added after
  // CHANGE_BACKGROUND needs a new upper bound. The match is case-sensitive.
  for (int i = static_cast<int>(ITEM_TYPE::NONE); i <= static_cast<int>(ITEM_TYPE::CHANGE_BACKGROUND); ++i)
    if (name == ItemTypeName(static_cast<ITEM_TYPE>(i))) return static_cast<ITEM_TYPE>(i);
  return std::nullopt;
}

void InventoryItemData::DebugItem() const {
  Log::Info(std::string(ItemTypeName(type)) + " " + std::to_string(value));
}

void InventoryManager::Init() {
  listItem.clear();
  // SetConfig has to come before onCreate; without a configuration the list stays empty and every
  // lookup fails.
  if (!config) return;
  for (const auto& item : config->listItem) {
    listItem.push_back(item);
    LoadItemValue(*item);
  }
}

std::string InventoryManager::GetKeyItem(const InventoryItemData& _item) const {
  return KEY_ITEM_VALUE + ItemTypeName(_item.type);
}

void InventoryManager::LoadItemValue(InventoryItemData& _item) {
  const std::string key = GetKeyItem(_item);
  // A missing key gives InitValue without writing it. The check below reads with two different
  // defaults: a real number comes back the same both times, so getting INT_MIN and then 0 means
  // neither read found one.
  _item.value = Prefs::GetInt(key, _item.InitValue);
  // Stored, but no whole number an int holds (text, a real, NULL, beyond
  // int): a damaged count. It starts again from its initial value, said once
  // and repaired in the store.
  if (Prefs::HasKey(key) && Prefs::GetInt(key, INT_MIN) == INT_MIN && Prefs::GetInt(key, 0) == 0) {
    Log::Warning("The count of " + std::string(ItemTypeName(_item.type)) + " under \"" + key +
                 "\" is not a whole number; reset to " + std::to_string(_item.InitValue));
    Prefs::SetInt(key, _item.InitValue);
  }
  // A whole number beyond any real count: bounded, so that sums stay in range.
  const int stored = _item.value;
  // Only the value in memory is bounded here: a stored -5 counts as 0, but stays in the store
  // until the next UpdateItem.
  _item.value = std::clamp(stored, 0, kMaxItemCount);
  if (_item.value != stored)
    Log::Warning("The count of " + std::string(ItemTypeName(_item.type)) + " under \"" + key + "\" is " +
                 std::to_string(stored) + ", outside 0.." + std::to_string(kMaxItemCount) + "; using " +
                 std::to_string(_item.value));
}

InventoryItemData* InventoryManager::GetInventoryData(ITEM_TYPE _type) {
  for (const auto& item : listItem)
    if (item->type == _type) return item.get();
  // Logged on every miss, and GetItemValue then reports 0, so a missing item looks like an empty
  // one.
  Log::Error(std::string("null inventory item ") + ItemTypeName(_type));
  return nullptr;
}

void InventoryManager::UpdateItem(ITEM_TYPE _type, int _value, bool _forceUpdate) {
  InventoryItemData* item = GetInventoryData(_type);
  if (!item) return;
  // Forced, the value replaces the count; otherwise it is added. A count of 5 changed by -8 gives
  // -3 and ends at 0, so callers must check the balance before spending.
  const int next = _forceUpdate ? _value : SaturatingAdd(item->value, _value);
  item->value = std::clamp(next, 0, kMaxItemCount);
  Prefs::SetInt(GetKeyItem(*item), item->value);
  // Sent after the new count is set and stored, because the handlers read it straight away.
  EventManager::SendSimpleEvent(Events::UpdateInventory);
}

int InventoryManager::GetItemValue(ITEM_TYPE _type) {
  const InventoryItemData* item = GetInventoryData(_type);
  return item ? item->value : 0;
}

void InventoryItemUI::onStart() {
  InventoryManager* inventory = InventoryManager::Instance();
  itemData = inventory ? inventory->GetInventoryData(itemType) : nullptr;
  if (itemData) {
    if (icon) icon->sprite = itemData->iconSprite;
    if (!UpdateIconOnly && textValue) textValue->text = std::to_string(itemData->value);
  }
  EventManager::Connect(Events::UpdateInventory, SimpleHandler::Bind(this, &InventoryItemUI::UpdateUI));
}

void InventoryItemUI::UpdateUI() {
  // The icon is set once at the start; only the count follows later changes.
  if (UpdateIconOnly) return;
  if (itemData && textValue) textValue->text = std::to_string(itemData->value);
}

void InventoryItemUI::VisitRefs(RefVisitor& v) {
  v("textValue", textValue, true);
  v("icon", icon, true);
}
