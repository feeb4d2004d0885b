#pragma once
// The hub: play the current level, the level selection, settings, the lucky
// wheel and the shop. The level selection lists the whole catalogue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vec.h"
#include "engine/Visuals.h"
#include "game/board/LevelData.h"
#include "game/flow/SavedRecords.h"
#include "game/ui/ScreenBase.h"

class Image;
class CanvasGroup;
class ScrollView;
class TileShake;

class HomeScreen : public ScreenBase {
 public:
  PP_COMPONENT(HomeScreen)
  void Open(std::optional<ScreenParams> param) override;
  void OnPlayClick();
  void OnClickSelectLevel();
  void OnClickSetting();
  void OnClickSpin();
  void OnClickShop();
};

// A row of star images: the first `star` lit.
class StarObj : public Component {
 public:
  PP_COMPONENT(StarObj)
  std::string imgOn;
  std::string imgOff;
  std::vector<Image*> imgStar;

  void SetStar(int star);
  void VisitRefs(RefVisitor& v) override;
};

class LevelItem : public Component {
 public:
  PP_COMPONENT(LevelItem)
  Text* textLevel = nullptr;
  SceneObject* lockObj = nullptr;
  StarObj* star = nullptr;
  std::function<void(LevelItem*)> onclickCallback;
  int LevelId = 0;
  std::shared_ptr<EditableData> levelData;
  std::shared_ptr<FinishLevelData> finishLevelData;
  // Shown dimmed when the level's file could not be read: it can never start.
  CanvasGroup* group = nullptr;
  bool unavailable = false;
  // Far outside the list's view it is not drawn at all (a long list scrolls
  // at the cost of what shows, not of the whole catalogue).
  bool inView = true;
  // Shakes the button when a locked level is pressed; may be absent.
  TileShake* shake = nullptr;

  void Populate(int _levelId, std::shared_ptr<EditableData> _levelData, std::function<void(LevelItem*)> _callback);
  void UpdateUI();
  void OnClick();
  void VisitRefs(RefVisitor& v) override;
};

class SelectLevelScreen : public ScreenBase {
 public:
  PP_COMPONENT(SelectLevelScreen)
  LevelItem* levelItemTemplate = nullptr;
  SceneObject* levelItemParent = nullptr;
  std::vector<LevelItem*> listLevelItem;
  bool isInit = false;
  // Lays the clones out; a grid of `columns` cells, `cellSize` apart, from
  // the top of levelItemParent, which is the content of `scroll`.
  ScrollView* scroll = nullptr;
  int columns = 4;
  Vector2 cellSize{210, 250};
  // "earned/possible" stars of the whole catalogue; may be absent.
  Text* textStarTotal = nullptr;
  // The levels come in chapters of chapterSize, each under its own header
  // (a clone of chapterTemplate: its title "Title", its levels "Range", its
  // stars "Stars", its tinted back "Tint", which reaches down behind the
  // chapter's levels).
  // Without a template the list is one grid.
  SceneObject* chapterTemplate = nullptr;
  int chapterSize = 20;
  float chapterHeaderHeight = 120;
  float chapterGap = 40;
  std::vector<Color> chapterTints;
  std::vector<SceneObject*> listChapter;
  // A short message when a locked level is pressed, shown for messageTime.
  SceneObject* lockedMessage = nullptr;
  Text* lockedText = nullptr;
  float messageTime = 2.2f;

  // The top of level `level`'s row, measured down from the top of the list.
  float RowTop(int level) const;
  static std::string LockedText(int level) {
    return "Finish level " + std::to_string(level - 1) + " to open level " + std::to_string(level);
  }

  void InitLevel();
  void Open(std::optional<ScreenParams> param) override;
  void OnClickCallback(LevelItem* _levelItem);
  void OnClickBack();
  void onStart() override { InitLevel(); }
  // Draws only the buttons and chapters near the view.
  void onFrame(float dt) override;
  // Due only when the list has moved since it was last culled.
  double SecondsToNextFrame(float pixelsPerUnit) const override;
  void VisitRefs(RefVisitor& v) override;

 private:
  void PlaceItem(LevelItem* item, int index);
  void PlaceChapters(int levels);
  void ShowStarTotal();
  void ShowLocked(LevelItem* item);
  Routine HideMessageLater();
  void CullToView(bool force);
  RoutineHandle message_;
  float culledAt_ = -1;
};
