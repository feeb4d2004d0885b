// The player's move: selecting tiles, removing a connected pair with its
// slide along the path, the effects at the removed tile, and the settling of
// the board before the next move.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "engine/Saturate.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "game/board/CooldownTimer.h"
#include "game/board/GameGridManager.h"
#include "game/board/Node.h"
#include "game/economy/FairyManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/TileEffects.h"

namespace {
// One removal in flight: node1 visits the legs in turn and lands on node2.
struct MatchAnimation {
  Node* node1 = nullptr;
  Node* node2 = nullptr;
  int addCoin = 0;
  float legTime = 0;
  std::vector<Node*> legs;
  size_t nextLeg = 0;
  std::weak_ptr<void> alive1, alive2;
};

void PlaySound(const std::string AudioManager::*clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(audio->*clip);
}

bool Alive(const std::weak_ptr<void>& token) { return !token.expired(); }

// Leaves the old selection and selects the tapped tile.
void MoveSelection(Node*& selected, Node* node) {
  if (selected) selected->OnSelected(false);
  selected = node;
  node->OnSelected(true);
}
}  // namespace

void GameGridManager::OnSelectNode(Node* node) {
  if (isLockInput || !node) return;
  if (gamePlayUI) gamePlayUI->UpdateBlossomName(node);
  if (!node1Selected) {
    node->OnSelected(true);
    node1Selected = node;
    return;
  }
  if (node == node1Selected) return;
  if (node1Selected->type != node->type) {
    MoveSelection(node1Selected, node);
    return;
  }
  if (!CheckMatch(node1Selected, node)) {
    PlaySound(&AudioManager::soundConnectFail);
    for (Node* n : {node1Selected, node})
      if (n->nodeParent)
        if (TileShake* shake = n->nodeParent->GetComponent<TileShake>()) shake->Play();
    MoveSelection(node1Selected, node);
    return;
  }
  PlaySound(&AudioManager::soundConnectCorrect);
  if (matchCount++ == 0) {
    if (GameManager* game = GameManager::Instance()) game->GameStated = true;
    if (cooldownTimer) cooldownTimer->StartCooldown();
    for (Node* bomb : listBombItem) bomb->BombCooldown(true);
  }
  isLockInput = true;
  clocksHeldElsewhere = false;
  moveHoldsClocks = false;  // the board's own pause is not someone else's
  EventManager::SendSimpleEvent(Events::PauseTimer);
  moveHoldsClocks = true;
  node1Selected->OnSelected(true);
  node->OnSelected(true);
  OnMatch(node1Selected, node);
}

void GameGridManager::OnMatch(Node* node1, Node* node2) {
  const std::vector<Node*> struck = GetDestroyByHamer(node1, node2);
  movePointsPending = 1 + static_cast<int>(struck.size());
  if (!struck.empty()) StartRoutine(coDestroyByHammer(struck));
  node1->SetType(kNoTile);
  node2->SetType(kNoTile);
  node1->DisactiveBomb();
  node2->DisactiveBomb();
  DrawLine(listPosConnect, node1, node2);
}

int GameGridManager::PathScore(const std::vector<Node*>& path) {
  std::unordered_set<Node*> cells;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (Node* n : DrawLine(path[i], path[i + 1]))
      if (n) cells.insert(n);
  return static_cast<int>(cells.size());
}

void GameGridManager::DrawLine(const std::vector<Node*>& path, Node* node1, Node* node2) {
  auto anim = std::make_shared<MatchAnimation>();
  anim->node1 = node1;
  anim->node2 = node2;
  anim->alive1 = node1->LifeToken();
  anim->alive2 = node2->LifeToken();
  // A path always has both tiles at its ends; without one the pair counts
  // as adjacent.
  const std::vector<Node*> corners = path.size() >= 2 ? path : std::vector<Node*>{node1, node2};
  anim->addCoin = PathScore(corners);
  if (corners.front() == node1) {
    anim->legs.assign(corners.begin() + 1, corners.end());
  } else {
    for (size_t i = corners.size() - 1; i-- > 0;) anim->legs.push_back(corners[i]);
  }
  anim->legTime = anim->legs.size() == 1 ? kStraightSlideTime : kLegSlideTime;

  ShowPathTrail(corners, anim->legTime * static_cast<float>(anim->legs.size()));
  SceneObject* moving = node1->sceneObject();
  moving->SetAsLastSibling();  // drawn above the other cells and the trail

  auto slide = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakSlide = slide;
  *slide = [this, anim, moving, weakSlide] {
    if (!Alive(anim->alive1) || !Alive(anim->alive2)) return;  // the board was rebuilt meanwhile
    if (anim->nextLeg < anim->legs.size()) {
      const Vector3 to = anim->legs[anim->nextLeg++]->mapPos;
      auto next = weakSlide.lock();
      Tween::MoveLocal(moving, to, anim->legTime)->OnComplete([next] { (*next)(); });
      return;
    }
    anim->node1->UpdateSprite();
    anim->node2->UpdateSprite();
    // The slide is over: the emptied cell goes back to its own place (gravity
    // may have given it a new one meanwhile).
    anim->node1->PlaceAtCell();
    InitEffect(anim->node2, anim->addCoin);
    if (movePointsPending > 0) --movePointsPending;
    MoveComplete();
  };
  // Each leg's callback keeps the chain alive until the last one has run.
  (*slide)();
}

