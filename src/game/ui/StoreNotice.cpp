/*
 * Tells the player that progress cannot be saved, once for each kind of problem as long as shown_
 * keeps its bit. SecondsToNextFrame says when a frame is due; onFrame then repeats both checks,
 * Untold for a problem to report and CanTell for a free moment, before it pauses a running level
 * and fills the shared confirm popup.
 */
#include "game/ui/StoreNotice.h"

#include <limits>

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

StoreProblem StoreNotice::Untold() const {
  const StoreProblem problem = Prefs::Store().Problem();
  // One bit per problem: the enum value 3 is tested with 1u << 3 = 8. A different problem that
  // turns up later has its own bit and is still told.
  if (problem == StoreProblem::None || (shown_ & (1u << static_cast<unsigned>(problem)))) return StoreProblem::None;
  return problem;
}

bool StoreNotice::CanTell() {
  UiManager* ui = UiManager::Instance();
  // Not before the first screen is up, not under a full-screen ad, and not
  // over another message the player is reading.
  return ui && ui->confirmPopup && !ui->listOpened.empty() && !AdSdk::FullscreenShown() &&
         !ui->confirmPopup->sceneObject()->activeSelf();
}

double StoreNotice::SecondsToNextFrame(float) const {
  // A problem comes from a write, which happens in a frame: the loop asks
  // after that frame. One waiting behind a message looks again shortly.
  if (Untold() == StoreProblem::None) return std::numeric_limits<double>::infinity();
  return CanTell() ? 0 : 0.25;
}

void StoreNotice::onFrame(float) {
  const StoreProblem problem = Untold();
  if (problem == StoreProblem::None || !CanTell()) return;
  // Set only once the message can really be shown, so a problem that has to wait is not lost; from
  // here on Untold skips it and the popup does not come back after the player closes it.
  shown_ |= 1u << static_cast<unsigned>(problem);
  // Not null here, and neither is its confirmPopup: CanTell has just checked both.
  UiManager* ui = UiManager::Instance();
  GameManager* game = GameManager::Instance();
  // A level whose pause popup is already up is not paused a second time.
  if (game && game->IsInGamePlay && !(ui->pausePopup && ui->pausePopup->sceneObject()->activeSelf())) game->OnPause();
  const Message m = For(problem);
  ui->ShowConfirmPopup(m.title, m.text, nullptr, nullptr, false);
}
