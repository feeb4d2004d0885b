// Bombs and hammers on the board: placing them on a new board, a bomb running
// out, and the pair a hammer strikes.
#include "engine/Routine.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"

std::function<void(Node*)> GameGridManager::BombEndCallback() {
  return [this](Node* _node) { OnBombEndtime(_node); };
}

void GameGridManager::InitHammer() {
  listHammerItem.clear();
  const int n = mapData.GetNumberHammer();
  for (Node* tile : GetRandomItem(n, GetListActiveItem(), {})) {
    tile->SetHammer(true);
    listHammerItem.push_back(tile);
  }
}

void GameGridManager::InitBomb() {
  listBombItem.clear();
  const std::vector<int>* timers = mapData.GetListBommbTimer();
  if (!timers) return;
  // A tile never carries both specials.
  const std::vector<Node*> chosen =
      GetRandomItem(static_cast<int>(timers->size()), GetListActiveItem(), listHammerItem);
  for (size_t i = 0; i < chosen.size(); ++i) {
    const float t = static_cast<float>((*timers)[i]);
    chosen[i]->SetBommb(true, t, t, BombEndCallback());
    listBombItem.push_back(chosen[i]);
  }
}

void GameGridManager::OnBombEndtime(Node* /*_node*/) {
  lossByBomb = true;
  OnGameOver();
}

std::vector<Node*> GameGridManager::GetDestroyByHamer(Node* _node1, Node* _node2) {
  std::vector<Node*> result;
  std::vector<Node*> excluded{_node1, _node2};
  if (_node1->IsHammer) {
    const std::vector<Node*> pair = GetCoupleItem(excluded);
    result.insert(result.end(), pair.begin(), pair.end());
    excluded.insert(excluded.end(), pair.begin(), pair.end());
  }
  if (_node2->IsHammer) {
    const std::vector<Node*> pair = GetCoupleItem(excluded);
    result.insert(result.end(), pair.begin(), pair.end());
  }
  return result;
}

Routine GameGridManager::coDestroyByHammer(std::vector<Node*> listDestroy) {
  co_await EndOfFrame();
  for (Node* n : listDestroy) {
    n->SetType(kNoTile);
    n->DisactiveBomb();
    n->OnDestroyByHammer();
  }
  // The win, when the strike empties the board, waits for its points: it is
  // taken when the last struck tile's hammer lands (OnStrikeLanded).
}
