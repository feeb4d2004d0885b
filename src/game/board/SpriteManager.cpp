#include "game/board/SpriteManager.h"

const NodeRenderData* SpriteManager::GetSpriteData(int t) const {
  if (t < 0 || t >= static_cast<int>(nodeRender.listRenderData.size())) return nullptr;
  return &nodeRender.listRenderData[t];
}

const std::string& SpriteManager::GetSprite(int t) const { return nodeRender.listRenderData.at(t).NormalSprite(); }

void to_json(Json& j, const NodeRenderData& d) { j = Json{{"Name", d.Name}, {"listSprite", d.listSprite}}; }
void from_json(const Json& j, NodeRenderData& d) {
  d = NodeRenderData();
  JsonRead(j, "Name", d.Name);
  JsonRead(j, "listSprite", d.listSprite);
}
void to_json(Json& j, const NodeRender& r) { j = Json{{"listRenderData", r.listRenderData}}; }
void from_json(const Json& j, NodeRender& r) {
  r = NodeRender();
  JsonRead(j, "listRenderData", r.listRenderData);
}
