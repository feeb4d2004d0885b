#pragma once
// The shop popup and its tab strip. The rows on the tab pages are the
// economy's; the strip only shows one page at a time.
#include <functional>
#include <string>
#include <vector>

#include "game/ui/ScreenBase.h"

class Image;
class TabButton;
class TabPanel;

class TabManager : public Component {
 public:
  PP_COMPONENT(TabManager)
  std::vector<TabButton*> listTab;  // display order
  int defaultTabIndex = 0;

  // Once: numbers the tabs and shows the default one.
  void InitTab();
  // Redraws every tab; it keeps no record of its own.
  void OnSelectTab(int _index);
  void VisitRefs(RefVisitor& v) override;
};

class TabButton : public Component {
 public:
  PP_COMPONENT(TabButton)
  std::string TabName;
  Text* tabNameText = nullptr;
  Image* tabImage = nullptr;
  std::string selectedSprite;
  std::string unSelectedSprite;
  TabPanel* tabPanel = nullptr;
  int tabIndex = 0;
  std::function<void(int)> selectCallback;

  void InitTabButton(int _tabIndex, std::function<void(int)> _callback, int _defaultSelectTab);
  void UpdateUI(int _selectTab);
  void OnClick();
  void onStart() override;
  void VisitRefs(RefVisitor& v) override;
};

// The page of one tab.
class TabPanel : public Component {
 public:
  PP_COMPONENT(TabPanel)
  void OnSelectTab(bool _selected);
};

class ShopPopup : public ScreenBase {
 public:
  PP_COMPONENT(ShopPopup)
  TabManager* tabManager = nullptr;
  std::function<void()> closeCallback;

  void Open(std::optional<ScreenParams> param) override;
  // Hides the shop, then runs the close callback of this opening.
  void Close() override;
  void onStart() override;
  void VisitRefs(RefVisitor& v) override;
};
