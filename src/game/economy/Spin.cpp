#include "game/economy/Spin.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/ads/AdsManager.h"
#include "game/economy/InventoryManager.h"
#include "game/economy/OwnedCallback.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UiManager.h"

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

// A slot or the result display: the reward's picture (hidden when it has
// none) and its text.
void ShowReward(const SpinItemReward& r, Image* img, Text* text) {
  if (img) {
    img->sceneObject()->SetActive(!r.itemSprite.empty());
    if (!r.itemSprite.empty()) img->sprite = r.itemSprite;
  }
  if (text) text->text = r.itemTextForDisplay;
}
}  // namespace

void SpinItem::UpdateUI() {
  if (itemReward) ShowReward(*itemReward, imgItem, textValue);
}

void SpinItem::GetReward() {
  if (itemReward) InventoryManager::Instance()->UpdateItem(itemReward->itemType, itemReward->itemCount, false);
}

void SpinItem::VisitRefs(RefVisitor& v) {
  v("imgItem", imgItem, true);
  v("textValue", textValue, true);
  v("spin", spin, true);
}

float Spin::ReportedRotation() const {
  float r = std::fmod(sceneObject()->localRotation, 360.0f);
  if (r < 0) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

void Spin::SetupWheel() {
  spinning = false;
  listSpin.clear();
  if (chunksParent)
    for (size_t i = 0; i < chunksParent->ChildCount(); ++i) {
      SceneObject* child = chunksParent->Child(i);
      if (!child->activeSelf()) continue;
      if (SpinItem* slot = child->GetComponent<SpinItem>()) listSpin.push_back(slot);
    }
  itemNumber = static_cast<int>(listSpin.size());
  anglePerItem = itemNumber > 0 ? static_cast<float>(360 / itemNumber) : 0.0f;
  for (size_t i = 0; i < listSpin.size(); ++i) {
    const float angle = -(anglePerItem * static_cast<float>(i));
    listSpin[i]->angleItem = angle;
    listSpin[i]->sceneObject()->localRotation = angle;
    listSpin[i]->spin = this;
  }
}

void Spin::StartSpin(std::function<void(SpinItem*)> callback) {
  if (spinning) return;
  randomTime = Random::Range(1, 3);
  const int b = Random::Range(0, 8);
  const float maxAngle = static_cast<float>(randomTime * spinSpeed * 360) + anglePerItem * static_cast<float>(b);
  StartRoutine(SpinTheWheel(static_cast<float>(randomTime) * 5.0f, maxAngle));
  rewardCallback = std::move(callback);
}

Routine Spin::SpinTheWheel(float time, float maxAngle) {
  spinning = true;
  float timer = 0;
  const float startAngle = ReportedRotation();
  const float toTurn = maxAngle - startAngle;
  SceneObject* wheel = sceneObject();
  while (timer < time) {
    wheel->localRotation = startAngle + toTurn * animationCurve.Evaluate(timer / time);
    co_await NextFrame();
    timer += wheel->scene()->DeltaTime();
  }
  wheel->localRotation = startAngle + toTurn;
  RewardPlayer();
  spinning = false;
}

void Spin::RewardPlayer() {
  const float rotation = ReportedRotation();
  for (SpinItem* slot : listSpin) {
    const float at = slot->angleItem + rotation;
    if (at > -20 && at < 20) {
      if (rewardCallback) rewardCallback(slot);
      return;
    }
  }
}

void Spin::VisitRefs(RefVisitor& v) {
  v("chunksParent", chunksParent);
  v("listSpin", listSpin, true);
}

void SpinResultItem::UpdateUI(const SpinItemReward* itemReward) {
  if (itemReward) ShowReward(*itemReward, imgItem, textValue);
}

void SpinResultItem::VisitRefs(RefVisitor& v) {
  v("imgItem", imgItem, true);
  v("textValue", textValue, true);
}

void RewardPopAnimation::Play() {
  // The pop is about the size the layout gives the panel (smaller on a short screen).
  if (!playing_) rest_ = sceneObject()->localScale;
  StopAllRoutines();
  StartRoutine(Pop());
}

Routine RewardPopAnimation::Pop() {
  playing_ = true;
  SceneObject* o = sceneObject();
  float t = 0;
  while (t < duration) {
    // Overshoots a little and settles: a soft pop.
    const float s = t / duration;
    const float scale = fromScale + (1 - fromScale) * (1 + 0.25f * std::sin(s * 3.14159265f)) * s;
    o->localScale = {scale * rest_.x, scale * rest_.y, rest_.z};
    co_await NextFrame();
    t += o->scene()->DeltaTime();
  }
  o->localScale = rest_;
  playing_ = false;
}

// The stored count comes from outside: a damaged negative one would hand out
// free spins for ever; it counts as 0 (said once per read).
int SpinUI::StoredSpinCount() const {
  const int stored = Prefs::GetInt(KeySpinCount, 0);
  if (stored >= 0) return stored;
  Log::Warning("The spin count under \"" + KeySpinCount + "\" is " + std::to_string(stored) + "; counted as 0");
  return 0;
}

void SpinUI::onStart() {
  spinCount = StoredSpinCount();
  UpdateUI();
}

void SpinUI::UpdateUI() {
  if (buttonFreeSpin) buttonFreeSpin->SetActive(spinCount < freeTime);
  if (buttonVideoSpin) buttonVideoSpin->SetActive(spinCount >= freeTime);
  // While the wheel turns a video would buy no spin and Play would leave
  // before the win is seen.
  shownSpinning_ = spin && spin->Spinning();
  for (SceneObject* o : {buttonFreeSpin, buttonVideoSpin, buttonPlay})
    if (Button* b = o ? o->GetComponent<Button>() : nullptr) b->SetInteractable(!shownSpinning_);
}

void SpinUI::onFrame(float) {
  if (shownSpinning_ != (spin && spin->Spinning())) UpdateUI();
}

void SpinUI::OnSpin() {
  Click();
  if (!spin || spin->Spinning()) return;
  const int stored = StoredSpinCount();
  // Counts only grow; a damaged store holding a huge count stays there.
  spinCount = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
  Prefs::SetInt(KeySpinCount, spinCount);
  spin->StartSpin(OwnedCallback(this, &SpinUI::OnGetGetReward));
  UpdateUI();
}

void SpinUI::OnVideoSpin() {
  Click();
  if (spin && spin->Spinning()) return;
  UiManager::Instance()->ShowVideoAds("Watch video to spin", OwnedCallback(this, &SpinUI::OnFinishedVideo), nullptr);
}

void SpinUI::OnFinishedVideo(bool _success) {
  if (_success) OnSpin();
}

void SpinUI::OnGetGetReward(SpinItem* slot) {
  if (!slot) return;
  if (itemResult) {
    itemResult->UpdateUI(slot->itemReward ? &*slot->itemReward : nullptr);
    itemResult->sceneObject()->SetActive(true);
  }
  if (animGetReward) animGetReward->Play();
  slot->GetReward();
}

void SpinUI::OnClose() {
  Click();
  if (spin && spin->Spinning()) return;
  if (spinScreen) UiManager::Instance()->CloseScreen(spinScreen);
}

void SpinUI::VisitRefs(RefVisitor& v) {
  v("spinScreen", spinScreen);
  v("animGetReward", animGetReward, true);
  v("itemResult", itemResult);
  v("spin", spin);
  v("buttonFreeSpin", buttonFreeSpin);
  v("buttonVideoSpin", buttonVideoSpin);
  v("buttonPlay", buttonPlay);
}

void SpinScreen::OnPlayClick() {
  if (const SpinUI* controls = sceneObject()->GetComponent<SpinUI>(); controls && controls->spin && controls->spin->Spinning())
    return;
  GameManager::Instance()->InitLevel(LevelManager::Instance()->GetCurrentLevel(), false);
  UiManager* ui = UiManager::Instance();
  ui->CloseScreen(this);
  // Opened from the home screen, the wheel lies over it: leaving for play
  // leaves home too (and its banner), as home's own Play does; otherwise the
  // player lands back on home with the level waiting under it.
  if (ui->homeScreen && ui->homeScreen->sceneObject()->activeSelf()) {
    ui->CloseScreen(ui->homeScreen);
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
  }
}
