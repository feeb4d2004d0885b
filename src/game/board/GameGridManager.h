#pragma once
// The board controller: one level's board, its cells, the connection rule,
// the player's moves, gravity, the move search and the specials. One class,
// written over several files of this folder, one per concern.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "engine/Vec.h"
#include "game/board/GridIndex.h"
#include "game/board/LevelData.h"
#include "game/flow/Singleton.h"

class Node;
class CooldownTimer;
enum class ITEM_TYPE : int;
class GamePlayUI;
class SceneObject;
struct SaveableMap;
struct NodeSaveable;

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
  // The fading line a match leaves along its path; may be absent.
  SceneObject* pathTrail = nullptr;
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
  // Boards built so far: a new level, a replay or a restored board each count.
  int boardsBuilt = 0;

  float NodeScale() const { return nodeScale; }
  // The cell scale this board takes in a room of that size (grid units).
  float NodeScaleFor(Vector2 area) const;
  // A room larger than referenceArea (a taller screen) grows the cells only
  // while the board with a border of borderCells cells at each side (its
  // ring, where paths run) stays within maxFramedWidth; 0: no limit. The
  // cells are never smaller than referenceArea gives them.
  float maxFramedWidth = 0;
  float borderCells = 0;
  Vector2 referenceArea;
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
  // A new board from a level asset.
  void InitMap(std::shared_ptr<EditableData> _editableData);
  // A level in progress, restored as it was saved.
  void InitMap(const SaveableMap& _saved);
  void InitNode(int c, int r);
  void SetTypeForNode();
  void SetTypeForNewMap();
  void SetTypeForLoadedMap();
  // `count` distinct random cells among `candidates` that are not `excluded`;
  // empty when there are not enough of them (or count <= 0).
  std::vector<Node*> GetRandomItem(int count, const std::vector<Node*>& candidates,
                                   const std::vector<Node*>& excluded);
  // A random pair of active tiles of one picture outside `excluded`, or empty.
  std::vector<Node*> GetCoupleItem(const std::vector<Node*>& excluded);
  // Centre of cell (c, r) in the grid area's local space, as laid out by the
  // last construction.
  Vector2 CellPosition(int c, int r) const;
  // The largest a cell is ever drawn, relative to the template.
  static constexpr float kMaxNodeScale = 1.6f;

 private:
  void InitMap();

 public:

  // --- selection, matching and removal (Selection.cpp) ---
  // The tap handler every cell gets.
  void OnSelectNode(Node* node);
  void OnMatch(Node* node1, Node* node2);
  // The removal animation: node1 slides along the path onto node2.
  void DrawLine(const std::vector<Node*>& path, Node* node1, Node* node2);
  void InitEffect(Node* node, int coin);
  // Lays the trail along the legs of a path (its corners, both tiles included).
  void ShowPathTrail(const std::vector<Node*>& corners, float slideTime);
  void InitFairy(Node* node);
  // Takes a single tile off without animation (the remove-pair help).
  void DestroyItem(Node* node, int coin, bool showHitEffect);
  void MoveComplete();
  // Settling after a removal: gravity, then a joinable pair (reshuffling
  // until there is one); ends by resuming the clocks and unlocking input.
  Routine CheckMove();
  void AddCoin(int coin);
  void UpdateScoreUI();
  // Points of a match: the cells the path covers, both tiles included.
  int PathScore(const std::vector<Node*>& path);
  // Slide times of the removal animation.
  static constexpr float kStraightSlideTime = 0.2f;
  static constexpr float kLegSlideTime = 0.15f;
  // Parts of the current match whose points have not been counted yet: the
  // slide of the pair and each struck tile until its hammer lands. A board
  // the move empties is won only when the last of them has counted, so the
  // result holds every point of the move, and it is won once.
  int movePointsPending = 0;
  // A struck tile's hammer has landed and counted its point.
  void OnStrikeLanded();
  // A pause screen, the shop or a help video can halt the clocks while a move
  // plays out. The end of the settling must then leave them halted: the one
  // who halted them resumes them on closing. Tracked from the board's own
  // PauseTimer of a match until its settling ends.
  bool moveHoldsClocks = false;
  bool clocksHeldElsewhere = false;
  bool listensToClockEvents = false;
  void OnPauseTimerEvent();
  void OnContinueTimerEvent();
  void onStart() override;
  void onRemoved() override;

  // --- completion (Completion.cpp) ---
  bool IsFinished() const;
  int GetStar() const;
  // After every removal: the win when the board holds no tile any more.
  void CheckFinishLevel();
  // The level clock's end callback.
  void EndTimeCallback();
  // The loss (level clock or a bomb ran out).
  void OnGameOver();
  // Why the next loss happens: a bomb's end sets it before the loss, which
  // tells the lose screen and clears it again.
  bool lossByBomb = false;
  // Continues a lost level: the clock and every bomb gain the seconds and run.
  void OnContinuePlayWithVideo(float _time);
  bool CanSkipLevel() const;
  void SkipLevel();
  // Snapshot of the level in progress; resuming from it gives back the same
  // board, score and clock.
  SaveableMap GetLevelDataToSave() const;

  // --- gravity (Gravity.cpp) ---
  // One gravity step of the level's rule; the move check waits for it.
  Routine OnMoveMap();
  // Packing passes: each stretch between walls packs its movable cells
  // toward the low end of the range, keeping their order. True if any moved.
  bool PackLine(bool alongRow, int line, int from, int to, int step);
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
  // A joinable pair [A, B], or empty. With _shuffle the tiles are tried in a
  // random order; B is always A's first joinable partner in board order.
  std::vector<Node*> GetCoupleCanMatch(bool _shuffle);
  // The automatic reshuffle: tiles and blocks change places.
  void TryShuffleItem();
  // The help shuffle: tiles only.
  void ShuffleItem();
  void OnShuffling();
  void OnFindMove();
  void UseHelpDestroy();
  void OnHelp(ITEM_TYPE _itemType);

  // The settling after a move, one call per frame until it is not Reshuffled:
  //   PairFound   a joinable pair exists; send ContinueTimer, unlock input.
  //   Reshuffled  no pair yet, the board was dealt again; wait to the end of
  //               the frame and call again.
  //   Hopeless    no arrangement of these tiles holds a pair; a warning was
  //               logged and the board goes back to the player as it is.
  // After maxRandomReshuffles random deals in a row it deals a joinable pair
  // on purpose, so the loop ends within maxRandomReshuffles + 2 calls.
  enum class MoveSearchStep { PairFound, Reshuffled, Hopeless };
  MoveSearchStep FindMoveOrReshuffle();
  // Deals the tiles and blocks again so that two equal tiles sit on cells a
  // path joins. False, with the board untouched, when no arrangement can.
  bool DealJoinablePair();
  // A board just built, dealt or restored, offers a move before the first
  // tap: the same search and bounded reshuffle as the settling, run at once
  // (the clocks wait for the first match, so nothing would ever unstick it).
  void OfferFirstMove();
  int maxRandomReshuffles = 8;
  int deadBoardReshuffles = 0;  // random deals since the last pair was found
  int automaticReshuffles = 0;  // every deal of the settling since the board was built

 private:
  // Deals the nodes' contents among themselves in a random permutation.
  void DealOut(const std::vector<Node*>& _nodes);
  // Puts a saved cell's contents on a cell: hammer, bomb, kind, picture; the
  // cell joins listHammerItem / listBombItem. Restores and shuffles share it.
  void ApplySnapshot(Node* _node, const NodeSaveable& _snapshot);
  // Every cell holding a tile or a block, in board order.
  std::vector<Node*> OccupiedCells() const;
  // The hit effect on a cell's spot.
  void SpawnHitEffect(Node* node);

 public:

  // --- bombs and hammers (Specials.cpp) ---
  void InitHammer();
  void InitBomb();
  void OnBombEndtime(Node* _node);
  std::vector<Node*> GetDestroyByHamer(Node* _node1, Node* _node2);
  Routine coDestroyByHammer(std::vector<Node*> listDestroy);
  // OnBombEndtime as the callback a bomb tile keeps.
  std::function<void(Node*)> BombEndCallback();

  void VisitRefs(RefVisitor& v) override;

 private:
  Node* GetNodeSlow(int c, int r);
  GridIndex gridIndex_;
};
