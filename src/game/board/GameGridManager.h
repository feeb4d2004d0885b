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

  Node* GetNode(int c, int r);
  std::vector<Node*> GetListActiveItem() const;
  std::vector<Node*> GetListActiveItemByType(int t) const;

  // Lookups go through a grid index that follows every move; with
  // lookupByWalk set they walk listNode instead (the benchmark's baseline).
  bool lookupByWalk = false;
  Node* GetNodeByWalk(int c, int r) const;
  // Re-reads listNode into the index; construction calls it after building.
  void RebuildGridIndex();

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

  // --- construction (Construction.cpp) ---
  void InitMap(std::shared_ptr<EditableData> _editableData);
  void InitMap(const SaveableMap& _saved);

  // --- selection, matching and removal (Selection.cpp) ---

  // --- completion (Completion.cpp) ---
  bool IsFinished() const;
  int GetStar() const;
  // After every removal: the win when the board holds no tile any more.
  void CheckFinishLevel();
  // The level clock's end callback.
  void EndTimeCallback();
  // The loss (level clock or a bomb ran out).
  void OnGameOver();
  // Continues a lost level: the clock and every bomb gain the seconds and run.
  void OnContinuePlayWithVideo(float _time);
  bool CanSkipLevel() const;
  void SkipLevel();
  // Snapshot of the level in progress; resuming from it gives back the same
  // board, score and clock.
  SaveableMap GetLevelDataToSave() const;

  // --- gravity (Gravity.cpp) ---

  // --- ordered gravity (OrderedGravity.cpp) ---

  // --- move search, hints and shuffling (MoveSearch.cpp) ---
  std::vector<Node*> GetCoupleCanMatch(bool _shuffle);
  void TryShuffleItem();

  // --- bombs and hammers (Specials.cpp) ---

  void VisitRefs(RefVisitor& v) override;

 private:
  GridIndex gridIndex_;
};
