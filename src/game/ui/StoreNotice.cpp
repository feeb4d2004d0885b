#include "game/ui/StoreNotice.h"

#include "engine/AdSdk.h"
#include "engine/SceneObject.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiManager.h"

StoreNotice::Message StoreNotice::For(StoreProblem problem) {
  const std::string notSaved = "Progress not saved";
  switch (problem) {
    case StoreProblem::None: return {};
    case StoreProblem::NoStore:
      return {notSaved, "Your saved progress cannot be opened. This game starts fresh and saves nothing."};
    case StoreProblem::InUse:
      return {notSaved, "Pathpair is already open with your progress. Nothing you do in this window is saved."};
    case StoreProblem::ReadOnly:
      return {notSaved, "Your saved progress is read-only. It is shown, but nothing new can be saved."};
    case StoreProblem::NewerFormat:
      return {notSaved, "A newer Pathpair saved your progress. It is kept as it is: update to save again."};
    case StoreProblem::Damaged:
      return {notSaved, "Your saved progress is damaged. Nothing more is saved until the game restarts."};
    case StoreProblem::DiskFull:
      return {"Disk full", "Your progress cannot be saved until there is room on the disk."};
    case StoreProblem::WriteFailed:
      return {notSaved, "Your progress cannot be saved right now. The game tries again at each save."};
  }
  return {};
}

void StoreNotice::onFrame(float) {
  const StoreProblem problem = Prefs::Store().Problem();
  if (problem == StoreProblem::None) return;
  const unsigned bit = 1u << static_cast<unsigned>(problem);
  if (shown_ & bit) return;
  UiManager* ui = UiManager::Instance();
  // Not before the first screen is up, not under a full-screen ad, and not
  // over another message the player is reading.
  if (!ui || !ui->confirmPopup || ui->listOpened.empty() || AdSdk::FullscreenShown() ||
      ui->confirmPopup->sceneObject()->activeSelf())
    return;
  shown_ |= bit;
  GameManager* game = GameManager::Instance();
  if (game && game->IsInGamePlay && !(ui->pausePopup && ui->pausePopup->sceneObject()->activeSelf())) game->OnPause();
  const Message m = For(problem);
  ui->ShowConfirmPopup(m.title, m.text, nullptr, nullptr, false);
}
