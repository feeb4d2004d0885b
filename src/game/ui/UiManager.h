#pragma once
// The one place that opens screens. Every opening is kept in listOpened (the
// screen and the map it got), which the headless tool and the tests read in
// place of looking at a drawn screen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/Singleton.h"
#include "game/ui/ScreenBase.h"

class UiManager : public Singleton<UiManager> {
 public:
  PP_COMPONENT(UiManager)

  ScreenBase* homeScreen = nullptr;
  ScreenBase* selectLevelScreen = nullptr;
  ScreenBase* winPopup = nullptr;
  ScreenBase* losePopup = nullptr;
  ScreenBase* pausePopup = nullptr;
  ScreenBase* settingPopup = nullptr;
  ScreenBase* popupvideo = nullptr;
  ScreenBase* spinScreen = nullptr;
  ScreenBase* shopScreen = nullptr;
  ConfirmPopup* confirmPopup = nullptr;
  ScreenBase* howtoplay = nullptr;
  // The explanation a new gravity rule opens with; may be absent.
  ScreenBase* gravityIntro = nullptr;

  struct OpenedScreen {
    ScreenBase* screen = nullptr;
    std::optional<ScreenParams> param;
  };
  // The latest openings, oldest first: at most kOpenedKept, so a long session
  // does not grow it without end. openedCount counts every opening ever.
  std::vector<OpenedScreen> listOpened;
  size_t openedCount = 0;
  static constexpr size_t kOpenedKept = 64;

  void OpenScreen(ScreenBase* _screen, std::optional<ScreenParams> _param, bool _setOnTop);
  void CloseScreen(ScreenBase* _screen);
  void ShowConfirmPopup(const std::string& _title, const std::string& _content, std::function<void()> _okCallback,
                        std::function<void()> _cancelCallback, bool _isYesNo);
  // Offers a rewarded video: "No Video" when none is ready (neither callback
  // runs then), else the video popup with the text and both callbacks.
  void ShowVideoAds(const std::string& _text, std::function<void(bool)> _finishCallback,
                    std::function<void()> _cancel);
  void OnShowShop(std::function<void()> _closeCallback);
  void ShowHowToPlay();

  // The back key (Esc, a phone's back): the screen in front closes as its
  // own close or cancel button would, or the level in play pauses. False
  // when there is nothing to go back from (home, a result screen).
  bool OnBackKey();
  // The screen or popup in front: the open one drawn last among the
  // manager's screens; nullptr during play.
  ScreenBase* FrontScreen() const;

  // Opens the home screen, the only screen open at start.
  void onStart() override;

  void VisitRefs(RefVisitor& v) override;
};