void GameGridManager::ShowPathTrail(const std::vector<Node*>& corners, float slideTime) {
  if (!pathTrail || corners.size() < 2) return;
  SceneObject* parent = corners.front()->sceneObject()->parent();
  const float thick = nodeW * 0.22f;
  auto lay = [&](Vector3 centre, Vector2 size) {
    SceneObject* piece = Instantiate(pathTrail, parent);
    piece->localPosition = centre;
    piece->size = size;
    piece->SetActive(true);
    // Seen for the whole slide, then gone softly.
    if (FadeOut* fade = piece->GetComponent<FadeOut>()) fade->hold = slideTime;
  };
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const Vector3 a = corners[i]->mapPos, b = corners[i + 1]->mapPos;
    lay((a + b) * 0.5f, Vector2(std::abs(b.x - a.x) + thick, std::abs(b.y - a.y) + thick));
  }
}

void GameGridManager::SpawnHitEffect(Node* node) {
  if (!effectHit) return;
  SceneObject* fx = Instantiate(effectHit, node->sceneObject()->parent());
  fx->localPosition = node->mapPos;
}

void GameGridManager::InitEffect(Node* node, int coin) {
  SpawnHitEffect(node);
  node->CoinFly(coin, coinTargetPos);
  InitFairy(node);
  PlaySound(&AudioManager::soundCreateFairy);
}

void GameGridManager::InitFairy(Node* node) {
  FairyManager* fairies = FairyManager::Instance();
  if (!fairies) return;
  const std::shared_ptr<FairyItemData> fairy = fairies->GetRandomFairy();
  if (!fairy || !fairy->fairyTemplate) return;
  SceneObject* obj = Instantiate(fairy->fairyTemplate, fairyParent);
  obj->SetPosition(node->sceneObject()->position());
  const Vector3 s = node->sceneObject()->localScale;
  obj->localScale = Vector3(s.x * 2.2f, s.y * 2.2f, s.z * 2.2f);
  if (FairyItem* item = obj->GetComponent<FairyItem>()) item->OnFly();
}

void GameGridManager::DestroyItem(Node* node, int coin, bool showHitEffect) {
  node->SetType(kNoTile);
  node->DisactiveBomb();
  if (showHitEffect) SpawnHitEffect(node);
  node->CoinFly(coin, coinTargetPos);
  node->UpdateSprite();
}

void GameGridManager::MoveComplete() {
  if (!IsFinished()) StartRoutine(CheckMove());
  // A hammer still in the air owes the move its points: the last one to land
  // takes the win.
  if (movePointsPending > 0) return;
  CheckFinishLevel();
}

void GameGridManager::OnStrikeLanded() {
  if (movePointsPending <= 0) return;
  if (--movePointsPending == 0) CheckFinishLevel();
}

Routine GameGridManager::CheckMove() {
  if (GetListActiveItem().size() >= 5)
    co_await StartRoutine(OnMoveMap());
  else
    co_await WaitSeconds(0);
  for (;;) {
    switch (FindMoveOrReshuffle()) {
      case MoveSearchStep::PairFound:
      case MoveSearchStep::Hopeless:  // the board goes back to the player all the same
        // Every emptied cell sits at its own place when the player takes over
        // (a slide still under way puts its cell in place when it ends).
        for (Node* n : listNode)
          if (n->type < 0 && Tween::CountOn(n->sceneObject()) == 0) n->PlaceAtCell();
        moveHoldsClocks = false;
        if (!clocksHeldElsewhere) EventManager::SendSimpleEvent(Events::ContinueTimer);
        clocksHeldElsewhere = false;
        isLockInput = false;
        if (GameManager* game = GameManager::Instance()) game->OnMoveSettled();
        co_return;
      case MoveSearchStep::Reshuffled: co_await EndOfFrame(); break;
    }
  }
}

void GameGridManager::onStart() {
  listensToClockEvents = true;
  EventManager::Connect(Events::PauseTimer, SimpleHandler::Bind(this, &GameGridManager::OnPauseTimerEvent));
  EventManager::Connect(Events::ContinueTimer, SimpleHandler::Bind(this, &GameGridManager::OnContinueTimerEvent));
}

void GameGridManager::onRemoved() {
  // A board that never ran a frame (the tool's) never connected.
  if (!listensToClockEvents) return;
  EventManager::Disconnect(Events::PauseTimer, SimpleHandler::Bind(this, &GameGridManager::OnPauseTimerEvent));
  EventManager::Disconnect(Events::ContinueTimer, SimpleHandler::Bind(this, &GameGridManager::OnContinueTimerEvent));
}

void GameGridManager::OnPauseTimerEvent() {
  if (moveHoldsClocks) clocksHeldElsewhere = true;
}

void GameGridManager::OnContinueTimerEvent() {
  if (moveHoldsClocks) clocksHeldElsewhere = false;
}

// A score stays within what a stored level in progress may hold.
void GameGridManager::AddCoin(int coin) { score = std::min(SaturatingAdd(score, coin), kMaxScore); }

void GameGridManager::UpdateScoreUI() {
  if (gamePlayUI) gamePlayUI->UpdateScore(score);
}
