#pragma once
// The kinds of items the player holds. Stored and compared as the integer;
// the names also make the storage keys.
enum class ITEM_TYPE : int {
  NONE = 0,
  COIN = 1,
  GEM = 2,
  HELP_FIND_MOVE = 3,
  HELP_SHUFFLING = 4,
  HELP_REMOVE_ITEM = 5,
  CHANGE_BACKGROUND = 6,
};
