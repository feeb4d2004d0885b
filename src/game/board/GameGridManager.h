#pragma once
// The board controller: one level's board, its cells, the connection rule,
// the player's moves, gravity, the move search and the specials. One class,
// written over several files of this folder, one per concern.
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "engine/Vec.h"
#include "game/board/GridIndex.h"
#include "game/board/LevelData.h"
#include "game/flow/Singleton.h"

class Node;
class CooldownTimer;
class GamePlayUI;
class SceneObject;
struct SaveableMap;

class GameGridManager : public Singleton<GameGridManager> {
 public:
  PP_COMPONENT(GameGridManager)

  // --- model (GameGridManager.cpp) ---
  LevelData mapData;
  Node* nodeTemplate = nullptr;
  SceneObject* gridParent = nullptr;
  CooldownTimer* cooldownTimer = nullptr;
  GamePlayUI* gamePlayUI = nullptr;
  SceneObject* coinTargetPos = nullptr;
  SceneObject* fairyParent = nullptr;
  SceneObject* effectHit = nullptr;
  float nodeW = 0;
  float nodeH = 0;
  float nodeScale = 0;
  Vector2 rootPos;
  std::vector<Node*> listNode;
  Node* node1Selected = nullptr;
  std::vector<Node*> listPosConnect;
  std::vector<Node*> listBombItem;
  std::vector<Node*> listHammerItem;
  int score = 0;
  int matchCount = 0;
  bool isLockInput = false;

  float NodeScale() const { return nodeScale; }
  GamePlayUI* GameUI() const { return gamePlayUI; }

  Node* GetNode(int c, int r) {
    if (!lookupByWalk && gridIndex_.IsBuiltFor(listNode)) return gridIndex_.Get(c, r);
    return GetNodeSlow(c, r);
  }
  std::vector<Node*> GetListActiveItem() const;
  std::vector<Node*> GetListActiveItemByType(int t) const;

  // Lookups go through a grid index that follows every move, and the
  // connection rule takes shortcuts that keep its answers. With lookupByWalk
  // set, both are off: every lookup walks listNode and every shape is tried
  // as written (the baseline the benchmarks and tests compare against).
  bool lookupByWalk = false;
  Node* GetNodeByWalk(int c, int r) const;
  // Re-reads listNode into the index; construction calls it after building.
  void RebuildGridIndex();
  // Active tiles grouped by picture, each group in board order: what
  // GetListActiveItemByType gives for every picture, in one pass.
  std::vector<std::vector<Node*>> GroupActiveItemsByType() const;

  // --- connection rule (Connection.cpp) ---
  bool CheckMatch(Node* node1, Node* node2);
  bool CheckLineX(int col1, int col2, int row);
  bool CheckLineY(int row1, int row2, int col);
  bool CheckRectX(Node* node1, Node* node2);
  bool CheckRectY(Node* node1, Node* node2);
  bool CheckMoreLineX(Node* node1, Node* node2, int type);
  bool CheckMoreLineY(Node* node1, Node* node2, int type);
  bool CanGo(Node* next);
  std::vector<Node*> DrawLine(Node* node1, Node* node2);
  bool HasOpenSide(Node* n);  // a passable neighbour

  // --- construction (Construction.cpp) ---

  // --- selection, matching and removal (Selection.cpp) ---

  // --- completion (Completion.cpp) ---

  // --- gravity (Gravity.cpp) ---
  // One gravity step of the level's rule; the move check waits for it.
  Routine OnMoveMap();
  // Packing passes: each stretch between walls packs its movable cells
  // toward the low end of the range, keeping their order. True if any moved.
  bool ToLeft(int colInitial, int colMax, int rowInitial, int rowMax);
  bool ToRight(int colInitial, int colMin, int rowInitial, int rowMax);
  bool ToBottom(int rowInitial, int rowMax, int colInitial, int colMax);
  bool ToTop(int rowInitial, int rowMin, int colInitial, int colMax);
  // Exchanges the cells of the two nodes; everything a node carries goes along.
  void ApplyGravity(Node* _moveNode, Node* _nodeTarGet);

  // --- ordered gravity (OrderedGravity.cpp) ---
  // Whole-board passes one after the other, each given time to play out.
  Routine coUpdateMapOrder();
  // The packing passes as wait times: _time when something moved, else 0.
  float ToLeft1(int colInitial, int colMax, int rowInitial, int rowMax, float _time);
  float ToRight1(int colInitial, int colMin, int rowInitial, int rowMax, float _time);
  float ToBottom1(int rowInitial, int rowMax, int colInitial, int colMax, float _time);
  float ToTop1(int rowInitial, int rowMin, int colInitial, int colMax, float _time);

  // --- move search, hints and shuffling (MoveSearch.cpp) ---

  // --- bombs and hammers (Specials.cpp) ---

  void VisitRefs(RefVisitor& v) override;

 private:
  Node* GetNodeSlow(int c, int r);
  GridIndex gridIndex_;
};
