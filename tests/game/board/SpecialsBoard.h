#pragma once
// A small board from text rows whose cells carry what the specials and the
// hint need: a content group, a bomb marker with its clock, a hammer mark,
// the striking hammer and a hint marker.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "content/CellSpecials.h"
#include "content/BoardScene.h"
#include "content/GameScene.h"
#include "game/economy/FairyManager.h"
#include "game/flow/GameManager.h"
#include "content/HeadlessBoard.h"
#include "game/board/BombHammer.h"
#include "game/board/CooldownTimer.h"
#include "game/board/Node.h"

class SpecialsBoard {
 public:
  explicit SpecialsBoard(const std::vector<std::string>& rows) : board_(MapFromRows(rows)) {
    // The level flow's managers: a bomb that runs out ends the level through them.
    BuildFlowScene(board_.scene(), nullptr).game->gameGrid = &board_.grid();
    BuildAudioManager(board_.scene(), nullptr);
    board_.scene().CreateObject("FairyManager")->AddComponent<FairyManager>();
    hammerTemplate = AddBoardSpecials(board_);
    for (Node* n : grid().listNode) {
      n->suggestObj = board_.scene().CreateObject("Suggest", n->sceneObject());
      n->suggestObj->SetActive(false);
    }
    Frames(1);  // every shown clock subscribes to the pause events
  }

  Scene& scene() { return board_.scene(); }
  GameGridManager& grid() { return board_.grid(); }
  Node* At(int col, int row) { return board_.At(col, row); }
  std::vector<std::string> Rows() { return RowsFromBoard(grid()); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) board_.scene().Tick(dt);
  }

  // What a shuffle may move about: kind, picture, whole bomb seconds, hammer.
  using Content = std::tuple<int, int, int, bool>;
  std::vector<Content> Contents(bool blocksToo) {
    std::vector<Content> out;
    for (Node* n : grid().listNode)
      if (n->type >= 0 && (blocksToo || n->nodeType == NODE_TYPE::NORMAL))
        out.emplace_back(static_cast<int>(n->nodeType), n->type, n->BombTimeLeft(), n->IsHammer);
    std::sort(out.begin(), out.end());
    return out;
  }

  SceneObject* hammerTemplate = nullptr;

 private:
  HeadlessBoard board_;
};
