#pragma once
// The picture behind the board, chosen from an authored list and kept in the
// preference store.
#include <string>
#include <vector>

#include "game/flow/Singleton.h"

class Image;

class BackgroundManager : public Singleton<BackgroundManager> {
 public:
  PP_COMPONENT(BackgroundManager)

  std::vector<std::string> listSprite;  // picture ids
  Image* bg = nullptr;                  // may be absent
  std::string keyBGSave = "currentBG";
  int currentBGIndex = 0;

  // The stored index; -1 when there is no picture to show.
  int LoadCurrenBG();
  void onStart() override;
  // Another index than _current, at random; 0 for a single picture, -1 for none.
  int GetRandomSprite(int _current);
  void UpdateBG(int _sprite);
  // The change-background help: a different picture, remembered.
  void ChangeBackground();

  void VisitRefs(RefVisitor& v) override;
};
