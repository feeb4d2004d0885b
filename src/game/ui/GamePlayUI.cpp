/*
 * Fills the in-game display: level, score, best score, the name of the selected tile and the star
 * bar. InitUi prepares it for a level and hands the level's thresholds to StarProgress, which
 * UpdateScore then feeds with each new score. Label, bar and manager pointers are tested before
 * use, so a scene may leave some out. AnimateTextTowardsValue stands apart and counts a number up
 * over several frames.
 */
#include "game/ui/GamePlayUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "game/board/Node.h"
#include "game/board/SpriteManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AudioManager.h"

void GamePlayUI::InitUi(const LevelData& _levelData) {
  // A level without a finished record shows 0 as its best.
  int best = 0;
  if (LevelManager* levels = LevelManager::Instance())
    if (const auto record = levels->LoadLevelFinishedData(_levelData.levelID)) best = record->bestScore;
  if (textHightScore) textHightScore->text = "Best: " + std::to_string(best);
  if (selectedName) selectedName->text = namePrompt;
  if (starProgress) starProgress->Init(_levelData);
  UpdateLevelText(std::to_string(_levelData.levelID));
}

void GamePlayUI::UpdateLevelText(const std::string& _level) {
  if (levelText) levelText->text = "Level: " + _level;
}

void GamePlayUI::UpdateScore(int _score) {
  if (score) score->text = "Score: " + std::to_string(_score);
  if (starProgress) starProgress->UpdateProgress(_score);
}

void GamePlayUI::UpdateBlossomName(const Node* _node) {
  // A node without sprite data leaves the last name standing.
  if (!_node || !_node->spriteData || !selectedName) return;
  selectedName->text = _node->spriteData->Name;
}

void GamePlayUI::OnClickPause() {
  if (GameManager* game = GameManager::Instance()) game->OnPause();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

void GamePlayUI::OnShowShop() {
  if (GameManager* game = GameManager::Instance()) game->ShowShopInGame();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
}

void GamePlayUI::VisitRefs(RefVisitor& v) {
  v("levelText", levelText);
  v("starProgress", starProgress);
  v("score", score);
  v("selectedName", selectedName);
  v("textHightScore", textHightScore);
}

namespace {
void PlaceStar(Image* star, float x) {
  if (star) star->sceneObject()->localPosition = Vector3(x, 0, 0);
}
void ShowStar(Image* star, const std::string& sprite) {
  if (star) star->sprite = sprite;
}
}  // namespace

// Must run before UpdateProgress, which uses the maxScore and thresholds kept here. It also
// empties the bar and turns the stars off, so a new level starts fresh.
void StarProgress::Init(const LevelData& _levelData) {
  const float width = progressImg ? progressImg->sceneObject()->size.x : 0;
  maxScore = _levelData.scoreFor3Star;
  // A level without a three-star score would divide by zero: its marks sit
  // at the right end.
  auto at = [&](int threshold) {
    // Positions count from the middle of the bar. With width 200, a threshold of 10 out of 30
    // gives 200 / 3 - 100, about -33.
    const float ratio = maxScore > 0 ? static_cast<float>(threshold) / static_cast<float>(maxScore) : 1.0f;
    return width * ratio - width / 2;
  };
  // Thresholds close together would draw their stars over each other: each
  // mark keeps a star's width from the next one, and none leaves the bar.
  const float gap = star3 ? star3->sceneObject()->size.x : 0;
  // Placed from right to left, as each mark is held back by the one after it. With width 200, a
  // star 30 wide and thresholds 28, 29 and 30, the third sits at 100, the second is pulled from
  // about 93 to 70, and the first from about 87 to 40.
  const float x3 = width / 2;
  const float x2 = std::max(-width / 2, std::min(at(_levelData.scoreFor2Star), x3 - gap));
  const float x1 = std::max(-width / 2, std::min(at(_levelData.scoreFor1Star), x2 - gap));
  PlaceStar(star1, x1);
  PlaceStar(star2, x2);
  PlaceStar(star3, x3);
  if (progressImg) progressImg->SetFillAmount(0);
  levelData = _levelData;
  ShowStar(star1, starOff);
  ShowStar(star2, starOff);
  ShowStar(star3, starOff);
}

void StarProgress::UpdateProgress(int _score) {
  if (progressImg)
    progressImg->SetFillAmount(maxScore > 0 ? static_cast<float>(_score) / static_cast<float>(maxScore) : 0.0f);
  // Stars are only turned on here, so a lower score later does not take one away. With thresholds
  // 10, 20 and 30, a score of 25 lights two and fills the bar to about 0.83.
  if (_score >= levelData.scoreFor1Star) ShowStar(star1, starOn);
  if (_score >= levelData.scoreFor2Star) ShowStar(star2, starOn);
  if (_score >= levelData.scoreFor3Star) ShowStar(star3, starOn);
}

void StarProgress::VisitRefs(RefVisitor& v) {
  v("star1", star1);
  v("star2", star2);
  v("star3", star3);
  v("progressImg", progressImg);
}

RoutineHandle AnimateTextTowardsValue::AnimateCoinsTowardsValue(int from, int to, float duration) {
  // The routine takes the end value before the start value, the reverse of this method's order.
  return StartRoutine(CoAnimateTowardsValue(to, from, duration));
}

Routine AnimateTextTowardsValue::CoAnimateTowardsValue(int to, int from, float duration) {
  int progress = from;
  const float rate = static_cast<float>(to - from) / duration;
  for (;;) {
    // Tested before each step, so the last text is exactly the end value even when a step went
    // past it. When the end is not above the start, it is written at once and no frame is waited
    // for.
    if (progress >= to) {
      if (textValue) textValue->text = std::to_string(to);
      co_return;
    }
    // Rounding up keeps slow counts moving: 0 to 100 in 2 s is a rate of 50, and a frame of 0.016
    // s gives 0.8, which truncation would turn into 0 on every frame.
    progress += static_cast<int>(std::ceil(rate * Scene::Current().DeltaTime()));
    if (textValue) textValue->text = std::to_string(progress);
    co_await NextFrame();
  }
}

void AnimateTextTowardsValue::VisitRefs(RefVisitor& v) { v("textValue", textValue); }
