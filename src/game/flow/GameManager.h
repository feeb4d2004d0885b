#pragma once
// Runs one level from its start to its end: starts or resumes the board,
// takes the board's win, loss and skip, advances and saves progress, opens
// the result, pause and shop screens, and keeps a level in progress across
// the application being sent to the background or closed.
#include <string>

#include "engine/Routine.h"
#include "game/flow/Singleton.h"
#include "game/ui/ScreenParams.h"

class GameGridManager;

class GameManager : public Singleton<GameManager> {
 public:
  PP_COMPONENT(GameManager)

  GameGridManager* gameGrid = nullptr;
  int currentLevel = 0;
  bool isReplayLevel = false;
  bool IsInGamePlay = false;
  bool GameStated = false;
  int PlayingLevel = 0;
  bool isFirstTry = false;
  // The store page on the web, for where the store's own address cannot be
  // opened (a desktop); authored.
  std::string storeWebLink;

  void InitLevel(int _level, bool _forceReset);
  void OnWin(ScreenParams _windata);
  void OnLose(ScreenParams battleData);
  void OnSkip();
  void ContinuePlayOnVideo(float _time);
  void SaveCurrentLevel();
  // The board has settled after a move: the level in progress is stored as
  // the quit path stores it, so a kill or a power cut loses nothing the
  // player saw settle.
  void OnMoveSettled();
  void OnPause();
  void ShowShopInGame();
  void OnCloseShop();
  void Continue();
  void RateGame();

  void onAppPause(bool pause) override;
  void onAppQuit() override;
  void VisitRefs(RefVisitor& v) override;

 private:
  Routine WaitShowUI(ScreenParams _windata);
  // A win or skip of a level that is not a replay moves the player on.
  void AdvanceLevel();
};
