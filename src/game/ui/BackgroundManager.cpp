/*
 * Restores the stored background when the component starts and swaps it for a different random one
 * on request. UpdateBG is the single place that sets the picture, and it ignores an index outside
 * the list, so a stored index too large for the list leaves the picture as it was.
 */
#include "game/ui/BackgroundManager.h"

#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Visuals.h"

int BackgroundManager::LoadCurrenBG() {
  if (listSprite.empty()) return -1;
  return Prefs::GetInt(keyBGSave, 0);
}

void BackgroundManager::onStart() {
  currentBGIndex = LoadCurrenBG();
  UpdateBG(currentBGIndex);
}

int BackgroundManager::GetRandomSprite(int _current) {
  if (listSprite.empty()) return -1;
  std::vector<int> candidates;
  // With three pictures and _current 1, the candidates are 0 and 2.
  for (int i = 0; i < static_cast<int>(listSprite.size()); ++i)
    if (i != _current) candidates.push_back(i);
  if (candidates.empty()) return 0;
  return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
}

void BackgroundManager::UpdateBG(int _sprite) {
  if (_sprite < 0 || !bg || _sprite >= static_cast<int>(listSprite.size())) return;
  bg->sprite = listSprite[_sprite];
}

void BackgroundManager::ChangeBackground() {
  const int n = GetRandomSprite(currentBGIndex);
  // Reached with an empty list, for which GetRandomSprite gives -1.
  if (n < 0 || n >= static_cast<int>(listSprite.size())) {
    Prefs::SetInt(keyBGSave, 0);
    return;
  }
  currentBGIndex = n;
  Prefs::SetInt(keyBGSave, n);  // not flushed: losing a background choice is harmless
  UpdateBG(n);
}

void BackgroundManager::VisitRefs(RefVisitor& v) { v("bg", bg, true); }
