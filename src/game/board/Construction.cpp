// Building a board: the layout of the cells in the grid area, dealing the
// pictures of a new board or restoring a saved one, and the random pickers
// the specials and the helps choose their tiles with.
#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/board/SpriteManager.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/GamePlayUI.h"

namespace {
// Pictures a new board draws from when its level names no number.

bool Contains(const std::vector<Node*>& list, const Node* n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}
}  // namespace

void GameGridManager::InitMap(std::shared_ptr<EditableData> _editableData) {
  mapData = LevelData(std::move(_editableData));
  InitMap();
}

void GameGridManager::InitMap(const SaveableMap& _saved) {
  mapData = LevelData(_saved);
  InitMap();
}

void GameGridManager::InitMap() {
  ++boardsBuilt;
  // A move of the old board may still be under way (a replay pressed during
  // the slide, a strike or the settling): it ends here, before its cells go.
  StopAllRoutines();
  // The old cells go at once, not at the end of the frame: the new ones take
  // their place in the same frame and lookups must not see both.
  if (!listNode.empty()) {
    for (Node* n : listNode)
      if (n && n->sceneObject() && !n->sceneObject()->IsDestroyed())
        Scene::Current().DestroyImmediate(n->sceneObject());
    listNode = {};
  }
  node1Selected = nullptr;
  listPosConnect.clear();

  nodeScale = NodeScaleFor(gridParent->size);
  nodeW = nodeTemplate->m_Width * nodeScale;
  nodeH = nodeTemplate->m_Height * nodeScale;
  const Vector3 centre = gridParent->localPosition;
  rootPos = Vector2(centre.x - static_cast<float>(mapData.width) * nodeW / 2,
                    centre.y - static_cast<float>(mapData.height) * nodeH / 2);

  listNode.reserve(static_cast<size_t>(mapData.width) * static_cast<size_t>(mapData.height));
  for (int c = 0; c < mapData.width; ++c)
    for (int r = 0; r < mapData.height; ++r) InitNode(c, r);
  RebuildGridIndex();

  score = mapData.score;
  movePointsPending = 0;
  automaticReshuffles = 0;
  deadBoardReshuffles = 0;
  SetTypeForNode();
  OfferFirstMove();

  // Set but stopped: the clock starts with the first match. The clock is the
  // previous board's too: a pause left over from it (the last match of a win,
  // a bomb's loss, the pause screen's replay) must not let a ContinueTimer
  // before this board's first match start it.
  if (cooldownTimer) {
    cooldownTimer->SetCooldownTime(static_cast<float>(mapData.time), static_cast<float>(mapData.maxTime),
                                   [this] { EndTimeCallback(); });
    cooldownTimer->PauseCooldown();
    cooldownTimer->pauseByEvent = false;
  }
  if (gamePlayUI) {
    gamePlayUI->InitUi(mapData);
    gamePlayUI->UpdateScore(score);
  }
  matchCount = 0;
  isLockInput = false;
  moveHoldsClocks = false;
  clocksHeldElsewhere = false;
}

float GameGridManager::NodeScaleFor(Vector2 area) const {
  const auto fit = [this](Vector2 room) {
    const float scaleX = room.x / static_cast<float>(mapData.width - 2) / nodeTemplate->m_Width;
    const float scaleY = room.y / static_cast<float>(mapData.height - 2) / nodeTemplate->m_Height;
    return std::min({scaleX, scaleY, kMaxNodeScale});
  };
  const float scale = fit(area);
  if (maxFramedWidth <= 0) return scale;
  const float framed =
      maxFramedWidth / (static_cast<float>(mapData.width - 2) + 2 * borderCells) / nodeTemplate->m_Width;
  const float reference = referenceArea.x > 0 && referenceArea.y > 0 ? fit(referenceArea) : 0;
  return std::min(scale, std::max(framed, reference));
}

Vector2 GameGridManager::CellPosition(int c, int r) const {
  return Vector2(rootPos.x + nodeW * static_cast<float>(c) + nodeW / 2,
                 rootPos.y + nodeH * static_cast<float>(r) + nodeH / 2);
}

void GameGridManager::InitNode(int c, int r) {
  Node* node = Instantiate(nodeTemplate, gridParent);
  SceneObject* obj = node->sceneObject();
  const Vector2 pos = CellPosition(c, r);
  obj->localPosition = Vector3(pos.x, pos.y, 0);
  obj->localScale = Vector3(nodeScale, nodeScale, 0);
  obj->name = "Node: R" + std::to_string(r) + "-C" + std::to_string(c);
  node->SetNodedata(r, c, mapData, [this](Node* n) { OnSelectNode(n); }, pos);
  listNode.push_back(node);
}

void GameGridManager::SetTypeForNode() {
  if (mapData.IsNewMap())
    SetTypeForNewMap();
  else
    SetTypeForLoadedMap();
}

