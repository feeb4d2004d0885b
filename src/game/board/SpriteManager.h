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

// A theme of the table: its pictures' tile values, in table order.
struct PictureTheme {
  std::string name;
  std::vector<int> values;
};

struct NodeRender {
  std::vector<NodeRenderData> listRenderData;
  // The themes, in the order of their first picture; not part of the
  // record's JSON either.
  std::vector<PictureTheme> themes;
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

// The pictures of the named themes, theme after theme in the order named
// (within a theme in table order, a picture named twice only once). A name
// no theme has is appended to `unknown` when given.
std::vector<int> ThemePictures(const NodeRender& table, const std::vector<std::string>& themes,
                               std::vector<std::string>* unknown = nullptr);

// The tile values a board of `difficult` pictures deals from: the first
// `difficult` pictures of the level's themes, or 0 .. difficult - 1 when it
// names none. A level whose themes are unknown or hold too few pictures
// deals 0 .. difficult - 1 as well (the level check reports it).
std::vector<int> DealtPictures(const NodeRender& table, const std::vector<std::string>& themes, int difficult);

void to_json(Json& j, const NodeRenderData& d);
void from_json(const Json& j, NodeRenderData& d);
void to_json(Json& j, const NodeRender& r);
void from_json(const Json& j, NodeRender& r);
