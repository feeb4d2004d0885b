/*
 * Looks up the picture entry of a tile value and works out which tile values a board may deal.
 * DealtPictures asks ThemePictures for the values of the level's themes and falls back to the
 * plain range from 0 when that answer does not suit. The JSON functions carry the picture entries
 * only.
 */
#include "game/board/SpriteManager.h"

#include <algorithm>

const NodeRenderData* SpriteManager::GetSpriteData(int t) const {
  if (t < 0 || t >= static_cast<int>(nodeRender.listRenderData.size())) return nullptr;
  return &nodeRender.listRenderData[t];
}

const std::string& SpriteManager::GetSprite(int t) const { return nodeRender.listRenderData.at(t).NormalSprite(); }

std::vector<int> ThemePictures(const NodeRender& table, const std::vector<std::string>& themes,
                               std::vector<std::string>* unknown) {
  std::vector<int> out;
  for (const std::string& name : themes) {
    const auto it = std::find_if(table.themes.begin(), table.themes.end(),
                                 [&](const PictureTheme& t) { return t.name == name; });
    if (it == table.themes.end()) {
      if (unknown) unknown->push_back(name);
      continue;
    }
    // Two themes may share a picture, so a value already in `out` is skipped and keeps its first
    // position.
    for (int v : it->values)
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

// With difficult 3, themes holding 5, 2, 9, 4 give 5, 2, 9; themes holding just 5, 2 give 0, 1, 2.
// One unknown name is enough to drop the whole theme choice.
std::vector<int> DealtPictures(const NodeRender& table, const std::vector<std::string>& themes, int difficult) {
  std::vector<int> out;
  if (difficult <= 0) return out;
  if (!themes.empty()) {
    std::vector<std::string> unknown;
    out = ThemePictures(table, themes, &unknown);
    if (unknown.empty() && out.size() >= static_cast<size_t>(difficult)) {
      out.resize(static_cast<size_t>(difficult));
      return out;
    }
    out.clear();
  }
  for (int v = 0; v < difficult; ++v) out.push_back(v);
  return out;
}

void to_json(Json& j, const NodeRenderData& d) { j = Json{{"Name", d.Name}, {"listSprite", d.listSprite}}; }
void from_json(const Json& j, NodeRenderData& d) {
  d = NodeRenderData();
  JsonRead(j, "Name", d.Name);
  JsonRead(j, "listSprite", d.listSprite);
}
void to_json(Json& j, const NodeRender& r) { j = Json{{"listRenderData", r.listRenderData}}; }
void from_json(const Json& j, NodeRender& r) {
  // The reset also empties themes and twinGroups, which the JSON does not bring back, so they have
  // to be filled after reading.
  r = NodeRender();
  JsonRead(j, "listRenderData", r.listRenderData);
}
