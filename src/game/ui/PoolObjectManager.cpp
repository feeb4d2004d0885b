#include "game/ui/PoolObjectManager.h"

#include "engine/Scene.h"

SceneObject* PoolObjectManager::GetCoinFly() {
  if (alive_.size() > coin.size()) alive_.clear();
  // Entries put into the list from outside (authored coins) get their token here.
  for (size_t i = alive_.size(); i < coin.size(); ++i)
    alive_.push_back(coin[i] ? coin[i]->LifeToken() : std::weak_ptr<void>());
  // A coin flies as its target's child and goes down with a destroyed
  // target; it is dropped from the pool instead of being handed out dead.
  for (size_t i = 0; i < coin.size();) {
    if (alive_[i].expired() || coin[i]->IsDestroyed()) {
      coin.erase(coin.begin() + static_cast<std::ptrdiff_t>(i));
      alive_.erase(alive_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!coin[i]->activeSelf()) return coin[i];
    ++i;
  }
  SceneObject* clone = Instantiate(coinTemplate, nullptr);
  coin.push_back(clone);
  alive_.push_back(clone->LifeToken());
  return clone;
}

void PoolObjectManager::VisitRefs(RefVisitor& v) {
  v("coinTemplate", coinTemplate);
  v("coin", coin, true);
}