void GameGridManager::SetTypeForNewMap() {
  const int normalCount = mapData.GetActiveNode();
  if (mapData.difficult <= 0) mapData.difficult = kDefaultDifficult;

  // The level's pictures: the first `difficult` of its themes, or the first
  // `difficult` of the table. Each pair draws uniformly among them.
  static const NodeRender kNoTable;
  static const std::vector<std::string> kNoThemes;
  const NodeRender& table = SpriteManager::instance ? SpriteManager::instance->nodeRender : kNoTable;
  const std::vector<std::string>& themes = mapData.Editable() ? mapData.Editable()->pictureThemes : kNoThemes;
  const std::vector<int> pictures = DealtPictures(table, themes, mapData.difficult);
  if (!themes.empty()) {
    std::vector<std::string> unknown;
    if (ThemePictures(table, themes, &unknown).size() < static_cast<size_t>(mapData.difficult) || !unknown.empty())
      Log::Warning("Level " + std::to_string(mapData.levelID) + ": its picture themes are unknown or hold fewer than " +
                   std::to_string(mapData.difficult) + " pictures; it deals the first pictures of the table");
  }

  std::vector<int> bag;
  if (normalCount >= 2) {
    bag.reserve(static_cast<size_t>(normalCount));
    for (int i = 0; i < normalCount / 2; ++i) {
      const int v = pictures[static_cast<size_t>(Random::Range(0, mapData.difficult))];
      bag.push_back(v);
      bag.push_back(v);
    }
  }

  for (Node* node : listNode) {
    const SaveableNode* authored = mapData.GetSaveableNode(node->col, node->row);
    node->SetHammer(false);
    node->SetBommb(false, 0, 0, nullptr);
    if (!authored)
      Log::Warning("Level " + std::to_string(mapData.levelID) + " has no cell at col " + std::to_string(node->col) +
                   ", row " + std::to_string(node->row) + "; it stays empty");
    node->SetNodeType(authored ? authored->nodeType : NODE_TYPE::EMPTY);
    if (authored && authored->nodeType == NODE_TYPE::NORMAL) {
      if (bag.empty()) {
        // An odd count of tiles leaves the last one without a partner: it
        // stays a hole rather than a tile that can never be matched.
        Log::Warning("Level " + std::to_string(mapData.levelID) + " has an odd number of tiles; col " +
                     std::to_string(node->col) + ", row " + std::to_string(node->row) + " stays empty");
        node->SetType(kNoTile);
      } else {
        const int i = Random::Range(0, static_cast<int>(bag.size()));
        node->SetType(bag[static_cast<size_t>(i)]);
        bag.erase(bag.begin() + i);
      }
    }
    node->UpdateSprite();
  }
  InitHammer();
  InitBomb();
}

void GameGridManager::SetTypeForLoadedMap() {
  listBombItem = {};
  listHammerItem = {};
  for (Node* node : listNode) {
    const NodeSaveable* saved = mapData.GetNode(node->col, node->row);
    if (!saved) {
      // A saved board is checked before it is restored; a missing cell
      // becomes a hole instead of taking the game down.
      Log::Warning("Saved board of level " + std::to_string(mapData.levelID) + " has no cell at col " +
                   std::to_string(node->col) + ", row " + std::to_string(node->row) + "; it stays empty");
      node->SetHammer(false);
      node->SetBommb(false, 0, 0, nullptr);
      node->SetNodeType(NODE_TYPE::EMPTY);
      node->UpdateSprite();
      continue;
    }
    ApplySnapshot(node, *saved);
  }
}

std::vector<Node*> GameGridManager::GetRandomItem(int count, const std::vector<Node*>& candidates,
                                                  const std::vector<Node*>& excluded) {
  std::vector<Node*> pool;
  pool.reserve(candidates.size());
  for (Node* n : candidates)
    if (excluded.empty() || !Contains(excluded, n)) pool.push_back(n);
  if (count <= 0 || static_cast<int>(pool.size()) < count) return {};
  std::vector<Node*> result;
  result.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    const int i = Random::Range(0, static_cast<int>(pool.size()));
    result.push_back(pool[static_cast<size_t>(i)]);
    pool.erase(pool.begin() + i);
  }
  return result;
}

std::vector<Node*> GameGridManager::GetCoupleItem(const std::vector<Node*>& excluded) {
  std::vector<Node*> pool;
  for (Node* n : GetListActiveItem())
    if (excluded.empty() || !Contains(excluded, n)) pool.push_back(n);
  if (pool.size() <= 1) return {};
  const int i = Random::Range(0, static_cast<int>(pool.size()));
  Node* first = pool[static_cast<size_t>(i)];
  pool.erase(pool.begin() + i);
  std::vector<Node*> partners;
  for (Node* n : pool)
    if (n->type == first->type) partners.push_back(n);
  if (partners.empty()) return {};
  Node* second = partners[static_cast<size_t>(Random::Range(0, static_cast<int>(partners.size())))];
  return {first, second};
}
