#pragma once
// One cell of the board and the tile that may sit in it.
#include <functional>

#include "engine/Component.h"
#include "engine/Vec.h"
#include "game/board/LevelData.h"

class Image;
class SceneObject;
class BomItem;
class GridIndex;
struct NodeRenderData;

class Node : public Component {
 public:
  PP_COMPONENT(Node)

  // --- core ---
  SceneObject* nodeParent = nullptr;
  Image* imgItem = nullptr;
  float m_Width = 100;
  float m_Height = 100;
  int row = 0;
  int col = 0;
  int type = kNoTile;
  int mapW = 0;
  int mapH = 0;
  SceneObject* selectedObj = nullptr;
  NODE_TYPE nodeType = NODE_TYPE::BORDER;
  std::function<void(Node*)> onSelected;
  const NodeRenderData* spriteData = nullptr;
  Vector3 mapPos;
  SceneObject* suggestObj = nullptr;
  SceneObject* blockGroup = nullptr;

  void SetNodedata(int _row, int _col, const LevelData& _map, std::function<void(Node*)> _onSelected, Vector2 _pos);
  void SetSelectedCallback(std::function<void(Node*)> _callback) { onSelected = std::move(_callback); }
  void OnClick();
  // A cell takes taps only while it holds a live tile: a hole, an empty cell,
  // a block or the ring lets a tap through to whatever lies beneath it.
  bool TakesTap() const { return nodeType == NODE_TYPE::NORMAL && type >= 0; }
  // Puts the cell's object at the cell's own place on the board at once.
  void PlaceAtCell();
  void OnSelected(bool _selected);
  static constexpr float kSelectedLift = 6;  // canvas units at the template's size
  void SetNodeType(NODE_TYPE _type);
  void SetType(int _type);
  void OnShowSuggest(bool _show);
  void UpdateSprite();
  void SetNewPos(int _col, int _row, Vector2 _pos);
  bool IsBorder() const;
  bool IsOtherItem(const Node* _item) const { return _item->col != col || _item->row != row; }

  void onStart() override;

  // --- bomb and hammer ---
  BomItem* bomItem = nullptr;
  SceneObject* hammerObject = nullptr;
  SceneObject* hammerTemplate = nullptr;
  bool IsBomb = false;
  bool IsHammer = false;
  int BombTotalTime = 0;
  std::function<void(Node*)> bombEndtimeCallback;

  void SetBommb(bool _isBomb, float _timer, float _totalTime, std::function<void(Node*)> _bombEndTimeCallback);
  void OnBombEndTime();
  void BombCooldown(bool _startCooldown);
  void DisactiveBomb();
  void AddMoreTimeForBomb(float _time);
  void SetHammer(bool _isHammer);
  void OnDestroyByHammer();
  void OnHammerHit();
  // Whole seconds left on the bomb (1 for a fraction), -1 without a bomb.
  int BombTimeLeft() const;

  // --- coin flight ---
  // Adds the points to the score at once and flies up to five coins from this
  // tile to the target; each arrival refreshes the score display.
  void CoinFly(int _coin, SceneObject* _target);
  Routine CoGetCoin(int _coin, SceneObject* _targetPos);
  static constexpr int kMaxFlyingCoins = 5;
  static constexpr float kCoinInterval = 0.1f;
  static constexpr float kCoinFlightTime = 1.0f;

  // --- board bookkeeping (not authored) ---
  // Set by the board's grid index so that moves keep it current.
  GridIndex* gridIndex = nullptr;
  int boardOrder = 0;  // position in the board's listNode

  void VisitRefs(RefVisitor& v) override;
};
