#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/SavedRecords.h"

// The map saved after every move is written straight to text: it must be the
// tree serializer's text to the byte (stores written before read the same),
// and read back as the map it was.
TEST(SavedRecords, AMapWrittenStraightIsTheTreeSerializersTextAndReadsBack) {
  auto cells = [](std::vector<NodeSaveable> v) { return std::make_shared<std::vector<NodeSaveable>>(std::move(v)); };
  NodeSaveable bomb(2, 3, 17, NODE_TYPE::NORMAL);
  bomb.bombTime = 9;
  bomb.bombTotalTime = 30;
  NodeSaveable hammer(1, 1, 4, NODE_TYPE::NORMAL);
  hammer.isHammer = true;
  NodeSaveable extremes(INT_MAX, INT_MIN, -1, NODE_TYPE::EMPTY);
  extremes.bombTime = -1;
  SaveableMap plain;
  plain.listNode = cells({});
  SaveableMap full;
  full.gravity = GravityDirection::Right;
  full.difficult = 3;
  full.time = 0;
  full.width = 12;
  full.height = 16;
  full.scoreFor1Star = -5;
  full.coin3Star = INT_MIN;
  full.BonusCoinForSpecificLevel = INT_MAX;
  full.levelID = 45;
  full.isChallenge = true;
  full.score = 1234567;
  full.maxTime = 300;
  full.listNode = cells({NodeSaveable(0, 0, -1, NODE_TYPE::BORDER), bomb, hammer, extremes});
  const std::vector<std::pair<const char*, SaveableMap>> cases = {
      {"no cell list", SaveableMap()}, {"an empty cell list", plain}, {"every kind of cell and extreme numbers", full}};
  for (const auto& [what, map] : cases) {
    const std::string text = SaveableMapText(map);
    EXPECT_EQ(text, ToJson(map)) << what;
    SaveableMap back = Json::parse(text).get<SaveableMap>();
    EXPECT_EQ(ToJson(back), text) << what;
  }
}
