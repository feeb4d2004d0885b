/*
 * Keeps the lock state of the fairies and animates a released one. LoadFairyData works out each
 * isLock from the authored default and the stored unlock, and the list queries read that flag, so
 * they need the load first. UnlockFairy changes store and flag together, then sends UpdateFairy.
 * FairyItem flutters by a routine of its own, while OnFly picks a direction and coFly moves the
 * object and destroys it.
 */
#include "game/economy/FairyManager.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "game/flow/EventManager.h"

void FairyManager::LoadFairyData() {
  for (auto& fairy : fairyItemDatas)
    if (fairy) LoadFairy(*fairy);
}

void FairyManager::LoadFairy(FairyItemData& _data) {
  _data.isLock = _data.isLockByDefault;
  // The store is asked only about fairies locked by default; a missing key reads as 0 and keeps
  // the lock.
  if (_data.isLockByDefault) _data.isLock = Prefs::GetInt(keyFairyData + _data.id, 0) == 0;
}

std::shared_ptr<FairyItemData> FairyManager::GetRandomFairy() const {
  std::vector<std::shared_ptr<FairyItemData>> unlocked;
  for (const auto& fairy : fairyItemDatas)
    if (fairy && !fairy->isLock) unlocked.push_back(fairy);
  if (unlocked.empty()) return nullptr;
  // The drawn number is used as an index, so this relies on Range leaving out its upper bound.
  return unlocked[static_cast<size_t>(Random::Range(0, static_cast<int>(unlocked.size())))];
}

void FairyManager::UnlockFairy(FairyItemData& _data) {
  Prefs::SetInt(keyFairyData + _data.id, 1);
  _data.isLock = false;
  // Sent last, because the shop rows read isLock again when the event arrives.
  EventManager::SendSimpleEvent(Events::UpdateFairy);
}

std::vector<std::shared_ptr<FairyItemData>> FairyManager::GetListFairyUnlockByLevel(int level) const {
  std::vector<std::shared_ptr<FairyItemData>> out;
  for (const auto& fairy : fairyItemDatas)
    if (fairy && fairy->isLock && fairy->levelUnlock == level) out.push_back(fairy);
  return out;
}

std::vector<std::shared_ptr<FairyItemData>> FairyManager::GetListFairyInShop() const {
  std::vector<std::shared_ptr<FairyItemData>> out;
  for (const auto& fairy : fairyItemDatas)
    if (fairy && fairy->showInShop) out.push_back(fairy);
  return out;
}

void FairyManager::onEditorChange() {
  const size_t n = fairyItemDatas.size();
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (!fairyItemDatas[i] || !fairyItemDatas[j]) continue;
      if (fairyItemDatas[i]->id == fairyItemDatas[j]->id) {
        Log::Error("error fairy data: same id at " + std::to_string(i) + " and " + std::to_string(j) + " ");
        return;
      }
    }
}

void FairyManager::VisitRefs(RefVisitor& v) {
  for (auto& fairy : fairyItemDatas)
    if (fairy) v("fairyTemplate", fairy->fairyTemplate, true);
}

void FairyItem::OnFly() {
  const float x = Random::Range(-1.0f, 1.0f);
  const float y = Random::Range(-1.0f, 1.0f);
  const Vector3 from = sceneObject()->localPosition;
  Vector3 dir(x - from.x, y - from.y, 0);
  const float len = dir.Length();
  // Released exactly on the drawn point: any way out will do.
  dir = len > 0 ? dir * (1.0f / len) : Vector3(1, 0, 0);
  // From (3, 4) towards a drawn (0, 0) the direction is (-0.6, -0.8), so coFly receives (-480,
  // -640).
  StartRoutine(coFly(Vector2(dir.x * 800, dir.y * 800)));
}

Routine FairyItem::coFly(Vector2 move1) {
  SceneObject* obj = sceneObject();
  Tween::MoveLocal(obj, Vector3(move1.x, move1.y, 0), 6.0f);
  co_await WaitSeconds(5.0f);
  if (CanvasGroup* group = obj->GetComponent<CanvasGroup>()) {
    // The fade starts at 5 seconds and takes half a second, so the object goes before the 6 second
    // move would end.
    Tween::Fade(group, 0, 0.5f)->OnComplete([obj] { Destroy(obj); });
  } else {
    Destroy(obj);
  }
}

void FairyItem::onStart() {
  // DisableAnim may have been called before the start; animOff_ remembers that.
  if (!animOff_) flutter_ = StartRoutine(Flutter());
}

void FairyItem::DisableAnim(bool _disable) {
  animOff_ = _disable;
  if (_disable) {
    if (flutter_) StopRoutine(flutter_);
    flutter_ = {};
    // Flutter loops without end and does not clear this flag itself; left true, it would block a
    // later resume.
    animating_ = false;
    sceneObject()->localRotation = 0;
  } else if (IsStarted() && !animating_) {
    flutter_ = StartRoutine(Flutter());
  }
}

// A gentle rock of the wings while it flies: a few degrees each way.
Routine FairyItem::Flutter() {
  animating_ = true;
  float t = 0;
  while (true) {
    sceneObject()->localRotation = 8.0f * std::sin(t * 6.0f);
    co_await NextFrame();
    if (Scene* scene = sceneObject()->scene()) t += scene->DeltaTime();
  }
}
