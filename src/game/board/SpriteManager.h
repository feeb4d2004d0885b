#pragma once
// The scene-wide picture table, indexed by the tile value `type`.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Json.h"

struct NodeRenderData {
  std::string Name;
  std::vector<std::string> listSprite;  // picture ids: normal, then selected

  const std::string& NormalSprite() const { return listSprite.at(0); }
  const std::string& SelectedSprite() const { return listSprite.at(1); }
};

struct NodeRender {
  std::vector<NodeRenderData> listRenderData;
  // Tile values of pictures that differ only by colour or skin tone: never
  // two of one group on one board (the picture table's check keeps them
  // apart); not part of the record's JSON.
  std::vector<std::vector<int>> twinGroups;
};

class SpriteManager : public Component {
 public:
  PP_COMPONENT(SpriteManager)
  static inline SpriteManager* instance = nullptr;

  NodeRender nodeRender;

  void onCreate() override { instance = this; }
  void onRemoved() override {
    if (instance == this) instance = nullptr;
  }
  // nullptr when t is negative or not below the number of entries.
  const NodeRenderData* GetSpriteData(int t) const;
  // NormalSprite of entry t; t must be a valid index.
  const std::string& GetSprite(int t) const;
};

void to_json(Json& j, const NodeRenderData& d);
void from_json(const Json& j, NodeRenderData& d);
void to_json(Json& j, const NodeRender& r);
void from_json(const Json& j, NodeRender& r);
